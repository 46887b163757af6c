// The suite dialog as a person uses it, by control id under the offscreen
// platform: the tabs in the catalogue's order and the one asked for (or the
// first), a tab's programs and featured tasks painted, a click on a program's
// row opening its page, its button running an installed program (counted
// once per program, tab and task) or, for a missing one, the install that
// fails and says so, the search with its tip and encoded keywords, and what
// the dialog keeps when it closes.

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LPreferencesStore.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/LSuiteContent.h"
#include "integration/tests/DesktopOpenerFixture.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LTlsClient.h"
#include "net/tests/MailTestSupport.h"
#include "resources/desktop/LResourceIcons.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/text/LCocoaTabViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "webaccess/tests/ServiceTestSupport.h"
#include "windows/integration/suite/LSuiteDialog.h"
#include "windows/integration/suite/SuiteWindowsEntry.h"

namespace {

const auto Set = &KDesktopTest::SetSetting;
const auto Get = &KDesktopTest::GetSetting;

void OpenNothing(const char*) {}

class SuiteDialogTest : public KDesktopTest::OpenerTest {
 protected:
  void SetUp() override {
    OpenerTest::SetUp();
    LInstallDesktopResources(&OpenNothing);
    // The maker's sites: a loopback HTTPS server that has nothing to download.
    const MailTest::TestCa& ca = MailTest::GetTestCa();
    ASSERT_TRUE(LTlsSetExtraTrustFile(ca.caCert.c_str()));
    ASSERT_TRUE(
        server.Start(KTest::MakeTempDir("requests"), KTest::MakeTempDir("answers"), 200, ca.serverCert, ca.serverKey));
    const std::string host = "127.0.0.1:" + std::to_string(server.port);
    Set("Maker", "WebSiteHost", host);
    Set("Maker", "SecondWebSiteHost", host);
  }
  void TearDown() override {
    OpenerTest::TearDown();
    (void)LTlsSetExtraTrustFile(nullptr);
  }
  // Runs the dialog on the tab, doing fn with it once it is up.
  void WithDialog(const char* tab, const std::function<void(LSuiteDialog*)>& fn) {
    LSuiteDialog dialog(tab);
    KDialogTest::WhenModal([&] {
      fn(&dialog);
      if (dialog.IsCreated()) dialog.EndDialog(kLCmdCancel);
    });
    dialog.Run(nullptr);
  }
  // Clicks at the centre of rect (device pixels of the panel's visible area).
  static void ClickIn(LPaintControl* panel, const QRect& rect, Qt::MouseButton button = Qt::LeftButton) {
    const double scale = KWindowTest::ExpectedScale();
    QTest::mouseClick(panel->pView, button, {}, QPoint(int(rect.center().x() / scale), int(rect.center().y() / scale)));
  }
  KDesktopTest::LoopbackHttpServer server;
};

// Delivers every event already posted (layouts, resizes, repaints asked
// for), as the main loop does before it waits for the next input: what the
// dialog shows is then settled, however late the loop got to run.
void SettlePostedEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Records what a view paints: the region of each paint it gets. Made once
// the view's own paints are done: the repaints it was still to get are
// done at once, before the recording starts.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* view) : pView(view) {
    SettlePostedEvents();
    view->repaint();
    view->installEventFilter(this);
  }
  ~PaintRecorder() override { pView->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == pView && event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  // The region painted after the mouse moved to at (device pixels of the
  // view), once the paints it caused are done.
  QRegion MoveTo(const QRect& at) {
    painted = QRegion();
    const double scale = KWindowTest::ExpectedScale();
    QTest::mouseMove(pView, QPoint(int(at.center().x() / scale), int(at.center().y() / scale)));
    // The repaints the move asked for, all of them.
    SettlePostedEvents();
    (void)KWindowTest::WaitFor([this] { return !painted.isEmpty(); }, 2000);
    SettlePostedEvents();
    return painted;
  }
  // The region of the view that shows rect (device pixels).
  static QRegion Shown(const QRect& rect) {
    const double scale = KWindowTest::ExpectedScale();
    return QRegion(
        QRectF(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale).toAlignedRect());
  }

 private:
  QWidget* pView;
  QRegion painted;
};

