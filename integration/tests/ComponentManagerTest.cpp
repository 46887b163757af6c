// Optional components as the start-up installs and the programs look them
// up: an archive named like the component plus 'i' installs the component,
// a folder or a file likewise, an empty folder not at all; what each kind
// resolves to; PowerPC builds removed (codec packages apart); nothing left
// writable for others.

#include "integration/LComponentManager.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LFileSystem.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/tests/MailTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// The space after the last escape matters: a hex escape takes in every hex digit that follows it,
// so the text must not run straight on.
const std::string kPowerPc("\xFE\xED\xFA\xCE rest of a header");

// Makes the parent folder first. Its result is dropped because a missing folder shows up as a
// failed write. The path needs a slash, as the part before the last one is the folder.
bool Put(const std::string& path, const std::string& text, unsigned mode = 0644) {
  (void)LCreateFolderPath(path.substr(0, path.rfind('/')).c_str());
  return KDesktopTest::WriteFile(path, text, mode);
}

class ComponentManagerTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs. The variable names the
  // folder above "resources/components", so bundled has to keep that tail for its files to be
  // found.
  void SetUp() override {
    (void)ServiceTest::UseFreshHome();
    resources = KTest::MakeTempDir("res");
    bundled = resources + "/resources/components";
    setenv("KESTROVA_APP_RESOURCES", resources.c_str(), 1);
    char folder[kLTextSize];
    ASSERT_TRUE(LComponentManager::GetFolder(folder));
    components = folder;
  }
  // The environment belongs to the whole process, so a later test would otherwise look into this
  // test's temporary folder.
  void TearDown() override { unsetenv("KESTROVA_APP_RESOURCES"); }
  // Gives "-" when nothing resolves, so one comparison covers both outcomes and out is not read
  // after a failure.
  std::string Resolved(const char* name) {
    char out[kLTextSize];
    return LComponentManager::Resolve(name, out) ? out : "-";
  }
  std::string resources, bundled, components;
};

