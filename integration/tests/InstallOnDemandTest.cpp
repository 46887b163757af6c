// Installing the maker's other programs on demand against loopback HTTPS
// servers standing in for the maker's two sites: a program already there,
// the first address failing and the second serving the archive, downloads
// cut off half-way on every address (nothing left behind), an archive that
// does not hold the program's image, and a site that answers only over
// plain HTTP (never used for code).

#include "integration/LInstallOnDemand.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/LSuiteCatalogue.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LTlsClient.h"
#include "net/tests/MailTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// A zip archive made by Python's zipfile, holding the named files.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n";
  for (const auto& [name, bytes] : files) script += "z.writestr('" + name + "', '" + bytes + "')\n";
  script += "z.close()\n";
  ASSERT_EQ(MailTest::Run({"python3", "-c", script, path}), 0);
}

std::vector<std::string> RequestLines(const KDesktopTest::LoopbackHttpServer& server) {
  std::vector<std::string> lines;
  for (const std::string& request : server.Requests()) lines.push_back(request.substr(0, request.find("\r\n")));
  return lines;
}

class InstallOnDemandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = ServiceTest::UseFreshHome();
    downloads = home + "/Downloads";
    answers = KTest::MakeTempDir("answers");
    ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str()));
    const MailTest::TestCa& ca = MailTest::GetTestCa();
    ASSERT_TRUE(server.Start(KTest::MakeTempDir("requests"), answers, 200, ca.serverCert, ca.serverKey));
    PointSitesAt(server.port);
  }
  void TearDown() override { (void)LTlsSetExtraTrustFile(nullptr); }
  static void PointSitesAt(u16 port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Maker", "WebSiteHost", host.c_str()));
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Maker", "SecondWebSiteHost", host.c_str()));
  }
  std::string home, downloads, answers;
  KDesktopTest::LoopbackHttpServer server;
};

TEST_F(InstallOnDemandTest, AnInstalledProgramNeedsNoDownload) {
  char archive[kLTextSize];
  GetInstallArchiveName("Tolvane", archive);
  EXPECT_STREQ(archive, "tolvanemaci.zip");
  GetInstallArchiveName("NewThing", archive);
  EXPECT_STREQ(archive, "newthingmaci.zip") << "a name the table lacks stands for itself, in lower case";

  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string applications =
      (dataHome && *dataHome ? std::string(dataHome) : home + "/.local/share") + "/applications";
  ASSERT_TRUE(LCreateFolderPath(applications.c_str()));
  ASSERT_TRUE(KTest::WriteFile(applications + "/Tolvane.desktop",
                               "[Desktop Entry]\nType=Application\nName=Tolvane\nExec=true\n"));
  MailTest::RecordingJob job;
  EXPECT_EQ(InstallSiblingApp(&job, "Tolvane"), kLJobDone);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(RunInstallOnDemand(&job, LInstallRequest{false, "Tolvane", nullptr}), kLJobDone);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallOnDemandTest, TheSecondAddressServesWhenTheFirstFailsAndTheImageStaysInDownloads) {
  MakeZip(answers + "/tolvane-tolvanemaci.zip", {{"Tolvane_i.dmg", "image bytes"}, {"readme.txt", "hello"}});
  MailTest::RecordingJob job;
  // The image is there, but this system cannot mount it: the install stops
  // there, with nothing copied or started.
  EXPECT_EQ(InstallSiblingApp(&job, "Tolvane"), kLJobFailed);
  const std::vector<std::string> expected = {
      "GET /components/tolvanemaci.zip HTTP/1.0", "GET /tolvane/tolvanemaci.zip HTTP/1.0",   // first site
      "GET /components/tolvanemaci.zip HTTP/1.0", "GET /tolvane/tolvanemaci.zip HTTP/1.0"};  // second site
  EXPECT_EQ(RequestLines(server), expected);
  EXPECT_EQ(KTest::ReadFile(downloads + "/tolvanemaci.zip"), KTest::ReadFile(answers + "/tolvane-tolvanemaci.zip"));
  EXPECT_EQ(KTest::ReadFile(downloads + "/Tolvane_i.dmg"), "image bytes");
  EXPECT_FALSE(IsSiblingAppInstalled("Tolvane"));
}

