// Frame windows and resizable dialogs with their remembered placement,
// embedded windows inside other windows and their scroll host, and the
// mouse seen by a whole window (monitor, capture, hot spots).
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ControlTestSupport.h"
#include "FakeOpener.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LEmbeddedWindow.h"
#include "gui/LFrameWindow.h"
#include "gui/LHotSpotMouseHandler.h"
#include "gui/LResizableDialog.h"
#include "gui/LScrollView.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/cocoa/LMacWindowManager.h"

using Commands = std::vector<u32>;
using KWindowTest::After;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

// Rounds a length of n character cells to the nearest pixel, halves upwards: 30 cells of 7.25 make
// 217.5, and floor(218.0) gives 218. The tests use it to work out the sizes they expect from a
// window opened in characters.
i32 Chars(i32 n, float cell) {
  return i32(std::floor(float(n) * cell + 0.5f));
}

// A frame window that lays out one label and records its resize hook.
class ListFrame : public LFrameWindow {
 public:
  // One entry for every call of the resize hook. The last one is the size the window had when it
  // closed, which the test compares with the stored placement.
  std::vector<std::pair<i32, i32>> sizes;
  std::function<void()> fnOnReady;
  void OnCreate() override { AddStaticText(1, "Items of the list window", nullptr, 10, 10, 220, 20); }
  void OnReady() override {
    // Calling an empty std::function throws, so a window without a hook has to skip it.
    if (fnOnReady) fnOnReady();
  }
  void OnResize(i32 w, i32 h) override { sizes.push_back({w, h}); }
};

// The counterpart of ListFrame for resizable dialogs. Its resize hook does nothing, as the test
// reads sizes from the window and the preferences instead.
class SizeDialog : public LResizableDialog {
 public:
  std::function<void()> fnOnReady;
  void OnCreate() override { AddStaticText(1, "A dialog you can resize", nullptr, 10, 10, 200, 20); }
  void OnReady() override {
    if (fnOnReady) fnOnReady();
  }
  void OnResize(i32 w, i32 h) override {}
};

// Records what a mouse handler is told, as (kind, x, y).
struct MouseLog : LMouseHandler {
  // Letters stand for the calls: D and U for the left button down and up, R for the right button
  // down, M for a move. The coordinates are kept just as the handler receives them.
  std::vector<std::tuple<char, i32, i32>> seen;
  void OnLButtonDown(i32 x, i32 y) override { seen.push_back({'D', x, y}); }
  void OnLButtonUp(i32 x, i32 y) override { seen.push_back({'U', x, y}); }
  void OnRButtonDown(i32 x, i32 y) override { seen.push_back({'R', x, y}); }
  void OnMouseMove(i32 x, i32 y) override { seen.push_back({'M', x, y}); }
  // The button events seen, in order (moves left out).
  std::vector<char> Kinds() const {
    std::vector<char> kinds;
    for (const auto& s : seen) {
      if (std::get<0>(s) != 'M') kinds.push_back(std::get<0>(s));
    }
    return kinds;
  }
  std::tuple<char, i32, i32> FirstPress() const {
    for (const auto& s : seen) {
      if (std::get<0>(s) == 'D') return s;
    }
    // Without a left press the answer is '-' at 0,0, so callers can take the coordinates without
    // checking first. They compare Kinds() beforehand to know that a press was there.
    return {'-', 0, 0};
  }
};

// A page that scrolls vertically and records its layout hook.
class Page : public LEmbeddedWindow {
 public:
  Page() : LEmbeddedWindow(/*bHScroll=*/false, /*bVScroll=*/true) {}
  std::vector<std::pair<i32, i32>> layouts;
  // Handed to SetContentSize as it is. It lies between the two page heights used below: 400 has
  // room for it, 150 does not.
  i32 iContentHeight = 300;
  void OnCreate() override {
    AddStaticText(1, "A page inside the window", nullptr, 8, 8, 180, 20);
    AddPushButton(2, "On the page", 8, 40, 120, 24);
  }
  // Setting the content size from inside the layout is what can make the scroller appear, and that
  // leads to a second call with a smaller width. The width of 0 asks for no more than the visible
  // width, so no horizontal scrolling is needed.
  void OnLayout(i32 x, i32 y, i32 w, i32 h) override {
    layouts.push_back({w, h});
    ScrollView()->SetContentSize(0, iContentHeight);
  }
};

}  // namespace