TEST_F(ComponentManagerTest, BundledComponentsAreInstalledUnderTheirNamesAndResolvedByKind) {
  // An FFmpeg archive with every library and the installer's leftover.
  const std::string staging = KTest::MakeTempDir("ffmpeg");
  const char* libraries[] = {"libavcodec.52.11.0.dylib",  "libavcodec.52.dylib",  "libavcodec.dylib",
                             "libavformat.52.25.0.dylib", "libavformat.52.dylib", "libavformat.dylib",
                             "libavfilter.4.dylib",       "libavfilter.dylib",    "libavutil.50.dylib",
                             "libavutil.49.14.0.dylib",   "libavutil.49.dylib",   "libavutil.dylib",
                             "libswscale.0.dylib",        "libswscale.dylib",     "libswresample.dylib"};
  for (const char* library : libraries) ASSERT_TRUE(Put(staging + "/ffmpeg/" + library, "lib"));
  ASSERT_TRUE(Put(staging + "/ffmpeg/InstallComponent.app/run", "x"));
  ASSERT_TRUE(LCreateFolderPath(bundled.c_str()));
  // The paths go in as $0 and $1, so the shell text needs no quoting for them. Changing to the
  // staging folder first makes the entries in the archive start with "ffmpeg/".
  ASSERT_EQ(MailTest::Run(
                {"sh", "-c", "cd \"$0\" && python3 -m zipfile -c \"$1\" ffmpeg", staging, bundled + "/ffmpegi.zip"}),
            0);
  ASSERT_TRUE(Put(bundled + "/toolkiti/a.txt", "tool"));
  ASSERT_TRUE(LCreateFolderPath((bundled + "/emptyi").c_str()));
  ASSERT_TRUE(Put(bundled + "/plain.dat", "plain bytes"));
  // The same bytes go in under two names, so the different outcomes for mp3codec and oldlib below
  // can come only from the name.
  ASSERT_TRUE(Put(bundled + "/mp3codec", kPowerPc));
  ASSERT_TRUE(Put(bundled + "/oldlib", kPowerPc));

  LComponentManager::InstallBundledComponents();
  EXPECT_EQ(Resolved("ffmpeg"), components + "/ffmpeg/libavcodec.52.11.0.dylib");
  EXPECT_FALSE(KTest::FileExists(components + "/ffmpeg/InstallComponent.app"));
  EXPECT_TRUE(KTest::FileExists(bundled + "/ffmpegi.zip")) << "the archive stays in place";
  EXPECT_EQ(KTest::ReadFile(components + "/toolkit/a.txt"), "tool");
  EXPECT_EQ(Resolved("toolkit"), "-") << "a folder of no known kind is not resolved";
  EXPECT_FALSE(KTest::FileExists(components + "/empty"));
  EXPECT_EQ(Resolved("plain"), components + "/plain");
  EXPECT_EQ(Resolved("mp3codec"), components + "/mp3codec") << "codec packages are kept whatever their build";
  EXPECT_EQ(Resolved("oldlib"), "-");
  EXPECT_FALSE(KTest::FileExists(components + "/oldlib")) << "a PowerPC build is removed";
  // Nothing called unzip60 was bundled; this name is answered with the system's own tool.
  EXPECT_EQ(Resolved("unzip60"), "/usr/bin/unzip");

  // One library missing: the FFmpeg folder is no answer.
  ASSERT_EQ(unlink((components + "/ffmpeg/libswresample.dylib").c_str()), 0);
  // The same name resolved a moment ago, so this also shows that the folder's contents are looked
  // at again on each call.
  EXPECT_EQ(Resolved("ffmpeg"), "-");

  struct stat info;
  ASSERT_EQ(stat(components.c_str(), &info), 0);
  // 0022 picks the write bits of group and others: a folder of mode 0755 gives 0, one of 0775
  // would give 0020 and fail.
  EXPECT_EQ(info.st_mode & 0022, 0u);
  ASSERT_EQ(stat((components + "/plain").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0022, 0u) << "nothing is made writable for others";
}

// The files go straight into the components folder and no installation runs, so the removals seen
// here are the work of Resolve. Each Resolved call therefore has to come before the checks on what
// is left.
TEST_F(ComponentManagerTest, LibraryFoldersDropPowerPcBuilds) {
  ASSERT_TRUE(Put(components + "/unrarlib/libunrar.dylib", kPowerPc));
  ASSERT_TRUE(Put(components + "/unrarlib/readme", "r"));
  EXPECT_EQ(Resolved("unrarlib"), "-");
  EXPECT_FALSE(KTest::FileExists(components + "/unrarlib/libunrar.dylib"));
  EXPECT_TRUE(KTest::FileExists(components + "/unrarlib/readme")) << "only the library goes";

  ASSERT_TRUE(Put(components + "/minizip/libminizip.dylib", kPowerPc));
  EXPECT_EQ(Resolved("minizip"), "-");
  EXPECT_FALSE(KTest::FileExists(components + "/minizip")) << "the whole folder goes";

  // Put makes the folder again after the removal above. Here the space before "current" is
  // essential, since its "c" is a hex digit and would join the escape.
  ASSERT_TRUE(Put(components + "/minizip/libminizip.dylib", "\xCF\xFA\xED\xFE current"));
  EXPECT_EQ(Resolved("minizip"), components + "/minizip/libminizip.dylib");
  ASSERT_TRUE(Put(components + "/7zip/7za", "tool", 0755));
  EXPECT_EQ(Resolved("7zip"), "-") << "7z.so is missing";
  ASSERT_TRUE(Put(components + "/7zip/7z.so", "lib"));
  EXPECT_EQ(Resolved("7zip"), components + "/7zip/7za");
  // Of the two files only 7z.so, written with the default mode 0644, lacks the execute bit; 7za
  // was written with 0755.
  EXPECT_EQ(CountNonExecutableFiles((components + "/7zip").c_str()), 1u);
}

}  // namespace