TEST_F(InstallOnDemandTest, CutDownloadsLeaveNoFileAndSayTheDownloadFailed) {
  MakeZip(answers + "/components-tolvanemaci.zip.cut", {{"Tolvane_i.dmg", std::string(20000, 'x')}});
  MakeZip(answers + "/tolvane-tolvanemaci.zip.cut", {{"Tolvane_i.dmg", std::string(20000, 'x')}});
  MailTest::RecordingJob job;
  EXPECT_EQ(InstallSiblingApp(&job, "Tolvane"), kLJobFailed);
  EXPECT_EQ(server.Requests().size(), 4u) << "both addresses of both sites";
  EXPECT_TRUE(KTest::ListFolder(downloads).empty()) << "no partial file stays";
  ASSERT_FALSE(job.Messages().empty());
  EXPECT_EQ(job.Messages().back(), kInstallDownloadFailedText);
}

TEST_F(InstallOnDemandTest, AnArchiveWithoutTheImageFailsAndStaysInDownloads) {
  MakeZip(answers + "/components-brivaneburnmaci.zip", {{"Other_i.dmg", "not ours"}});
  MailTest::RecordingJob job;
  EXPECT_EQ(LInstallOnDemand(&job, ("127.0.0.1:" + std::to_string(server.port)).c_str(),
                             LInstallRequest{false, "BrivaneBurn", nullptr}),
            kLJobFailed);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(KTest::FileExists(downloads + "/brivaneburnmaci.zip"));
  EXPECT_TRUE(KTest::FileExists(downloads + "/Other_i.dmg"));
  EXPECT_TRUE(job.Messages().empty()) << "a missing image is no network failure";
}

// Code is never fetched over plain HTTP: a site that only speaks HTTP gives
// nothing, however good its archive.
TEST_F(InstallOnDemandTest, APlainHttpSiteIsNeverUsedForDownloads) {
  MakeZip(answers + "/components-tolvanemaci.zip", {{"Tolvane_i.dmg", "image bytes"}});
  KDesktopTest::LoopbackHttpServer plain;
  ASSERT_TRUE(plain.Start(KTest::MakeTempDir("plain"), answers, 200));
  PointSitesAt(plain.port);
  MailTest::RecordingJob job;
  EXPECT_EQ(InstallSiblingApp(&job, "Tolvane"), kLJobFailed);
  EXPECT_FALSE(KTest::FileExists(downloads + "/tolvanemaci.zip"));
  EXPECT_FALSE(KTest::FileExists(downloads + "/Tolvane_i.dmg"));
  for (const std::string& line : RequestLines(plain)) {
    EXPECT_EQ(line.find("GET "), std::string::npos) << "no HTTP request reached it: " << line;
  }
}

// A backup onto a disc: the disc program is started on the folder at once
// when it is there; when it is missing it is fetched first, and a failed
// fetch says so in the progress window and answers failed.
TEST_F(InstallOnDemandTest, TheDiscBackupRunsTheDiscProgramOrSaysItCouldNotBeFetched) {
  KWindowTest::EnsureApp();
  const std::string folder = home + "/data folder";
  char arguments[kLTextSize];
  BuildDiscBurnArguments(folder.c_str(), arguments);
  EXPECT_EQ(std::string(arguments), "-type data -burn -exit \"" + folder + "\"");

  // Missing: both addresses of both sites are asked, nothing is left behind.
  std::string said;
  KDialogTest::WhenShowing(kInstallDownloadFailedText, [&] {
    said = KDialogTest::ModalTexts();
    KDialogTest::SaveModal("disc-backup-download-failed");
    KDialogTest::ClickModal(1);  // "Continue"
  });
  EXPECT_EQ(RunBackupDiscBurner(nullptr, folder.c_str()), kLJobFailed);
  EXPECT_NE(said.find("Continue"), std::string::npos) << said;
  const std::vector<std::string> asked = {
      "GET /components/brivaneburnmaci.zip HTTP/1.0", "GET /brivane/brivaneburnmaci.zip HTTP/1.0",
      "GET /components/brivaneburnmaci.zip HTTP/1.0", "GET /brivane/brivaneburnmaci.zip HTTP/1.0"};
  EXPECT_EQ(RequestLines(server), asked);
  EXPECT_TRUE(KTest::ListFolder(downloads).empty());

  // There: started on the folder, nothing fetched.
  KDesktopTest::FakePrograms fakes(home);
  const std::string ran = home + "/burned.txt";
  ASSERT_TRUE(
      fakes.Add(kDiscBurnerName, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + ran + "'; done\n"));
  EXPECT_EQ(RunBackupDiscBurner(nullptr, folder.c_str()), kLJobDone);
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return KTest::ReadFile(ran).find(folder) != std::string::npos; }, 10000));
  EXPECT_EQ(KTest::ReadFile(ran), "-type\ndata\n-burn\n-exit\n" + folder + "\n");
  EXPECT_EQ(server.Requests().size(), 4u);
}

}  // namespace
