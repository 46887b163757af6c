/*
 * Exercises the shared settings store through its static calls, against a real file in a temporary
 * data folder. The fixture points XDG_DATA_HOME at that folder for the life of a test, so path
 * lookup, reads and writes meet in the same file. The tests either let WriteString build the file
 * or plant its text themselves, then compare the raw text or the values read back.
 */
#include "foundation/LSharedSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/LXmlNode.h"
#include "foundation/tests/ScopedEnv.h"
#include "testsupport/TestEnvironment.h"

namespace {

class LSharedSettingsFileTest : public ::testing::Test {
 protected:
  std::string FilePath() const {
    char path[kLTextSize];
    LSharedSettingsFile::GetPath(path);
    return path;
  }
  const std::string data_ = KTest::MakeTempDir("data");
  // Has to stay below data_: members are built in declaration order, and this one takes its value
  // from data_.
  const ScopedEnv dataHome_{"XDG_DATA_HOME", data_};
};

TEST_F(LSharedSettingsFileTest, WriteOnAMissingFileCreatesFolderAndOneElement) {
  const std::string shared = data_ + "/Kestrova/Shared";
  EXPECT_FALSE(KTest::FileExists(shared + "/SharedSettings.xml"));
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Software", "Installer", "X"));
  EXPECT_EQ(shared + "/SharedSettings.xml", FilePath());
  EXPECT_EQ("<Software>\n\t<Installer value=\"X\"/>\n</Software>\n", KTest::ReadFile(FilePath()));
}

TEST_F(LSharedSettingsFileTest, ReadsWritesAndKeepsOrder) {
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Software", "Installer", "X"));
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Distributor", "Name", "A & B <co> \"q\""));
  // Software already exists, so Version joins it although Distributor was written in between. The
  // second Installer then changes its value in place and stays ahead of Version.
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Software", "Version", "8.04"));
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Software", "Installer", "Y"));
  // Too large for 32 bits, so a narrowing on the way through ReadInt64 would show.
  ASSERT_TRUE(LSharedSettingsFile::WriteString("RDF", "Count", "12345678901"));
  EXPECT_EQ(
      "<Software>\n\t<Installer value=\"Y\"/>\n\t<Version value=\"8.04\"/>\n</Software>\n"
      "<Distributor>\n\t<Name value=\"A &amp; B &lt;co&gt; &quot;q&quot;\"/>\n</Distributor>\n"
      "<RDF>\n\t<Count value=\"12345678901\"/>\n</RDF>\n",
      KTest::ReadFile(FilePath()));

  char out[kLTextSize];
  LSharedSettingsFile::ReadString("Distributor", "Name", "d", out);
  EXPECT_STREQ("A & B <co> \"q\"", out);
  LSharedSettingsFile::ReadString("Software", "Installer", "d", out);
  EXPECT_STREQ("Y", out);
  LSharedSettingsFile::ReadString("Software", "Missing", "d", out);
  EXPECT_STREQ("d", out);
  LSharedSettingsFile::ReadString("Missing", "Installer", "d", out);
  EXPECT_STREQ("d", out);
  EXPECT_EQ(12345678901LL, LSharedSettingsFile::ReadInt64("RDF", "Count", 7));
  EXPECT_EQ(7, LSharedSettingsFile::ReadInt64("RDF", "None", 7));
  // An empty value does not count as the number 0: the read gives the default 7, as for a missing
  // name.
  ASSERT_TRUE(LSharedSettingsFile::WriteString("RDF", "Empty", ""));
  EXPECT_EQ(7, LSharedSettingsFile::ReadInt64("RDF", "Empty", 7));
}

TEST_F(LSharedSettingsFileTest, DefaultsWithoutFileOrAttribute) {
  char out[kLTextSize];
  LSharedSettingsFile::ReadString("Software", "Installer", "none", out);
  EXPECT_STREQ("none", out);
  // Installer has no value attribute and reads like a missing element. Long holds 400 characters,
  // of which the fixed buffer takes 259 and the terminator.
  ASSERT_TRUE(
      KTest::WriteFile(FilePath(), "<Software><Installer/><Long value=\"" + std::string(400, 'v') + "\"/></Software>"));
  LSharedSettingsFile::ReadString("Software", "Installer", "none", out);
  EXPECT_STREQ("none", out);
  LSharedSettingsFile::ReadString("Software", "Long", "none", out);
  EXPECT_EQ(std::string(259, 'v'), out);
}

TEST_F(LSharedSettingsFileTest, SaveWritesTheTree) {
  LXmlNode root;
  // The root is only a holder: its child A is what ReadString finds as the section, and b is the
  // name within it.
  root.AddChild("A")->AddChild("b")->attributes.Set("value", "1");
  ASSERT_TRUE(LSharedSettingsFile::Save(&root));
  char out[kLTextSize];
  LSharedSettingsFile::ReadString("A", "b", "", out);
  EXPECT_STREQ("1", out);
}

}  // namespace

namespace {

TEST_F(LSharedSettingsFileTest, ADamagedFileIsReadAsFarAsItGoesButNotOverwritten) {
  // Wrong does not close RDF, so parsing breaks there. Software stands before the break and can
  // still be read, but a write has to fail: saving the partly read tree would lose the text the
  // parser could not take in.
  const std::string damaged =
      "<Software>\n\t<Installer value=\"X\"/>\n</Software>\n<RDF>\n\t<Id value=\"1\"/>\n</Wrong>";
  ASSERT_TRUE(KTest::WriteFile(FilePath(), damaged));
  char out[kLTextSize];
  LSharedSettingsFile::ReadString("Software", "Installer", "", out);
  EXPECT_STREQ("X", out);
  EXPECT_FALSE(LSharedSettingsFile::WriteString("Software", "Installer", "Y"));
  EXPECT_EQ(damaged, KTest::ReadFile(FilePath()));
}

}  // namespace
