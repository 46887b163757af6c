/*
 * Checks how the shipped web files reach an installation's Web folder, and that the shipped set is
 * complete. The first test builds small source and target folders with chosen modification times
 * and judges each install run by its return value, the number of files copied, and by the
 * resulting contents. The second reads the real resources in the source tree, looks for text the
 * pages depend on, and compares the first bytes of images with their extension.
 */
#include "net/LWebStaticInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/TestEnvironment.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing file fails the content
// checks below instead of needing a check of its own.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text, time_t mtime) {
  // The temporary stream is closed at the end of this statement, before the time is set. A stream
  // still open would write its text later and replace the chosen time with the present one.
  std::ofstream(path, std::ios::binary) << text;
  utimbuf times{mtime, mtime};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(WebStaticInstall, CopiesMissingAndOlderFilesAndKeepsNewerOnes) {
  const std::string source = KTest::MakeTempDir("shipped");
  const std::string web = KTest::MakeTempDir("shared") + "/Web";
  WriteFile(source + "/ajax.js", "new ajax", 2000000000);
  WriteFile(source + "/s.css", "new css", 2000000000);
  WriteFile(source + "/table.js", "new table", 1000000000);
  mkdir((source + "/help").c_str(), 0700);
  WriteFile(source + "/help/index.html", "new help", 2000000000);
  ASSERT_EQ(symlink((source + "/ajax.js").c_str(), (source + "/linked.txt").c_str()), 0);
  // The four are ajax.js, s.css, table.js and help/index.html; the link is not counted. Neither
  // Web nor its help folder exists before this call.
  EXPECT_EQ(LWebInstallStaticFiles(source.c_str(), web.c_str()), 4);  // the folders are made
  EXPECT_EQ(ReadFile(web + "/ajax.js"), "new ajax");
  EXPECT_EQ(ReadFile(web + "/help/index.html"), "new help");
  struct stat info {};
  // lstat looks at the name itself, so even a link copied as a link would be found here.
  EXPECT_NE(lstat((web + "/linked.txt").c_str(), &info), 0);  // links are not followed

  WriteFile(web + "/s.css", "old css", 1500000000);
  WriteFile(web + "/table.js", "edited table", 1500000000);
  // Both targets are stamped 1500000000. The shipped s.css (2000000000) is newer and replaces its
  // target, while table.js (1000000000) is older, so the edited copy stays. The untouched ajax.js
  // is not counted again although its shipped time lies in 2033, so a copy must not look older
  // than its source.
  EXPECT_EQ(LWebInstallStaticFiles(source.c_str(), web.c_str()), 1);
  EXPECT_EQ(ReadFile(web + "/s.css"), "new css");
  EXPECT_EQ(ReadFile(web + "/table.js"), "edited table");
  WriteFile(web + "/help/index.html", "old help", 1500000000);
  EXPECT_EQ(LWebInstallStaticFiles(source.c_str(), web.c_str()), 1);
  EXPECT_EQ(ReadFile(web + "/help/index.html"), "new help");
  // With nothing older or missing the count is 0, which differs from the -1 for a source folder
  // that does not exist.
  EXPECT_EQ(LWebInstallStaticFiles(source.c_str(), web.c_str()), 0);
  EXPECT_EQ(LWebInstallStaticFiles((source + "/missing").c_str(), web.c_str()), -1);
}

TEST(WebStaticInstall, ShippedFolderHoldsEveryFileThePagesName) {
  const char* szRoot = std::getenv("KESTROVA_SOURCE_DIR");
  // Without the variable the source tree cannot be located, so the test is skipped, not failed.
  if (szRoot == nullptr) GTEST_SKIP() << "KESTROVA_SOURCE_DIR is not set";
  const std::string web = std::string(szRoot) + "/resources/web";
  struct Case {
    const char* file;
    const char* mustHold;
  };
  const Case cases[] = {
      {"ajax.js", "function SimpleAjaxCall("},
      {"ajax.js", "function GetParams("},
      {"ajax.js", "function GetArg("},
      {"ajax.js", "function HandleAjaxJSReturn("},
      {"postfile.js", "function startUpload("},
      {"postfile.js", "function uploadDone("},
      {"postfile.js", "function cancelUpload("},
      {"datepicker.js", "function NewCalendar("},
      {"table.js", "data-sortcolumn"},
      {"popup.js", "function OpenPopup("},
      {"datetime.js", "function"},
      {"s.css", ".hltbl"},
      {"print.css", ".noprint"},
      {"combobox.js", "function createEditableSelect("},
      {"combobox.css", ".comboboxlist"},
      {"help/index.html", "<h1>"},
      {"help/help.css", "body"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(ReadFile(web + "/" + c.file).find(c.mustHold), std::string::npos) << c.file;
  }
  // Every file an installation puts into the Web folder exists, in the format
  // its name says.
  const std::vector<const char*> installed(kLWebInstalledFileNames, kLWebInstalledFileNames + kLWebInstalledFileCount);
  // The fixed count makes a change to the list show up here, so that adding or dropping a file is
  // a deliberate step.
  ASSERT_EQ(installed.size(), 40u);
  const std::pair<std::string, std::string> signatures[] = {
      {".gif", "GIF89a"}, {".jpg", "\xff\xd8\xff"}, {".bmp", "BM"}, {".ico", std::string("\0\0\1\0", 4)}};
  for (const char* szFile : installed) {
    const std::string name = szFile;
    const std::string bytes = ReadFile(web + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    for (const auto& [extension, magic] : signatures) {
      // Names with other extensions are only required to have some content.
      if (name.ends_with(extension)) {
        EXPECT_EQ(bytes.substr(0, magic.size()), magic) << name;
      }
    }
  }
}

}  // namespace
