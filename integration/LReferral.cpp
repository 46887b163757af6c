/*
 * Reads the one-line referral text from the resources, gives out the stored referral data
 * percent-encoded, and clears the usage data.
 */
#include "integration/LReferral.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextFile.h"
#include "foundation/LTextRoutines.h"
#include "integration/LUsageCounters.h"
#include "resources/LHelpTopics.h"

void ReadReferralFile(char out[kLTextSize]) {
  out[0] = 0;
  char resources[kLTextSize];
  LGetApplicationResourcesFolder(resources, sizeof resources);
  if (!resources[0]) return;
  char path[kLTextSize];
  LPathJoin(path, resources, "resources/ref.txt", "");
  LStringLong whole;
  if (!LReadFileToString(path, &whole)) return;
  const std::string text = whole.c_str();
  const size_t end = text.find_first_of("\r\n");
  // Without a line break end is npos, and substr then takes the whole text.
  LStrCopyN(out, text.substr(0, end).c_str(), kLTextSize);
}

void PercentEncode(const char* text, LStringLong* out, u64 limit) {
  static const char kHex[] = "0123456789ABCDEF";
  out->Assign("");
  // Unsigned bytes are needed: isalnum accepts no negative values, and *c >> 4 must stay within 0
  // to 15 to index kHex.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    const bool bKept = std::isalnum(*c) || std::strchr("!-._~", *c) != nullptr;
    const u64 need = bKept ? 1 : 3;
    // Stops before a character that does not fit whole, so an escape is never split. "a b" with
    // limit 4 gives "a%20".
    if (out->length + need > limit) break;
    if (bKept) {
      const char one[2] = {static_cast<char>(*c), 0};
      out->Append(one);
    } else {
      const char three[4] = {'%', kHex[*c >> 4], kHex[*c & 15], 0};
      out->Append(three);
    }
  }
}

bool GetReferralData(LStringLong* out) {
  char data[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "RefData", "", data);
  PercentEncode(data, out);
  return !out->IsEmpty();
}

void ResetUsageData() {
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "SVar");
  char path[kLTextSize];
  LUsageCounters::GetPath(path);
  (void)unlink(path);
  // The counters in memory go as well, or this process would carry on with the old ones.
  LUsageCounters::Entries().clear();
}