std::vector<std::string> Titles(const LSuiteDialog* dialog) {
  std::vector<std::string> titles;
  for (const LSuiteProgramListPanel::Row& row : dialog->list.Rows()) titles.emplace_back(row.node->program->title);
  return titles;
}

TEST_F(SuiteDialogTest, TheTabAskedForShowsItsProgramsAndFeaturedTasks) {
  const struct {
    const char* asked;
    const char* shown;
    size_t featured;
  } cases[] = {
      {"", "Business", 3},           {"audio", "Audio", 3}, {"Dictation", "Dictation", 2},
      {"no such tab", "Popular", 3}, {"", "Popular", 3},  // the tab shown last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    std::string shown;
    std::vector<std::string> tabs, titles, expected;
    std::vector<const LSuiteFeaturedTask*> featured;
    bool bOwnListed = false;
    WithDialog(c.asked, [&](LSuiteDialog* dialog) {
      for (i32 i = 0; i < LWindowTextViews::GetTabCount(dialog, LSuiteDialog::kTabsId); ++i) {
        char label[kLTextSize];
        LWindowTextViews::GetTabLabel(dialog, LSuiteDialog::kTabsId, i, label);
        tabs.emplace_back(label);
      }
      shown = dialog->CurrentTab();
      titles = Titles(dialog);
      for (const LSuiteProgramNode& node : BuildSuiteTab(shown).programs) {
        if (std::string(node.program->shortName) != kOwnShortName)
          expected.emplace_back(node.program->title);
        else
          bOwnListed = true;
      }
      for (const auto& line : dialog->featured.Lines()) featured.push_back(line.task);
      KDialogTest::SaveModal((std::string("suite-dialog-") + c.shown).c_str());
    });
    EXPECT_EQ(tabs, ListSuiteTabs());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(titles, expected) << "every program of the tab but this one, in the tab's order";
    // Three tasks of the tab picked (two where it has only two), this
    // product's own left out of the panel.
    const size_t own = std::string(c.shown) == "Business" ? 1 : 0;
    EXPECT_LE(featured.size(), c.featured);
    EXPECT_GE(featured.size(), c.featured - own);
    for (size_t i = 0; i < featured.size(); ++i) {
      EXPECT_EQ(std::string(featured[i]->category), c.shown);
      EXPECT_NE(std::string(featured[i]->shortName), kOwnShortName);
      for (size_t j = 0; j < i; ++j) EXPECT_NE(featured[i], featured[j]) << "distinct tasks";
    }
    if (std::string(c.shown) == "Business") {
      EXPECT_TRUE(bOwnListed) << "the business tab holds this product";
    }
    EXPECT_EQ(Get("Settings", "SelectedTab"), c.shown) << "the tab showing is kept";
  }
  EXPECT_NE(Get("SuiteUsage", "os"), "");
}

TEST_F(SuiteDialogTest, EveryTabLabelShowsWholeWithoutScrollButtons) {
  WithDialog("Business", [&](LSuiteDialog* dialog) {
    LCocoaTabViewImpl* tabs = LWindowTextViews::GetTabView(dialog, LSuiteDialog::kTabsId);
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), i32(ListSuiteTabs().size()));
    // The tab view laid out as shown.
    SettlePostedEvents();
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
      EXPECT_FALSE(button->isVisible()) << "the tab strip scrolls";
    }
    EXPECT_LE(bar->geometry().right(), tabs->width() - 1) << "the strip ends inside the tab view";
    const QFontMetrics metrics = bar->fontMetrics();
    for (int i = 0; i < bar->count(); ++i) {
      SCOPED_TRACE(bar->tabText(i).toStdString());
      const QRect tab = bar->tabRect(i);
      EXPECT_GE(tab.left(), 0);
      EXPECT_LE(tab.right(), bar->width() - 1) << "the tab ends inside the strip";
      EXPECT_GE(tab.width(), metrics.horizontalAdvance(bar->tabText(i)) + 2 * metrics.averageCharWidth())
          << "the label with room beside it";
    }
    KDialogTest::SaveModal("suite-dialog-tabs");
  });
}