TEST_F(WindowTest, FrameWindowOpensAtItsDefaultPlacementAndRemembersIt) {
  FakeOpener opener("frame-opener");
  const char* name = "Test/FrameWindow";
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Software", "IID", "INST 42");
  ListFrame frame;
  i32 w = 0, h = 0, x = 0, y = 0;
  std::string home, report;
  // Runs while the frame is open. RunModal returns only after the window is closed, so everything
  // that needs the live window is checked in here and the sizes are carried out in w, h, x and y.
  frame.fnOnReady = [&] {
    frame.GetClientSize(&w, &h);
    frame.GetPosition(&x, &y);
    auto* view = dynamic_cast<LCocoaViewBase*>(frame.View());
    // The mark decides how InstallWindowMonitor works: the monitor test below gets an event
    // monitor for a marked window and a plain attached handler for one without it.
    EXPECT_TRUE(view && view->bFrameWindowMark);
    i32 minW = 0, minH = 0;
    frame.GetMinSize(&minW, &minH);
    // 20 and 6 are the last two arguments of RunModal below, a minimum size in characters.
    EXPECT_EQ(minW, Chars(20, frame.CharWidth()));
    EXPECT_EQ(minH, Chars(6, frame.CharHeight()));
    // The help menu's commands open the maker's pages.
    // (Each opener runs on its own: one at a time keeps their order.)
    frame.SendCommand(kLCmdHomePage);
    // The opener is started by the command, and the short wait gives it time to leave its address
    // before the next command is sent.
    home = opener.Opened([] { QTest::qWait(50); });
    frame.SendCommand(kLCmdReportProblem);
    report = opener.Opened([] { QTest::qWait(50); });
    // The About box and the suite launcher are the application's.
    static QWidget* gAboutOwner = nullptr;
    // Both variables are static because the two runners capture nothing and could not reach
    // ordinary locals.
    static std::string gSuite;
    LSetAboutBoxRunner([](QWidget* owner) { gAboutOwner = owner; });
    LSetSuiteDialogRunner([](const char* suite) { gSuite = suite; });
    frame.SendCommand(kLCmdAboutBox);
    frame.SendCommand(kLCmdSuiteDialog);
    EXPECT_EQ(gAboutOwner, frame.View());
    EXPECT_EQ(gSuite, "Business");
    // Taken back before the test goes on, so that later commands do not end up in these lambdas.
    LSetAboutBoxRunner(nullptr);
    LSetSuiteDialogRunner(nullptr);
    SaveScreen(frame.PlatformWindow(), "frame-window");
    // A user resize reaches the resize hook with the new client size.
    frame.SetClientSize(w + 40, h + 20, false);
    // Lets the resize event be handled before the window is told to close; the last entry in sizes
    // depends on it.
    QTest::qWait(20);
    frame.SendCommand(kLCmdCloseFrameWindow);
  };
  // Opens 30 by 10 characters large by default and no smaller than 20 by 6. The name is the
  // preferences key the placement is stored under.
  frame.RunModal(nullptr, name, 30, 10, 20, 6);
  EXPECT_FALSE(frame.IsCreated());
  EXPECT_EQ(w, Chars(30, frame.CharWidth()));
  EXPECT_EQ(h, Chars(10, frame.CharHeight()));
  const double scale = KWindowTest::ExpectedScale();
  // The default position is about 200 pixels from the left and the top, whatever the scale. The
  // tolerance grows with the scale: 3 pixels at a scale of 2.
  EXPECT_NEAR(x, 200, scale + 1);
  EXPECT_NEAR(y, 200, scale + 1);
  ASSERT_FALSE(frame.sizes.empty());
  EXPECT_EQ(frame.sizes.back(), std::make_pair(w + 40, h + 20));
  EXPECT_EQ(home, "https://www.orrindalesoftware.com/kestrova/");
  // rfind with a start of 0 can match only at the very beginning, so this tests for a prefix and
  // leaves the rest of the address open. The space in "INST 42" must arrive as %20.
  EXPECT_EQ(report.rfind("https://www.orrindalesoftware.com/report.html?iid=INST%2042&sysinfo=Kestrova%208.04", 0), 0u)
      << report;
  // The placement was remembered, and the next run opens at it.
  EXPECT_EQ(LPreferencesStore::ReadUserInt(name, "Width", 0), w + 40);
  EXPECT_EQ(LPreferencesStore::ReadUserInt(name, "Height", 0), h + 20);
  // A fresh object under the same name, so the enlarged size can come only from the preferences.
  ListFrame again;
  again.fnOnReady = [&] {
    again.GetClientSize(&w, &h);
    again.EndDialog(kLCmdOK);
  };
  // The defaults are the same as before. Had nothing been remembered, the window would open at 30
  // by 10 characters and the comparison below would fail.
  again.RunModal(nullptr, name, 30, 10, 20, 6);
  EXPECT_EQ(std::make_pair(w, h), frame.sizes.back());
}

