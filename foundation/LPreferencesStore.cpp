/*
 * Maps path-and-name settings onto single entries of a flat text map held by LPreferencesDomain. A
 * read loads the map anew and looks up one joined key, so no value is cached here; a write passes
 * Update a callback that edits the map and returns false when it found nothing to change.
 * Enciphered values take the same route under a "__" name, as zero-padded Blowfish blocks in
 * Base64. The state kept between calls is the cipher key, which a mutex guards.
 */
#include "foundation/LPreferencesStore.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/LBase64.h"
#include "foundation/LBlowfish.h"
#include "foundation/LByteBuffer.h"
#include "foundation/LFormat.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LPreferencesDomain.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUtf.h"

namespace {

// The key the stored enciphered values were written with, until configured otherwise.
constexpr char kDefaultCipherKey[] = "kestrova.settings";

// Both key accessors copy the whole text while holding this, so a reader cannot get a half-written
// key.
std::mutex gCipherKeyMutex;
// An empty text means that no key is configured and GetCipherKey answers the default; setting a
// null or empty key therefore goes back to the default.
char gszCipherKey[kLTextSize] = {};

bool EndsWithSlash(const char* path) {
  const u64 n = strlen(path);
  // The length test keeps an empty path from being read before its start; such a path counts as
  // having no slash, so "" and "Port" join to "/Port".
  return n > 0 && path[n - 1] == '/';
}

// The stored value of one full key of the program's domain, or null.
bool LoadValue(const char* path, const char* name, LStringLong* out) {
  char key[kLFullKeySize];
  LPreferencesStore::MakeKey(key, path, name);
  LStringMap values;
  // On failure out is left untouched, and the callers fill in their own default.
  if (!LPreferencesDomain::Load(kLPreferencesDomain, &values) || !values.Contains(key)) return false;
  out->Assign(values.Get(key, ""));
  return true;
}

// A null value removes the entry, whereas an empty text is stored as an entry of its own. The
// public writers turn null into "" so that a write can never become a removal.
bool SetValue(const char* domain, const char* path, const char* name, const char* value) {
  char key[kLFullKeySize];
  LPreferencesStore::MakeKey(key, path, name);
  return LPreferencesDomain::Update(domain, [&](LStringMap* values) {
    if (value == nullptr) {
      if (!values->Contains(key)) return false;
      values->Remove(key);
      return true;
    }
    values->Set(key, value);
    return true;
  });
}

// Deciphers the Base64 text of an enciphered value into out (cut to size - 1).
void DecryptInto(const char* stored, char* out, u64 size) {
  LByteBuffer bytes;
  LBase64Decode(stored, strlen(stored), &bytes);
  const u64 length = bytes.size;
  // A last partial block is completed with zero bytes.
  bytes.Resize((length + 7) / 8 * 8);
  // A size still below length shows that the buffer could not grow, and the result is then an
  // empty text.
  if (bytes.size < length) {
    out[0] = 0;
    return;
  }
  // With 13 decoded bytes the buffer was rounded up to 16, and bytes 13 to 15 are cleared here so
  // the last block has defined contents.
  memset(bytes.data + length, 0, bytes.size - length);
  char key[kLTextSize];
  LPreferencesStore::GetCipherKey(key);
  LBlowfish cipher;
  cipher.SetKey(key);
  cipher.DecryptBlocksLE(bytes.data, bytes.size);
  // The text ends at the first zero byte, or at the end of the buffer when there is none, as can
  // happen with another key than the one used for writing.
  u64 plain = 0;
  while (plain < bytes.size && bytes.data[plain] != 0) ++plain;
  if (plain > size - 1) plain = size - 1;
  memcpy(out, bytes.data, plain);
  out[plain] = 0;
}

}  // namespace

