// The installer's offer of the edition in the user's language: which
// languages get one, the page with its texts, going on in this edition, the
// question on cancelling, and taking the offer against loopback HTTPS sites
// (both failing: the page says the installer could not be downloaded; the
// archive there: its installer image cannot be opened here, nothing is run),
// each time with nothing left in the caches and the wizard still there for
// another choice.

#include "integration/LLanguageOffer.h"

#include <unistd.h>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LTlsClient.h"
#include "net/tests/MailTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/tests/ServiceTestSupport.h"
#include "windows/integration/DesktopLanguageOffer.h"

namespace {

// The first table holds a row code only for languages that get an offer; upper and lower case are
// both accepted, as "de" and "FR" show. The code is the edition's and can differ from the
// language: "ja" gives "JP", with its own version "6.02". The second table checks how the language
// is taken from the environment.
TEST(LanguageOfferChoiceTest, OnlyLanguagesWithAnEditionAndTextsGetAnOffer) {
  const struct {
    const char* language;
    const char* row;  // null: no offer
    const char* version;
  } cases[] = {{"de", "DE", "7.08"},     {"FR", "FR", "7.08"},     {"ja", "JP", "6.02"},     {"it", "IT", "7.08"},
               {"es", "ES", "7.08"},     {"en", nullptr, nullptr}, {"pt", nullptr, nullptr}, {"ru", nullptr, nullptr},
               {"zh", nullptr, nullptr}, {"nl", nullptr, nullptr}, {"", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const LLanguageOfferRow* row = LFindLanguageOffer(c.language);
    // A language without an offer ends its round here, since the checks below read through the
    // row.
    if (!c.row) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->code, c.row);
    EXPECT_STREQ(row->version, c.version);
  }
  EXPECT_EQ(LFindLanguageOfferTexts("EN"), nullptr) << "this edition's own language has no offer texts";

  // LC_ALL wins over LANG when it is not empty: "ja_JP.UTF-8" beside "de_DE.UTF-8" gives "ja". An
  // empty LC_ALL counts as unset, so LANG decides. "C.UTF-8" counts as set and gives "en" although
  // LANG is German, and so does having neither.
  const struct {
    const char* lcAll;
    const char* lang;
    const char* expected;
  } locales[] = {{"", "de_DE.UTF-8", "de"},
                 {"ja_JP.UTF-8", "de_DE.UTF-8", "ja"},
                 {"C.UTF-8", "de_DE", "en"},
                 {"", "", "en"},
                 {"fr", "", "fr"}};
  // LC_MESSAGES ranks between LC_ALL and LANG in POSIX, so a value from the caller's environment
  // could decide the rows with an empty LC_ALL. It is taken out for the loop and put back
  // afterwards if it was there.
  const char* lcMessages = std::getenv("LC_MESSAGES");
  (void)unsetenv("LC_MESSAGES");
  for (const auto& l : locales) {
    SCOPED_TRACE(std::string(l.lcAll) + "/" + l.lang);
    (void)setenv("LC_ALL", l.lcAll, 1);
    (void)setenv("LANG", l.lang, 1);
    char language[kLTextSize];
    GetUserLanguageCode(language);
    EXPECT_STREQ(language, l.expected);
  }
  (void)unsetenv("LC_ALL");
  (void)unsetenv("LANG");
  if (lcMessages) (void)setenv("LC_MESSAGES", lcMessages, 1);
}

// Runs fn once the condition holds (asked every 50 ms from the main loop).
void WhenTrue(std::function<bool()> condition, std::function<void()> fn) {
  // Both functions are captured by copy because the timer fires after this call has returned. What
  // they themselves hold by reference must live until the condition comes true, as there is no
  // time limit.
  QTimer::singleShot(50, QCoreApplication::instance(), [condition, fn] {
    if (condition()) {
      fn();
      return;
    }
    // Asks again through a new one-shot timer, so the main loop runs freely between two checks.
    WhenTrue(condition, fn);
  });
}

// The titles and texts of every window that shows, each followed by "|".
std::string AllWindowTexts() {
  std::string all;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Only the top window's visibility counts; the texts of hidden children inside a visible
    // window are included.
    if (!top->isVisible()) continue;
    all += top->windowTitle().toStdString() + "|";
    for (QObject* child : top->findChildren<QObject*>()) {
      // Reading the property by name covers labels, buttons and other classes alike; an object
      // without a "text" property gives an invalid value and is passed over.
      const QVariant text = child->property("text");
      if (text.isValid()) all += text.toString().toStdString() + "|";
    }
  }
  return all;
}

class LanguageOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    home = ServiceTest::UseFreshHome();
    answers = KTest::MakeTempDir("answers");
    const MailTest::TestCa& ca = MailTest::GetTestCa();
    ASSERT_TRUE(LTlsSetExtraTrustFile(ca.caCert.c_str()));
    ASSERT_TRUE(server.Start(KTest::MakeTempDir("requests"), answers, 200, ca.serverCert, ca.serverKey));
    // Both site settings name the same server, so its request list shows an attempt at either
    // site, in order.
    const std::string host = "127.0.0.1:" + std::to_string(server.port);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Maker", "WebSiteHost", host.c_str()));
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Maker", "SecondWebSiteHost", host.c_str()));
    char folder[kLTextSize];
    LGetCachesFolder(folder);
    caches = folder;
  }
  void TearDown() override { (void)LTlsSetExtraTrustFile(nullptr); }
  // What of the caches folder a download could leave: its "0XXXXXX" folders.
  std::vector<std::string> LeftInCaches() {
    std::vector<std::string> left;
    for (const std::string& name : KTest::ListFolder(caches)) {
      // Seven characters starting with "0" is the "0" plus the six of the pattern; other entries
      // in the caches do not count as left behind.
      if (name.size() == 7 && name[0] == '0') left.push_back(name);
    }
    return left;
  }
  std::vector<std::string> RequestLines() {
    std::vector<std::string> lines;
    for (const std::string& request : server.Requests()) lines.push_back(request.substr(0, request.find("\r\n")));
    return lines;
  }
  std::string home, answers, caches;
  KDesktopTest::LoopbackHttpServer server;
};

TEST_F(LanguageOfferTest, GoingOnInThisEditionOrCancellingLetsTheInstallationGoOn) {
  // Only Continue: the page's texts, then going on.
  std::string page;
  bool bLinks = false;
  // The handler is set before RunLanguageOffer, which returns only after the page has been closed.
  KDialogTest::WhenModal([&] {
    page = KDialogTest::ModalTexts();
    bLinks = KDialogTest::ModalControl(kLanguageDownloadId) && KDialogTest::ModalControl(kLanguageContinueId);
    KDialogTest::SaveModal("language-offer");
    KDialogTest::ClickModal(kLanguageContinueId);
  });
  EXPECT_FALSE(RunLanguageOffer(nullptr, "de"));
  EXPECT_NE(page.find("Möchten Sie die deutsche Version von Kestrova herunterladen und installieren?"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("Language Selection"), std::string::npos);
  EXPECT_TRUE(bLinks);
  EXPECT_TRUE(server.Requests().empty());

  // Escape asks first: "Continue Install" keeps the page, "Don't Install"
  // closes it.
  std::string asked;
  bool bStillThere = false;
  KDialogTest::WhenModal([&] {
    QWidget* wizard = KDialogTest::ModalContent();
    // Set before Escape is pressed, so that it is already waiting when the question appears.
    KDialogTest::WhenShowing("Exit Setup", [&, wizard] {
      asked = KDialogTest::ModalTexts();
      KDialogTest::ClickModal(1);  // "Continue Install"
      // The pause lets the question close first; the page must then be the modal window again, as
      // the very same widget, before Escape is pressed a second time.
      KWindowTest::After(200, [&, wizard] {
        bStillThere = KDialogTest::ModalContent() == wizard;
        KDialogTest::WhenShowing("Exit Setup", [] { KDialogTest::ClickModal(2); });  // "Don't Install"
        QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape);
      });
    });
    QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape);
  });
  EXPECT_FALSE(RunLanguageOffer(nullptr, "fr"));
  EXPECT_NE(asked.find("This will cancel your Kestrova installation."), std::string::npos) << asked;
  EXPECT_TRUE(bStillThere);

  // No offer, no window.
  bool bShown = false;
  KDialogTest::WhenModal([&] { bShown = true; });
  EXPECT_FALSE(RunLanguageOffer(nullptr, "pt"));
  // Gives the handler time to run had a window been opened, so that bShown staying false means
  // something.
  KDesktopTest::PumpFor(100);
  KDialogTest::CancelWhenModal();
  EXPECT_FALSE(bShown);
}