TEST_F(WindowTest, ResizableDialogReopensAtItsSizeCentredAndItsCloseButtonFollowsThePanelFlag) {
  const char* name = "Test/ResizableDialog";
  struct Case {
    // With the flag set, closing the window makes RunModal answer true; without it the answer is
    // false.
    bool bPanel;
    bool bResult;
  };
  // Both passes use one name and enlarge the dialog by 30 by 10 pixels, so the size stored at the
  // end is not the default one.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SizeDialog dialog;
    dialog.bIsPanel = c.bPanel;
    dialog.fnOnReady = [&] {
      i32 w = 0, h = 0;
      dialog.GetClientSize(&w, &h);
      dialog.SetClientSize(w + 30, h + 10, false);
      if (c.bPanel) SaveScreen(dialog.PlatformWindow(), "resizable-dialog");
      // Put off with After, so that the window is not closed while OnReady is still running.
      After(0, [&] { dialog.PlatformWindow()->close(); });
    };
    EXPECT_EQ(dialog.RunModal(nullptr, name, 40, 12, 20, 6), c.bResult) << c.bPanel;
  }
  // Read back from the store and not worked out here, so the check below holds whichever pass
  // wrote the values last.
  const i32 rememberedW = LPreferencesStore::ReadUserInt(name, "Width", 0);
  const i32 rememberedH = LPreferencesStore::ReadUserInt(name, "Height", 0);
  SizeDialog dialog;
  i32 w = 0, h = 0, x = 0, y = 0;
  // Filled with the left, top, right and bottom edges, so the sum of two opposite edges halved is
  // the middle: 0 and 1920 give 960.
  i32 area[4] = {};
  dialog.fnOnReady = [&] {
    dialog.GetClientSize(&w, &h);
    dialog.GetPosition(&x, &y);
    LWindow::GetScreenWorkArea(dialog.View(), area);
    i32 fw = 0, fh = 0;
    // The frame size and not the client size, because the title bar counts when the window is
    // centred. A frame 400 wide centred on 960 starts at 760.
    dialog.GetFrameSize(&fw, &fh);
    // Centred on the screen, whatever position was stored.
    EXPECT_NEAR(x + fw / 2, (area[0] + area[2]) / 2, 3);
    EXPECT_NEAR(y + fh / 2, (area[1] + area[3]) / 2, 3);
    dialog.EndDialog(kLCmdOK);
  };
  EXPECT_TRUE(dialog.RunModal(nullptr, name, 40, 12, 20, 6));
  EXPECT_EQ(w, rememberedW);
  EXPECT_EQ(h, rememberedH);
}