TEST_F(SuiteDialogTest, AHoverRepaintsOnlyTheRowsItConcerns) {
  WithDialog("Business", [&](LSuiteDialog* dialog) {
    const auto& rows = dialog->list.Rows();
    ASSERT_GE(rows.size(), 3u);
    // Beside the buttons, on the text of each row.
    auto textOf = [&](size_t i) {
      QRect text = rows[i].row;
      text.setRight(rows[i].button.left() - 4);
      return text;
    };
    PaintRecorder list(dialog->list.pView);
    EXPECT_EQ(list.MoveTo(textOf(0)), PaintRecorder::Shown(rows[0].row)) << "the row entered alone";
    const QRegion moved = list.MoveTo(textOf(2));
    EXPECT_EQ(moved, PaintRecorder::Shown(rows[0].row) + PaintRecorder::Shown(rows[2].row))
        << "the row left and the row entered, not the row between";
    EXPECT_EQ(moved.rectCount(), 2);
    // Moving within the row repaints nothing.
    EXPECT_TRUE(list.MoveTo(textOf(2).translated(-10, 2)).isEmpty());
    KDialogTest::SaveModal("suite-dialog-hover");

    const auto& lines = dialog->featured.Lines();
    ASSERT_GE(lines.size(), 2u);
    PaintRecorder featured(dialog->featured.pView);
    EXPECT_EQ(featured.MoveTo(lines[0].hit), PaintRecorder::Shown(lines[0].hit));
    const QRegion next = featured.MoveTo(lines[1].hit);
    EXPECT_EQ(next, PaintRecorder::Shown(lines[0].hit) + PaintRecorder::Shown(lines[1].hit));
    EXPECT_EQ(next.rectCount(), 2) << "the two task lines only";
  });
}

TEST_F(SuiteDialogTest, ChoosingATabFillsItAndTheRowOpensTheProgramsPage) {
  std::vector<std::string> titles;
  WithDialog("Audio", [&](LSuiteDialog* dialog) {
    LWindowTextViews::SelectTab(dialog, LSuiteDialog::kTabsId, 3);  // "Business"
    ASSERT_TRUE(KWindowTest::WaitFor([&] { return dialog->CurrentTab() == "Business"; }));
    ASSERT_TRUE(KWindowTest::WaitFor([&] { return Titles(dialog) != std::vector<std::string>{}; }));
    titles = Titles(dialog);
    const auto& rows = dialog->list.Rows();
    ASSERT_FALSE(rows.empty());
    // A click beside the button: the program's page on the maker's site.
    QRect text = rows[0].row;
    text.setRight(rows[0].button.left() - 4);
    ClickIn(&dialog->list, text);
  });
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0], "Pellimore Point of Sale") << "the heaviest program not installed comes first";
  ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
  EXPECT_EQ(Opened(), "https://127.0.0.1:" + std::to_string(server.port) + "/pos/\n");
}

TEST_F(SuiteDialogTest, AnInstalledProgramRunsAndEachRunIsCounted) {
  const std::string ran = home + "/ran.txt";
  ASSERT_TRUE(fakes->Add("Quessel", "#!/bin/sh\necho run >> '" + ran + "'\n"));
  WithDialog("Video", [&](LSuiteDialog* dialog) {
    const auto& rows = dialog->list.Rows();
    ASSERT_FALSE(rows.empty());
    const LSuiteProgramListPanel::Row* quessel = nullptr;
    for (const auto& row : rows) {
      if (std::string(row.node->program->shortName) == "Quessel") quessel = &row;
    }
    ASSERT_NE(quessel, nullptr);
    EXPECT_TRUE(quessel->node->bInstalled);
    EXPECT_EQ(&rows.back(), quessel) << "installed programs come last";
    KDialogTest::SaveModal("suite-dialog-installed");
    ClickIn(&dialog->list, quessel->button);
    ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return KTest::ReadFile(ran) == "run\n"; }, 10000));
    dialog->RunTask(quessel->node->program, nullptr);
    ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return KTest::ReadFile(ran) == "run\nrun\n"; }, 10000));
  });
  EXPECT_EQ(Get("SuiteUsage", "ar"), "2");
  EXPECT_EQ(Get("SuiteUsage", "ai"), "");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lk"), "Quessel");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lt"), "Video");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lf"), "");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lc"), "2");
  EXPECT_TRUE(server.Requests().empty()) << "nothing is downloaded for an installed program";
}