TEST_F(LanguageOfferTest, TakingTheOfferFailsCleanlyAndLeavesTheChoiceOpen) {
  const struct {
    const char* label;
    const char* archive;  // the answer file's content in the zip, or null for none served
    bool bSaysNotDownloaded;
    // Two means each site was asked once; one means the first site served the archive and the
    // second was not tried, even though the archive turned out to be of no use.
    size_t requests;
  } cases[] = {
      {"both sites fail", nullptr, true, 2},
      {"the installer image cannot be opened", "Kestrova_i.dmg", false, 1},
      {"an archive without the image", "readme.txt", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The server's answer file carries the request path with a dash for the inner slash:
    // /downloads/kestrova_it_i.zip. It is removed first so that no case is served the archive of
    // the one before.
    const std::string served = answers + "/downloads-kestrova_it_i.zip";
    (void)unlink(served.c_str());
    if (c.archive) {
      ASSERT_EQ(MailTest::Run({"python3", "-c",
                               "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr(sys.argv[2], "
                               "'bytes')\nz.close()\n",
                               served, c.archive}),
                0);
    }
    // The server keeps its requests across the cases, so each case counts from here: the first
    // goes from 0 to 2, the second from 2 to 3.
    const size_t before = server.Requests().size();
    std::string said, progress;
    bool bStillThere = false;
    KDialogTest::WhenModal([&] {
      QWidget* wizard = KDialogTest::ModalContent();
      if (c.bSaysNotDownloaded) {
        KDialogTest::WhenShowing(kInstallerDownloadFailedText, [&] {
          said = KDialogTest::ModalTexts();
          // Taken while the failure message is still open, because the progress texts are looked
          // for in all visible windows and not just the modal one.
          progress = AllWindowTexts();
          KDialogTest::SaveModal("language-offer-download-failed");
          KDialogTest::ClickModal(1);
        });
      }
      // Back on the page once the download ended: go on in English.
      WhenTrue([&, wizard] { return server.Requests().size() > before && KDialogTest::ModalContent() == wizard; },
               [&] {
                 bStillThere = true;
                 KDialogTest::ClickModal(kLanguageContinueId);
               });
      // Clicked last, once the handlers for the message and for the return to the page are
      // waiting.
      KDialogTest::ClickModal(kLanguageDownloadId);
    });
    EXPECT_FALSE(RunLanguageOffer(nullptr, "it")) << "nothing took over";
    EXPECT_TRUE(bStillThere);
    if (c.bSaysNotDownloaded) {
      EXPECT_NE(progress.find("Scaricamento file di installazione in corso"), std::string::npos) << progress;
      EXPECT_NE(progress.find("Scaricamento file di installazione in Italiano in corso"), std::string::npos);
    }
    // Checks both directions: where no message is expected, said stays empty, the search finds
    // nothing and false equals false.
    EXPECT_EQ(said.find(kInstallerDownloadFailedText) != std::string::npos, c.bSaysNotDownloaded) << said;
    const std::vector<std::string> lines = RequestLines();
    ASSERT_EQ(lines.size() - before, c.requests);
    for (size_t i = before; i < lines.size(); ++i) EXPECT_EQ(lines[i], "GET /downloads/kestrova_it_i.zip HTTP/1.0");
    EXPECT_TRUE(LeftInCaches().empty()) << "the download's folder is removed";
  }
}

}  // namespace