TEST_F(WindowTest, EmbeddedPageLivesInItsParentScrollsAndIsLaidOutAgainWhenAScrollerAppears) {
  ShownControlDialog parent([](ControlDialog*) {}, 420, 320);
  ControlDialog& d = parent.get();
  Page page;
  // The page is higher than its parent, which does not matter here: scrolling depends on the
  // page's own 400 against its content of 300.
  ASSERT_TRUE(page.Open(&d, 10, 10, 300, 400));
  ASSERT_NE(page.View(), nullptr);
  EXPECT_FALSE(page.IsTopLevel());
  EXPECT_EQ(page.GetTopLevelWindow(), &d);
  EXPECT_EQ(LWindowFromView(page.View()), &page);
  EXPECT_EQ(page.CharWidth(), d.CharWidth());
  // Roomy enough: one layout, no scroller.
  ASSERT_EQ(page.layouts.size(), 1u);
  EXPECT_EQ(page.layouts[0], std::make_pair(300, 400));
  SaveScreen(d.PlatformWindow(), "embedded-page");

  // Smaller than its content: the scroller appears, the page is laid out
  // again in the width beside it.
  page.layouts.clear();
  // Traced through OnLayout: the first call gets 300 by 150 and asks for a content height of 300,
  // the vertical scroller appears, and the second call gets the width left beside it. A scroller
  // of 30 pixels leaves 270.
  page.SetRect(10, 10, 300, 150);
  // The scroller's width is in points and the layout in pixels, hence the scale.
  const i32 scroller = i32(LScrollView::ScrollerWidthPoints(page.ScrollView()->Container()) * d.GetScale());
  ASSERT_GT(scroller, 0);
  const std::vector<std::pair<i32, i32>> expected = {{300, 150}, {300 - scroller, 150}};
  EXPECT_EQ(page.layouts, expected);
  SaveScreen(d.PlatformWindow(), "embedded-page-scrolling");

  // Controls of the page answer by id inside the page, not the parent.
  char text[kLTextSize];
  page.GetLabelText(1, text);
  EXPECT_STREQ(text, "A page inside the window");
  d.GetLabelText(1, text);
  EXPECT_STREQ(text, "");
  // A button of the page sends its command to the page.
  auto* button = qobject_cast<QPushButton*>(LWindow::FindControlById(page.View(), 2));
  ASSERT_NE(button, nullptr);
  // Empties the list of commands, so that the comparison below sees nothing but the help command.
  d.TakeCommands();
  // Help inside the page is the help of the window around it.
  page.OnHelp();
  // Waited for, since the command need not have arrived when OnHelp returns.
  EXPECT_TRUE(WaitFor([&] { return d.commands == Commands{kLCmdHelp}; }));

  // Enabling reaches the scroll container.
  page.Enable(false);
  EXPECT_FALSE(page.ScrollView()->Container()->isEnabled());
  page.Enable(true);

  // Destroying the parent takes the page down with it.
  d.Destroy();
  // The Page object itself is a local and lives on; what has gone is its view, so code holding a
  // page must check View() after the parent is destroyed.
  EXPECT_EQ(page.View(), nullptr);
  EXPECT_FALSE(page.IsCreated());
}

