/*
 * Tests the settings store from single values up to its file on disk. The fixture points
 * XDG_CONFIG_HOME at a fresh temporary folder, so the tests write real files without meeting the
 * user's settings or each other's. Values are addressed by a path and a name joined with a slash,
 * and sub-keys exist only as longer paths in that flat list. On top of this come typed readers,
 * handles with an enumerator, enciphered values and the domains of other applications.
 */
#include "foundation/LPreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "foundation/LBase64.h"
#include "foundation/LBlowfish.h"
#include "foundation/LByteBuffer.h"
#include "foundation/LPreferencesDomain.h"
#include "foundation/LSettingsKey.h"
#include "foundation/LStringMap.h"
#include "foundation/tests/ScopedEnv.h"
#include "testsupport/TestEnvironment.h"

namespace {

using namespace LPreferencesStore;

// Every test gets its own settings folder.
class LPreferencesStoreTest : public ::testing::Test {
 protected:
  // The cipher key outlives a single test, so it is put back to the default here in case an
  // earlier test stopped while another key was set.
  void SetUp() override { SetCipherKey(nullptr); }
  std::string FilePath() const {
    char path[kLTextSize];
    LPreferencesDomain::GetPath(path, kLPreferencesDomain);
    return path;
  }
  // Reads a value without the length limit of ReadString. The default "<missing>" tells an absent
  // value from one stored as empty text.
  std::string Long(const char* path, const char* name) {
    LStringLong out;
    ReadStringLong(kLCurrentUser, path, name, "<missing>", &out);
    return out.c_str();
  }
  // Must stay above configHome_, which is built from it, since members are initialised in the
  // order of their declaration. Both are ready before SetUp runs.
  const std::string config_ = KTest::MakeTempDir("config");
  const ScopedEnv configHome_{"XDG_CONFIG_HOME", config_};
};

TEST_F(LPreferencesStoreTest, MakeKey) {
  char key[kLFullKeySize];
  MakeKey(key, "a/", "b");
  EXPECT_STREQ("a/b", key);
  MakeKey(key, "a", "b");
  EXPECT_STREQ("a/b", key);
  MakeKey(key, "WebServer", "Port");
  EXPECT_STREQ("WebServer/Port", key);
  // Path, slash and name would need 801 bytes; the joined key is cut to 519.
  MakeKey(key, std::string(400, 'p').c_str(), std::string(400, 'n').c_str());
  EXPECT_EQ(519u, strlen(key));
}

TEST_F(LPreferencesStoreTest, FileLivesInAPrivateFolderOfTheConfigHome) {
  ASSERT_TRUE(WriteString(kLCurrentUser, "WebServer", "Port", "1097"));
  const std::string path = FilePath();
  // Only the start and the suffix of the file name are checked; the part between them is left
  // open.
  EXPECT_EQ(0u, path.find(config_ + "/kestrova/com.orrindalesoftware.kestrova."));
  EXPECT_EQ(".plist", path.substr(path.size() - 6));
  struct stat info;
  ASSERT_EQ(0, stat((config_ + "/kestrova").c_str(), &info));
  // The folder belongs to its owner alone: no access for group or others.
  EXPECT_EQ(0700u, info.st_mode & 0777);
  const std::string text = KTest::ReadFile(path);
  EXPECT_NE(std::string::npos, text.find("<key>WebServer/Port</key>"));
  EXPECT_NE(std::string::npos, text.find("<string>1097</string>"));
}

TEST_F(LPreferencesStoreTest, ValuesComeBackByteForByte) {
  // The list has markup characters, blanks at the edges and carriage returns, which an XML reader
  // may drop or change, and bytes such as 0x01 that XML 1.0 text cannot hold directly. All of them
  // need treatment on writing to come back unchanged.
  const char* kValues[] = {
      "plain",
      "",
      " ",
      "  two  ",
      "\r\n",
      "line1\r\nline2\n",
      "\tx\t",
      "a&b<c>\"d'e",
      "&amp;",
      "\xC3\xA9\xE2\x82\xAC",
      "\x01\x1f\x7f\xff",
      "]]>",
  };
  int n = 0;
  for (const char* value : kValues) {
    const std::string name = "v" + std::to_string(n++);
    ASSERT_TRUE(WriteString(kLCurrentUser, "Test/Values", name.c_str(), value));
  }
  // Keys with awkward bytes too.
  ASSERT_TRUE(WriteString(kLCurrentUser, "Odd <&> \"key\"", "\ttab", "k"));
  // Reading starts only after all the writes, so each value has also survived the later changes to
  // the file. The counter restarts to build the same names again.
  n = 0;
  for (const char* value : kValues) {
    const std::string name = "v" + std::to_string(n++);
    EXPECT_EQ(value, Long("Test/Values", name.c_str())) << name;
  }
  EXPECT_EQ("k", Long("Odd <&> \"key\"", "\ttab"));
}

TEST_F(LPreferencesStoreTest, ReadStringDefaultsAndCutsWithoutSplittingCharacters) {
  char out[kLTextSize];
  EXPECT_FALSE(ReadString(kLCurrentUser, "S", "missing", "dflt", out));
  EXPECT_STREQ("dflt", out);
  ASSERT_TRUE(WriteString(kLCurrentUser, "S", "empty", ""));
  EXPECT_TRUE(ReadString(kLCurrentUser, "S", "empty", "dflt", out));
  EXPECT_STREQ("", out);
  // 258 bytes and a two-byte character: the character does not fit in 259.
  const std::string longValue = std::string(258, 'a') + "\xC3\xA9";
  ASSERT_TRUE(WriteString(kLCurrentUser, "S", "long", longValue.c_str()));
  EXPECT_TRUE(ReadString(kLCurrentUser, "S", "long", "", out));
  EXPECT_EQ(std::string(258, 'a'), out);
  EXPECT_EQ(longValue, Long("S", "long"));
  EXPECT_EQ("<missing>", Long("S", "missing"));

  // An empty value still counts as present; only deletion makes it absent.
  EXPECT_TRUE(Exists("S", "empty"));
  EXPECT_TRUE(ValueExists(kLCurrentUser, "S/empty"));
  ASSERT_TRUE(DeleteValue(kLCurrentUser, "S", "empty"));
  EXPECT_FALSE(Exists("S", "empty"));
  EXPECT_TRUE(DeleteValue(kLCurrentUser, "S", "empty"));  // already gone is fine
}

TEST_F(LPreferencesStoreTest, TypedReaders) {
  ASSERT_TRUE(WriteString(kLCurrentUser, "T", "mixed", "12abc"));
  ASSERT_TRUE(WriteString(kLCurrentUser, "T", "empty", ""));
  ASSERT_TRUE(WriteString(kLCurrentUser, "T", "negative", "-7"));
  ASSERT_TRUE(WriteString(kLCurrentUser, "T", "huge", "99999999999"));
  ASSERT_TRUE(WriteString(kLCurrentUser, "T", "double", "2.5"));
  // Reading stops at the first character that is not part of the number, so "12abc" gives 12.
  EXPECT_EQ(12, ReadUserInt("T", "mixed", 5));
  // Empty text gives the default just as a missing value does, not 0.
  EXPECT_EQ(5, ReadUserInt("T", "empty", 5));
  EXPECT_EQ(5, ReadUserInt("T", "missing", 5));
  EXPECT_EQ(-7, ReadUserInt("T", "negative", 5));
  // 99999999999 does not fit in 32 bits and is held at the largest int instead of wrapping; the
  // 64-bit reader returns it in full.
  EXPECT_EQ(2147483647, ReadUserInt("T", "huge", 5));
  EXPECT_EQ(99999999999LL, ReadUserInt64("T", "huge", 5));
  EXPECT_EQ(5, ReadUserInt64("T", "empty", 5));
  EXPECT_DOUBLE_EQ(2.5, ReadUserDouble("T", "double", 1.0));
  EXPECT_DOUBLE_EQ(1.0, ReadUserDouble("T", "missing", 1.0));
  char out[kLTextSize];
  ReadUserString("T", "mixed", "", out);
  EXPECT_STREQ("12abc", out);
}

TEST_F(LPreferencesStoreTest, KeysSubKeysAndDeletion) {
  // A key is marked by a placeholder: a value with an empty name whose text is the last part of
  // the path. "A/B/" therefore stores "A" under "A/" and "B" under "A/B/".
  ASSERT_TRUE(CreateKey(kLCurrentUser, "A/B/"));
  ASSERT_TRUE(WriteString(kLCurrentUser, "A/B", "x", "1"));
  ASSERT_TRUE(WriteString(kLCurrentUser, "AB", "y", "2"));
  EXPECT_EQ("A", Long("A/", ""));
  EXPECT_EQ("B", Long("A/B/", ""));

  char out[kLTextSize];
  // The third argument is the sub-key found last, with empty text to begin. After the last one the
  // result is false and the buffer is emptied.
  EXPECT_TRUE(NextSubKey(kLCurrentUser, "A/", "", out));
  EXPECT_STREQ("B", out);
  EXPECT_FALSE(NextSubKey(kLCurrentUser, "A/", "B", out));
  EXPECT_STREQ("", out);

  // Deletion takes the placeholders and everything below "A/". "AB/y" begins with the same letter
  // but lies outside, so the match must include the slash.
  ASSERT_TRUE(DeleteKey(kLCurrentUser, "A"));
  EXPECT_FALSE(ValueExists(kLCurrentUser, "A/"));
  EXPECT_FALSE(ValueExists(kLCurrentUser, "A/B/"));
  EXPECT_FALSE(ValueExists(kLCurrentUser, "A/B/x"));
  EXPECT_TRUE(ValueExists(kLCurrentUser, "AB/y"));
}

TEST_F(LPreferencesStoreTest, CreateKeyMakesEachMissingLevel) {
  ASSERT_TRUE(WriteString(kLCurrentUser, "Email/", "", "kept"));
  // Leading slashes are skipped, so the first level is "Email/" and not an empty one.
  EXPECT_TRUE(CreateKey(kLCurrentUser, "//Email/Accounts/"));
  EXPECT_EQ("kept", Long("Email/", ""));  // an existing placeholder stays
  EXPECT_EQ("Accounts", Long("Email/Accounts/", ""));
  // Only a part followed by a slash gets a placeholder. "Flat" has none, so the call succeeds
  // without storing anything, and in "P//Q" only P is marked, under "P//".
  EXPECT_TRUE(CreateKey(kLCurrentUser, "Flat"));
  EXPECT_FALSE(ValueExists(kLCurrentUser, "Flat/"));
  EXPECT_TRUE(CreateKey(kLCurrentUser, "P//Q"));
  EXPECT_EQ("P", Long("P//", ""));
  EXPECT_FALSE(ValueExists(kLCurrentUser, "P//Q/"));

  char out[kLTextSize];
  const struct {
    const char* path;
    const char* last;
  } kLast[] = {{"a/b/c", "c"}, {"a/b/", "b"}, {"a", "a"}, {"", ""}, {"/", ""}, {"a//", "a"}};
  // Trailing slashes are ignored, so "a//" gives "a"; a path of nothing but slashes gives empty
  // text.
  for (const auto& c : kLast) {
    LastKeyComponent(out, c.path);
    EXPECT_STREQ(c.last, out) << c.path;
  }
}

TEST_F(LPreferencesStoreTest, EnumeratorVisitsSubKeysOnceInCaseInsensitiveOrder) {
  for (const char* name : {"zeta", "Alpha", "beta", "ALPHA", "Gamma"}) {
    ASSERT_TRUE(WriteString(kLCurrentUser, (std::string("Accounts/") + name).c_str(), "v", name));
  }
  ASSERT_TRUE(WriteString(kLCurrentUser, "AccountsOther/x", "v", "1"));  // a sibling, not a sub-key
  LSettingsKeyHandle parent;
  strcpy(parent.szPath, "Accounts");
  std::string seen;
  LSettingsKeyEnumerator e;
  // An empty child path marks the end. The children carry a trailing slash although the parent was
  // given without one.
  for (e.Begin(parent); e.child.szPath[0]; e.Next()) seen += std::string(e.child.szPath) + ";";
  // "Alpha" and "ALPHA" differ only in case and count once (whichever sorts first by bytes).
  EXPECT_EQ("Accounts/ALPHA/;Accounts/beta/;Accounts/Gamma/;Accounts/zeta/;", seen);

  LSettingsKeyHandle beta;
  strcpy(beta.szPath, "Accounts/beta/");
  char out[kLTextSize];
  EXPECT_TRUE(beta.ReadString("v", "", out));
  EXPECT_STREQ("beta", out);
  ASSERT_TRUE(beta.DeleteKey());
  EXPECT_FALSE(ValueExists(kLCurrentUser, "Accounts/beta/v"));
  EXPECT_TRUE(ValueExists(kLCurrentUser, "Accounts/zeta/v"));

  LSettingsKeyHandle made;
  strcpy(made.szPath, "New/Key");
  // Setting a value through a handle also makes the missing levels, here the placeholders for New
  // and for Key.
  ASSERT_TRUE(made.SetValue("n", "1"));
  EXPECT_EQ("New", Long("New/", ""));
  EXPECT_EQ("Key", Long("New/Key/", ""));
  EXPECT_EQ("1", Long("New/Key", "n"));

  LSettingsKeyHandle empty;
  strcpy(empty.szPath, "Nothing");
  e.Begin(empty);
  EXPECT_STREQ("", e.child.szPath);
}

TEST_F(LPreferencesStoreTest, EncipheredValues) {
  LStringLong stored;
  // Empty text stays empty and is not turned into a block of padding.
  EncryptValue(&stored, "");
  EXPECT_STREQ("", stored.c_str());
  ASSERT_TRUE(WriteEncryptedString("Email", "Password", ""));
  EXPECT_EQ("", Long("Email", "__Password"));
  // The old content shows that the read clears the buffer for an empty value.
  char out[kLTextSize] = "stale";
  ReadEncryptedString("Email", "Password", out);
  EXPECT_STREQ("", out);

  // The lengths lie around the 8-byte block: 7 characters and the zero fill one block, while 8
  // need a second. With 259 the padded text has 264 bytes and its Base64 form at least 352, so the
  // stored form may be longer than the plain text limit.
  for (size_t length : {1u, 7u, 8u, 9u, 57u, 200u, 259u}) {
    std::string plain;
    // Gives the characters from '!' (33) to 'z' (122) in turn, so no zero byte ends the text
    // early.
    for (size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>('!' + i % 90));
    SCOPED_TRACE(length);
    ASSERT_TRUE(WriteEncryptedString("Email", "Password", plain.c_str()));
    EXPECT_FALSE(Exists("Email", "Password"));  // only the twin is stored
    const std::string twin = Long("Email", "__Password");
    EXPECT_EQ(std::string::npos, twin.find(plain));
    ReadEncryptedString("Email", "Password", out);
    EXPECT_EQ(plain, out);
  }

  // The stored form: Base64 of Blowfish blocks over the text, its zero and
  // zero padding, each block two little-endian words.
  EncryptValue(&stored, "abc");
  LByteBuffer bytes;
  LBase64Decode(stored.c_str(), stored.length, &bytes);
  // Three letters and the zero make 4 bytes, padded to a single block of 8.
  ASSERT_EQ(8u, bytes.size);
  LBlowfish cipher;
  char key[kLTextSize];
  GetCipherKey(key);
  EXPECT_EQ(17u, strlen(key));
  cipher.SetKey(key);
  // The top byte is widened before the shift by 24, because 0x80 or more would reach the sign bit
  // of an int.
  u32 left = bytes.data[0] | bytes.data[1] << 8 | bytes.data[2] << 16 | static_cast<u32>(bytes.data[3]) << 24;
  u32 right = bytes.data[4] | bytes.data[5] << 8 | bytes.data[6] << 16 | static_cast<u32>(bytes.data[7]) << 24;
  cipher.DecryptBlock(&left, &right);
  // The first letter is the lowest byte, giving 0x00636261 with the closing zero on top; the right
  // word is padding alone.
  EXPECT_EQ(static_cast<u32>('a' | 'b' << 8 | 'c' << 16), left);
  EXPECT_EQ(0u, right);

  // In place, and a value written under another key does not read back.
  char text[kLTextSize];
  strcpy(text, stored.c_str());
  DecryptValue(text);
  EXPECT_STREQ("abc", text);
  ASSERT_TRUE(WriteEncryptedString("Email", "Password", "secret"));
  SetCipherKey("another key");
  ReadEncryptedString("Email", "Password", out);
  EXPECT_STRNE("secret", out);
  // Changing the key leaves the stored value as it is, so the default key reads it again.
  SetCipherKey(nullptr);
  ReadEncryptedString("Email", "Password", out);
  EXPECT_STREQ("secret", out);

  // Puts a plain value beside the enciphered twin, so that LDeleteSetting has both to remove.
  ASSERT_TRUE(WriteString(kLCurrentUser, "Email", "Password", "plain"));
  ASSERT_TRUE(LDeleteSetting("Email", "Password"));
  EXPECT_FALSE(Exists("Email", "Password"));
  EXPECT_FALSE(Exists("Email", "__Password"));
}

TEST_F(LPreferencesStoreTest, OtherApplicationsDomain) {
  char domain[kLTextSize];
  // The name is lower-cased and its blank is kept.
  MakeAppDomain(domain, "Vadazoz Orizuvov");
  EXPECT_STREQ("com.orrindalesoftware.vadazoz orizuvov", domain);
  MakeAppDomain(domain, "Pellimore");
  ASSERT_TRUE(WriteOtherAppDigit("Pellimore", "Install", "OnDemand", 3));
  LStringMap values;
  // Loaded by domain name, since the usual readers look only in the program's own domain.
  ASSERT_TRUE(LPreferencesDomain::Load(domain, &values));
  EXPECT_STREQ("3", values.Get("Install/OnDemand", ""));
  EXPECT_FALSE(Exists("Install", "OnDemand"));  // not in the program's own domain
  ASSERT_TRUE(LSetPreferenceString("Install", "Own", "x"));
  EXPECT_TRUE(Exists("Install", "Own"));
}

TEST_F(LPreferencesStoreTest, DamagedFileIsNeitherReadNorOverwritten) {
  ASSERT_TRUE(WriteString(kLCurrentUser, "S", "a", "1"));
  // The text breaks off inside a closing tag, after a complete key.
  const std::string damaged = "<plist><dict><key>S/a</key><string>1</str";
  ASSERT_TRUE(KTest::WriteFile(FilePath(), damaged));
  char out[kLTextSize];
  EXPECT_FALSE(ReadString(kLCurrentUser, "S", "a", "d", out));
  EXPECT_STREQ("d", out);
  // The write is refused because a new file made from unreadable content would lose the entries
  // still in the old one.
  EXPECT_FALSE(WriteString(kLCurrentUser, "S", "b", "2"));
  EXPECT_EQ(damaged, KTest::ReadFile(FilePath()));
}

TEST_F(LPreferencesStoreTest, SerializeAndParseEveryByte) {
  LStringMap values;
  std::string all;
  // Starts at 1, since a zero would end the C string; the 255 bytes then serve as key and as
  // value.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  values.Set(all.c_str(), all.c_str());
  values.Set("", "empty key");
  values.Set("k", "");
  LStringLong text;
  LPreferencesDomain::Serialize(values, &text);
  LStringMap back;
  ASSERT_TRUE(LPreferencesDomain::Parse(text.c_str(), &back));
  // The empty key counts as an entry of its own.
  EXPECT_EQ(3u, back.Count());
  EXPECT_EQ(all, back.Get(all.c_str(), "<missing>"));
  EXPECT_STREQ("empty key", back.Get("", "<missing>"));
  EXPECT_STREQ("", back.Get("k", "<missing>"));
  EXPECT_FALSE(LPreferencesDomain::Parse("not a document", &back));
}

}  // namespace