namespace LPreferencesStore {

// A path with and without its final slash reaches the same entry: "WebServer" and "WebServer/"
// with "Port" both give "WebServer/Port".
void MakeKey(char out[kLFullKeySize], const char* path, const char* name) {
  LFormatToBuffer(out, kLFullKeySize, EndsWithSlash(path) ? "%s%s" : "%s/%s", path, name);
}

bool ReadString(u64 user, const char* path, const char* name, const char* def, char out[kLTextSize]) {
  LStringLong value;
  const bool bFound = LoadValue(path, name, &value);
  LStrlcpyUtf8(out, bFound ? value.c_str() : (def ? def : ""), kLTextSize);
  return bFound;
}

bool ReadStringLong(u64 user, const char* path, const char* name, const char* def, LStringLong* out) {
  if (LoadValue(path, name, out)) return true;
  out->Assign(def ? def : "");
  return false;
}

bool WriteString(u64 user, const char* path, const char* name, const char* value) {
  return SetValue(kLPreferencesDomain, path, name, value ? value : "");
}

bool DeleteValue(u64 user, const char* path, const char* name) {
  return SetValue(kLPreferencesDomain, path, name, nullptr);
}

bool DeleteKey(u64 user, const char* path) {
  LStringLong prefix(path);
  // Without the slash, deleting "Email" would also take entries such as "EmailSettings/x".
  if (!EndsWithSlash(path)) prefix.AppendChar('/');
  return LPreferencesDomain::Update(kLPreferencesDomain, [&](LStringMap* values) {
    // The keys are gathered first and removed afterwards, so the map is not altered while it is
    // being walked.
    LStringMap doomed;
    for (const LStringMap::Entry entry : *values) {
      if (strncasecmp(entry.key, prefix.c_str(), prefix.length) == 0) doomed.Set(entry.key, "");
    }
    for (const LStringMap::Entry entry : doomed) values->Remove(entry.key);
    return !doomed.IsEmpty();
  });
}

bool ValueExists(u64 user, const char* fullKey) {
  LStringMap values;
  return LPreferencesDomain::Load(kLPreferencesDomain, &values) && values.Contains(fullKey);
}

bool Exists(const char* path, const char* name) {
  char key[kLFullKeySize];
  MakeKey(key, path, name);
  return ValueExists(kLCurrentUser, key);
}

// Leading slashes are dropped, then each run of slashes closes a prefix. "Email//Accounts/x" gives
// "Email//" with the value "Email" and "Email//Accounts/" with "Accounts"; the "x" after the last
// slash gets no entry.
bool CreateKey(u64 user, const char* path) {
  while (*path == '/') ++path;
  return LPreferencesDomain::Update(kLPreferencesDomain, [&](LStringMap* values) {
    bool bChanged = false;
    for (u64 at = 0; path[at];) {
      if (path[at] != '/') {
        ++at;
        continue;
      }
      while (path[at] == '/') ++at;  // a run of slashes belongs to the prefix
      LStringLong prefix;
      prefix.Append(path, at);
      // A prefix that would not fit a full key with its zero is skipped, and an existing
      // placeholder keeps its value.
      if (prefix.length >= kLFullKeySize || values->Contains(prefix.c_str())) continue;
      char component[kLTextSize];
      LastKeyComponent(component, prefix.c_str());
      values->Set(prefix.c_str(), component);
      bChanged = true;
    }
    return bChanged;
  });
}

// Finds the end by stepping back over trailing slashes, then the start by stepping back to the
// slash before. For "Email/Accounts/" end is 14 and start 6, giving "Accounts"; an empty path or
// one of slashes alone gives "".
void LastKeyComponent(char out[kLTextSize], const char* path) {
  u64 end = strlen(path);
  while (end > 0 && path[end - 1] == '/') --end;
  u64 start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  LStringLong component;
  component.Append(path + start, end - start);
  LStrCopyN(out, component.c_str(), kLTextSize);
}

// Keeps no cursor: each call scans the whole map for the smallest name above previous, so entries
// may come and go between calls. Start with an empty previous, then pass the last result. It must
// be a different buffer from out, which is cleared first. The prefix should end in "/", because
// with "Email" the rest of "Email/x" starts with the slash and yields an empty name.
bool NextSubKey(u64 user, const char* prefix, const char* previous, char out[kLTextSize]) {
  out[0] = 0;
  LStringMap values;
  if (!LPreferencesDomain::Load(kLPreferencesDomain, &values) || values.IsEmpty()) return false;
  const u64 prefixLength = strlen(prefix);
  LStringLong best;
  bool bFound = false;
  for (const LStringMap::Entry entry : values) {
    if (strncasecmp(entry.key, prefix, prefixLength) != 0) continue;
    const char* rest = entry.key + prefixLength;
    const char* slash = strchr(rest, '/');
    LStringLong candidate;
    candidate.Append(rest, slash ? static_cast<u64>(slash - rest) : strlen(rest));
    // The placeholder of the prefix itself leaves nothing after the prefix.
    if (candidate.IsEmpty()) continue;
    if (previous[0] && strcasecmp(candidate.c_str(), previous) <= 0) continue;
    // Names that differ only in case count as equal, so the first spelling met is kept and the
    // name is reported once.
    if (bFound && strcasecmp(candidate.c_str(), best.c_str()) >= 0) continue;
    best = candidate;
    bFound = true;
  }
  if (bFound) LStrCopyN(out, best.c_str(), kLTextSize);
  return bFound;
}

void ReadUserString(const char* path, const char* name, const char* def, char out[kLTextSize]) {
  ReadString(kLCurrentUser, path, name, def, out);
}

i32 ReadUserInt(const char* path, const char* name, i32 def) {
  char text[kLTextSize];
  if (!ReadString(kLCurrentUser, path, name, "", text) || text[0] == 0) return def;
  // Text without leading digits gives 0, not def. Where long has 64 bits, "3000000000" is read
  // whole and then limited to 2147483647.
  const long value = strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<i32>(value);
}

i64 ReadUserInt64(const char* path, const char* name, i64 def) {
  char text[kLTextSize];
  if (!ReadString(kLCurrentUser, path, name, "", text) || text[0] == 0) return def;
  return LStrToInt64(text);
}

double ReadUserDouble(const char* path, const char* name, double def) {
  char text[kLTextSize];
  if (!ReadString(kLCurrentUser, path, name, "", text) || text[0] == 0) return def;
  return LLeadingDoubleInvariant(text);
}

void EncryptValue(LStringLong* out, const char* plain) {
  out->Clear();
  if (plain == nullptr || plain[0] == 0) return;
  const u64 length = strlen(plain);
  // Adding 8 rather than 7 leaves room for at least one zero byte, where DecryptInto stops: 7
  // bytes take one block of 8, and 8 bytes take 16.
  const u64 size = (length + 8) / 8 * 8;  // the text, its zero and zero padding
  LByteBuffer bytes;
  bytes.Resize(size);
  if (bytes.size != size) return;
  memset(bytes.data, 0, size);
  memcpy(bytes.data, plain, length);
  char key[kLTextSize];
  GetCipherKey(key);
  LBlowfish cipher;
  cipher.SetKey(key);
  cipher.EncryptBlocksLE(bytes.data, size);
  LBase64Encode(bytes.data, size, out, 0);
}

void DecryptValue(char text[kLTextSize]) {
  // Copied so that DecryptInto reads and writes separate buffers. Since text holds at most 259
  // characters of Base64, longer stored forms have to go through ReadEncryptedString.
  const LStringLong stored(text);
  DecryptInto(stored.c_str(), text, kLTextSize);
}

bool WriteEncryptedString(const char* path, const char* name, const char* value) {
  LStringLong enciphered;
  // A null or empty value gives an empty form, which ReadEncryptedString returns as "" without
  // deciphering.
  EncryptValue(&enciphered, value);
  char twin[kLTextSize];
  LFormatToBuffer(twin, sizeof twin, "__%s", name);
  return WriteString(kLCurrentUser, path, twin, enciphered.c_str());
}

void ReadEncryptedString(const char* path, const char* name, char out[kLTextSize]) {
  char twin[kLTextSize];
  LFormatToBuffer(twin, sizeof twin, "__%s", name);
  // Read whole: the Base64 form of a long text is longer than 259 bytes.
  LStringLong stored;
  ReadStringLong(kLCurrentUser, path, twin, "", &stored);
  out[0] = 0;
  if (!stored.IsEmpty()) DecryptInto(stored.c_str(), out, kLTextSize);
}

void SetCipherKey(const char* key) {
  std::lock_guard<std::mutex> hold(gCipherKeyMutex);
  LStrCopyN(gszCipherKey, key ? key : "", sizeof gszCipherKey);
}

void GetCipherKey(char out[kLTextSize]) {
  std::lock_guard<std::mutex> hold(gCipherKeyMutex);
  LStrCopyN(out, gszCipherKey[0] ? gszCipherKey : kDefaultCipherKey, kLTextSize);
}

void MakeAppDomain(char out[kLTextSize], const char* application) {
  LFormatToBuffer(out, kLTextSize, "com.orrindalesoftware.%s", application);
  LStrToLower(out);
}

bool WriteOtherAppString(u64 user, const char* application, const char* path, const char* name, const char* value) {
  char domain[kLTextSize];
  MakeAppDomain(domain, application);
  return SetValue(domain, path, name, value ? value : "");
}

bool WriteOtherAppDigit(const char* application, const char* path, const char* name, i32 n) {
  // The character is computed, not formatted, so n must lie between 0 and 9.
  const char digit[2] = {static_cast<char>('0' + n), 0};
  return WriteOtherAppString(kLCurrentUser, application, path, name, digit);
}

}  // namespace LPreferencesStore

bool LSetPreferenceString(const char* path, const char* name, const char* value) {
  return LPreferencesStore::WriteString(kLCurrentUser, path, name, value);
}

bool LDeleteSetting(const char* path, const char* name) {
  char key[kLFullKeySize];
  LPreferencesStore::MakeKey(key, path, name);
  char twinName[kLTextSize];
  LFormatToBuffer(twinName, sizeof twinName, "__%s", name);
  char twin[kLFullKeySize];
  LPreferencesStore::MakeKey(twin, path, twinName);
  // Both entries go in one update, so the value and its twin are not removed in two separate
  // steps.
  return LPreferencesDomain::Update(kLPreferencesDomain, [&](LStringMap* values) {
    // Has to be worked out before the removals, after which neither key would be found.
    const bool bFound = values->Contains(key) || values->Contains(twin);
    values->Remove(key);
    values->Remove(twin);
    return bFound;
  });
}