TEST_F(WindowTest, ScrollHostKeepsTheDocumentAtLeastAsLargeAsTheVisibleArea) {
  ShownControlDialog parent([](ControlDialog*) {}, 400, 300);
  ControlDialog& d = parent.get();
  struct Host : LScrollView {
    int iScrolled = 0;
    void OnScrolled() override { ++iScrolled; }
  } host;
  // Attaching under id 0 provides the container and the document view, and SetItemRect below
  // places the container by that same id.
  host.Attach(&d, 0);
  ASSERT_NE(host.Container(), nullptr);
  ASSERT_NE(host.DocumentView(), nullptr);
  EXPECT_EQ(host.Container()->llibScrollView(), &host);
  const double scale = d.GetScale();
  d.SetItemRect(0, 0, 0, i32(200 * scale), i32(150 * scale));
  // The area there would be without scroll bars, so it stays the right measure whichever bars are
  // showing.
  const QSize visible = host.Container()->maximumViewportSize();
  const int scroller = LScrollView::ScrollerWidthPoints(host.Container());
  struct Case {
    const char* what;
    i32 width, height;  // points
    QSize expected;
  };
  // A document smaller than the visible area is stretched to it in that direction. A bar for one
  // direction takes room from the other: with 200 visible and a bar of 15, the document 900 high
  // is 185 wide. In the last case both sides are larger, so nothing is stretched.
  const Case cases[] = {
      {"smaller", 50, 40, visible},
      {"taller and narrower", 50, 900, QSize(visible.width() - scroller, 900)},
      {"wider and lower", 900, 40, QSize(900, visible.height() - scroller)},
      {"larger both ways", 900, 800, QSize(900, 800)},
  };
  for (const Case& c : cases) {
    host.SetContentSize(i32(c.width * scale), i32(c.height * scale));
    EXPECT_EQ(host.DocumentView()->size(), c.expected) << c.what;
  }
  // Relies on the last case above having left the document 800 points high.
  EXPECT_EQ(host.GetDocumentHeight(), i32(800 * scale));
  host.ScrollToY(i32(100 * scale));
  // The host is given pixels while the scroll bar counts points: at a scale of 2, 200 pixels set
  // the bar to 100.
  EXPECT_EQ(host.Container()->verticalScrollBar()->value(), 100);
  // The count has been running since the host was attached, so the test asks for at least one call
  // and not for an exact number.
  EXPECT_GE(host.iScrolled, 1);
  i32 x, y, w, h;
  host.GetViewRect(&x, &y, &w, &h);
  // The whole container is reported, although both scrollers are showing and cover part of it.
  EXPECT_EQ(w, i32(200 * scale));
  EXPECT_EQ(h, i32(150 * scale));
  SaveScreen(d.PlatformWindow(), "scroll-host");
  // A second attach changes nothing.
  host.Attach(&d, 5);
  // Nothing was created under id 5, so the host is still bound to its first container.
  EXPECT_EQ(LWindow::FindControlById(d.View(), 5), nullptr);
}

TEST_F(WindowTest, CaptureSendsEveryClickToTheHolderUntilReleased) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(7, "Elsewhere", 200, 20, 100, 24); }, 360, 200);
  ControlDialog& d = dialog.get();
  auto* area = new LCocoaViewBase(d.View(), &d);
  area->setGeometry(10, 10, 100, 100);
  area->show();
  MouseLog holder;
  holder.Attach(&d, area);
  MouseLog other;
  other.Attach(&d, d.View());
  EXPECT_EQ(holder.SetCapture(), nullptr);
  // SetCapture replaces the holder and hands back the one before, null if there was none. After
  // the three calls here holder has the mouse again.
  EXPECT_EQ(other.SetCapture(), &holder);  // the second answers the first
  EXPECT_EQ(LMouseHandler::GetCapture(), &other);
  EXPECT_EQ(holder.SetCapture(), &other);

  // The button lies outside the holder's area, so without the capture its clicks would not come
  // near it.
  QWidget* button = dialog.Control(7);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The click went to the holder, in pixels of its own view.
  const double scale = d.GetScale();
  // Goes through screen coordinates because the two views share no corner. With the button's
  // corner at 200,20 in the parent and the area's at 10,10, the point 5,5 becomes 195,15, which
  // lies outside the area's 100 by 100.
  const QPoint local = area->mapFromGlobal(button->mapToGlobal(QPoint(5, 5)));
  ASSERT_EQ(holder.Kinds(), (std::vector<char>{'D', 'U'}));
  EXPECT_EQ(std::get<1>(holder.FirstPress()), i32(local.x() * scale));
  EXPECT_EQ(std::get<2>(holder.FirstPress()), i32(local.y() * scale));
  // The button itself saw nothing of the click, so its command 7 was not sent.
  EXPECT_EQ(d.TakeCommands(), Commands{});

  LMouseHandler::ReleaseCapture();
  // One release leaves no holder at all; earlier holders are not restored.
  EXPECT_EQ(LMouseHandler::GetCapture(), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(d.TakeCommands(), Commands{7});
  // A capture ends with the window it was taken in.
  (void)holder.SetCapture();
  d.Destroy();
  // The static capture must not go on pointing to a handler whose window has been destroyed.
  EXPECT_EQ(LMouseHandler::GetCapture(), nullptr);
}