TEST_F(SuiteDialogTest, AMissingProgramThatCannotBeInstalledSaysSoAndRunsNothing) {
  std::string failed, cannot;
  WithDialog("Graphics", [&](LSuiteDialog* dialog) {
    const auto& lines = dialog->featured.Lines();
    ASSERT_FALSE(lines.empty());
    KDialogTest::WhenShowing("Download failed", [&] {
      failed = KDialogTest::ModalTexts();
      KDialogTest::ClickModal(1);
      KDialogTest::WhenShowing("cannot be launched", [&] {
        cannot = KDialogTest::ModalTexts();
        KDialogTest::SaveModal("suite-dialog-cannot-launch");
        KDialogTest::ClickModal(1);
      });
    });
    // A featured task of a program that is not there.
    ClickIn(&dialog->featured, lines[0].hit);
  });
  EXPECT_NE(failed.find("Download failed, please check your internet connection and try again"), std::string::npos)
      << failed;
  EXPECT_NE(cannot.find("Ardelin Photo Editor"), std::string::npos) << cannot;
  std::string asked;
  for (const std::string& request : server.Requests()) asked += request.substr(0, request.find("\r\n")) + "|";
  EXPECT_EQ(asked,
            "GET /components/ardelinmaci.zip HTTP/1.0|GET /ardelin/ardelinmaci.zip HTTP/1.0|"
            "GET /components/ardelinmaci.zip HTTP/1.0|GET /ardelin/ardelinmaci.zip HTTP/1.0|")
      << "both addresses of both sites";
  EXPECT_EQ(Get("SuiteUsage", "ai"), "1");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lk"), "Ardelin");
  EXPECT_EQ(Get("SuiteUsage\\Links/1", "lt"), "Graphics");
  EXPECT_NE(Get("SuiteUsage\\Links/1", "lf"), "");
}

TEST_F(SuiteDialogTest, SearchNeedsKeywordsAndSendsThemEncoded) {
  std::string tip;
  WithDialog("Business", [&](LSuiteDialog* dialog) {
    KDialogTest::TypeModal(LSuiteDialog::kSearchId, "   ");
    KDialogTest::ClickModal(LSuiteDialog::kSearchButtonId);
    QCoreApplication::processEvents();
    if (dialog->WindowBubbleTip() && dialog->WindowBubbleTip()->tip)
      tip = dialog->WindowBubbleTip()->tip->text().toStdString();
    KDialogTest::TypeModal(LSuiteDialog::kSearchId, "stock & till");
    // Return in the search box searches and leaves the dialog open.
    QTest::keyClick(KDialogTest::ModalControl(LSuiteDialog::kSearchId), Qt::Key_Return);
    ASSERT_TRUE(KDesktopTest::PumpUntil([&] { return !Opened().empty(); }, 5000));
    EXPECT_TRUE(dialog->IsCreated());
  });
  EXPECT_NE(tip.find("Please enter keywords to search for"), std::string::npos) << tip;
  EXPECT_EQ(Opened(), "https://127.0.0.1:" + std::to_string(server.port) +
                          "/cgi-bin/search.exe?q=stock%20%26%20till&site=127.0.0.1%3A" + std::to_string(server.port) +
                          "\n");
}

}  // namespace