TEST_F(WindowTest, WindowMonitorSeesTheClicksOfAFrameWindowInScreenPixels) {
  // Replaces the label by a button to click on and keeps the ready hook of ListFrame.
  struct Frame : ListFrame {
    void OnCreate() override { AddPushButton(7, "Button", 20, 20, 100, 24); }
  } frame;
  MouseLog log;
  Commands commands;
  frame.fnOnReady = [&] {
    log.InstallWindowMonitor(&frame);
    EXPECT_NE(log.pEventMonitor, nullptr);
    (void)QTest::qWaitForWindowActive(frame.PlatformWindow(), 2000);
    QWidget* button = LWindow::FindControlById(frame.View(), 7);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 6));
    // The monitor reports screen pixels, so the point is mapped to the screen and multiplied by
    // the screen's ratio: 304,206 at a ratio of 2 is 608,412. The capture test above expects
    // pixels of the holder's own view instead.
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QPoint global = button->mapToGlobal(QPoint(4, 6));
    EXPECT_EQ(log.Kinds(), (std::vector<char>{'D', 'U'}));
    EXPECT_EQ(std::get<1>(log.FirstPress()), i32(global.x() * scale));
    EXPECT_EQ(std::get<2>(log.FirstPress()), i32(global.y() * scale));
    // Let go while the window still exists, before EndDialog takes it down.
    log.Detach();
    frame.EndDialog(kLCmdOK);
  };
  frame.RunModal(nullptr, "Test/MonitoredFrame", 40, 12, 20, 6);

  // A window without the mark gets the handler on its content view.
  ShownControlDialog dialog([](ControlDialog*) {}, 200, 120);
  MouseLog plain;
  plain.InstallWindowMonitor(&dialog.get());
  EXPECT_EQ(plain.pEventMonitor, nullptr);
  // Here the handler hangs on the view, so it gets view coordinates and no event monitor is
  // installed.
  EXPECT_EQ(plain.pView, dialog->View());
}

TEST_F(WindowTest, HotSpotsPostTheirHoverCommandOnceAndTheirClickCommand) {
  ShownControlDialog dialog([](ControlDialog*) {}, 300, 200);
  ControlDialog& d = dialog.get();
  LHotSpotMouseHandler hot;
  hot.pCommandWindow = &d;
  const double scale = d.GetScale();
  auto px = [&](int points) { return i32(points * scale); };
  // After the id come x, y, width and height in pixels, then the command for a click and the
  // command for hovering. In points the first spot covers 10 to 60 across and 10 to 30 down, the
  // second 40 to 60 down.
  hot.AddHotSpot(1, px(10), px(10), px(50), px(20), 501, 601);
  hot.AddHotSpot(2, px(10), px(40), px(50), px(20), 502, 602);
  hot.Attach(&d, d.View());
  QWidget* view = d.View();
  struct Step {
    QPoint at;
    Commands posted;
    bool bHand;
  };
  // The order matters, as a hover command is posted when the current spot changes. 30,22 is still
  // in the first spot and posts nothing, while going off to 100,80 makes the return to 20,50 post
  // 602 a second time.
  const Step steps[] = {
      {QPoint(20, 20), {601}, true},  // onto the first
      {QPoint(30, 22), {}, true},     // within it: nothing
      {QPoint(20, 50), {602}, true},  // onto the second
      {QPoint(100, 80), {}, false},   // off both: the arrow
      {QPoint(20, 50), {602}, true},  // back again
  };
  for (const Step& s : steps) {
    QTest::mouseMove(view, s.at);
    // Posted commands are delivered by the event loop, which has to run before TakeCommands looks.
    QTest::qWait(10);
    EXPECT_EQ(d.TakeCommands(), s.posted) << s.at.x() << "," << s.at.y();
    EXPECT_EQ(view->cursor().shape() == Qt::PointingHandCursor, s.bHand);
  }
  EXPECT_EQ(hot.CurrentHotSpot(), 2);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
  QTest::qWait(10);
  // The mouse was already over the second spot, so the click brings 502 and no further 602.
  EXPECT_EQ(d.TakeCommands(), Commands{502});
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
  QTest::qWait(10);
  // 100,80 belongs to neither spot, so neither the way there nor the click posts a command.
  EXPECT_EQ(d.TakeCommands(), Commands{});
  SaveScreen(d.PlatformWindow(), "hot-spots");
  hot.Detach();
}
