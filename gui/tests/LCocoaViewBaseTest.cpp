// The view base: mouse events reach the attached handler in device pixels,
// key events reach the key handler, editing ends once per event-loop turn,
// the content view paints through a bound background painter.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "gui/LDialog.h"
#include "gui/LKeyHandler.h"
#include "gui/LMouseHandler.h"
#include "gui/LScreens.h"
#include "gui/cocoa/LCocoaWindowContentView.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LBackgroundPainter.h"

using KWindowTest::WaitFor;

namespace {

// Keeps each call as one string, so a test can compare a whole sequence, order included, with a
// single vector. For example, a press at pixel 40,20 is stored as "down 40,20".
struct MouseLog : LMouseHandler {
  std::vector<std::string> events;
  void Add(const char* name, i32 x, i32 y) {
    events.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnLButtonDown(i32 x, i32 y) override { Add("down", x, y); }
  void OnLButtonDblClk(i32 x, i32 y) override { Add("dbl", x, y); }
  void OnLButtonUp(i32 x, i32 y) override { Add("up", x, y); }
  void OnRButtonDown(i32 x, i32 y) override { Add("rdown", x, y); }
  void OnRButtonUp(i32 x, i32 y) override { Add("rup", x, y); }
  // The wheel entries hold the delta in the first place and a fixed 0 in the second. The pointer
  // position is dropped, so "wheel -8,0" means a delta of -8.
  void OnMouseWheel(i32 x, i32 y, i32 delta) override { Add("wheel", delta, 0); }
  void OnMouseHWheel(i32 x, i32 y, i32 delta) override { Add("hwheel", delta, 0); }
};

// Gives each test its own shown modeless window. The window is a member and so outlives the locals
// of a test body: handlers, painters and callbacks that live on the test's stack must be unhooked
// before the body returns, or unhook themselves when destroyed.
class ViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window.Create(300, 200, kLStyleDialog, false, nullptr);
    // A fatal failure here keeps the test body from running, but TearDown still runs. That is why
    // TearDown checks for a view before it ends the dialog.
    ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
    scale = window.GetScale();
  }
  void TearDown() override {
    if (window.View()) window.EndDialog(kLCmdOK);
    WindowTest::TearDown();
  }
  // A point given in pixels, as the toolkit wants it (points).
  QPoint At(int x, int y) const { return QPoint(int(x / scale), int(y / scale)); }
  // Builds the event by hand so that angle and pixel deltas can be set apart from each other. Qt
  // counts the angle in eighths of a degree, 120 for a usual notch.
  void Wheel(QWidget* view, QPoint angle, QPoint pixels) {
    QWheelEvent event(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the event may live on the stack and the log is
    // complete when the caller checks it.
    QApplication::sendEvent(view, &event);
  }
  LDialog window;
  double scale = 1.0;
};

}  // namespace

TEST_F(ViewTest, MouseClicksArriveInDevicePixels) {
  MouseLog log;
  log.Attach(&window, window.View());
  QTest::mouseClick(window.View(), Qt::LeftButton, Qt::NoModifier, At(40, 20));
  QTest::mouseDClick(window.View(), Qt::LeftButton, Qt::NoModifier, At(40, 20));
  // The press of this click is expected as "rdown", but its release as "up" and not "rup". A
  // handler that pairs presses with releases has to cope with that.
  QTest::mouseClick(window.View(), Qt::LeftButton, Qt::MetaModifier, At(60, 30));
  QTest::mouseClick(window.View(), Qt::RightButton, Qt::NoModifier, At(60, 30));
  // The double click: the first click as usual, the second as a double
  // click. Control-click (Meta here) is a right click only.
  // (the toolkit's double click arrives as the second press itself).
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 40,20", "up 40,20", "dbl 40,20", "rdown 60,30", "up 60,30",
                                                  "rdown 60,30", "rup 60,30"}));
  // After Detach the log must stay at the seven entries above: two for the click, one for the
  // double click, two for the Control-click and two for the right click.
  log.Detach();
  QTest::mouseClick(window.View(), Qt::LeftButton, Qt::NoModifier, At(40, 20));
  EXPECT_EQ(log.events.size(), 7u);
}

TEST_F(ViewTest, WheelStepsRoundAwayFromZero) {
  MouseLog log;
  log.Attach(&window, window.View());
  Wheel(window.View(), QPoint(0, 120), QPoint());  // one notch of a wheel mouse
  Wheel(window.View(), QPoint(0, -120), QPoint());
  // The angle is zero here, so the step can only come from the pixel delta. One pixel must still
  // give 1; rounding toward zero could lose such small movements.
  Wheel(window.View(), QPoint(0, 0), QPoint(0, 1));  // a touchpad
  Wheel(window.View(), QPoint(120, 0), QPoint());
  EXPECT_EQ(log.events, (std::vector<std::string>{"wheel 8,0", "wheel -8,0", "wheel 1,0", "hwheel 8,0"}));
}

TEST_F(ViewTest, DisabledViewDeliversNoMouseEvents) {
  MouseLog log;
  log.Attach(&window, window.View());
  // The handler stays attached, so an empty log shows that the disabled content holds the events
  // back. The cast is unchecked and relies on View() being the content view.
  static_cast<LCocoaWindowContentView*>(window.View())->setContentEnabled(false);
  QTest::mouseClick(window.View(), Qt::LeftButton, Qt::NoModifier, At(40, 20));
  EXPECT_TRUE(log.events.empty());
}

TEST_F(ViewTest, HandlerDestroyedFirstLeavesTheView) {
  // On the heap so that it can be destroyed while the view is still alive.
  auto* log = new MouseLog;
  log->Attach(&window, window.View());
  delete log;
  EXPECT_EQ(static_cast<LCocoaViewBase*>(window.View())->mouseHandler(), nullptr);
  // Nothing is compared after this click. It would call into freed memory if the view had kept the
  // pointer.
  QTest::mouseClick(window.View(), Qt::LeftButton, Qt::NoModifier, At(40, 20));
}

TEST_F(ViewTest, ContentViewKeepsControlsThatWereDisabledOnTheirOwn) {
  auto* content = static_cast<LCocoaWindowContentView*>(window.View());
  auto* a = new QLineEdit(content);
  auto* b = new QLineEdit(content);
  // Disabled before the content is, so the view has to tell this control's own state from the one
  // it imposes. Enabling the content again must bring back the first input only.
  b->setEnabled(false);
  content->setContentEnabled(false);
  EXPECT_FALSE(a->isEnabled());
  content->setContentEnabled(true);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
}

TEST_F(ViewTest, KeysReachTheKeyHandlerWithCharacters) {
  struct Keys : LKeyHandler {
    std::vector<u32> downs;
    std::string chars;
    bool OnKeyDown(LKey key) override {
      downs.push_back(key.code);
      // Returning false leaves the key unhandled, and the same press still produces its character
      // in OnChar.
      return false;
    }
    bool OnChar(char c) override {
      chars += c;
      return true;
    }
  } keys;
  keys.Attach(&window);
  QTest::keyClick(window.PlatformWindow(), Qt::Key_A);
  // QTest presses the modifier itself first, so a click with a modifier adds two entries to downs:
  // the bit alone, then the bit with the letter.
  QTest::keyClick(window.PlatformWindow(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(window.PlatformWindow(), Qt::Key_A, Qt::ShiftModifier);
  // A letter is named in upper case; the character is the one typed.
  // Command (Control here) with A goes to OnKeyDown only; a modifier key
  // going down is reported by its bit alone.
  EXPECT_EQ(keys.downs, (std::vector<u32>{'A', kLKeyCommand, kLKeyCommand | 'A', kLKeyShift, kLKeyShift | 'A'}));
  // One character comes from the plain click and one from the Shift click, which also arrives in
  // lower case here. The Command click adds none.
  EXPECT_EQ(keys.chars, "aa");
  keys.Detach();
}

TEST_F(ViewTest, EditingEndsOncePerEventLoopTurn) {
  auto* edit = new QLineEdit(window.View());
  edit->show();
  int finished = 0;
  QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++finished; });
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    // The first loss of focus in a turn ends editing and raises the count. The second one below
    // must not, although text was typed in between, so the count is 1 after the first pass and 2
    // after the second.
    LWindowSpecific::LoseEditControlFocus(window.View());
    edit->setFocus();
    QTest::keyClicks(edit, "y");
    LWindowSpecific::LoseEditControlFocus(window.View());  // same turn: nothing
    EXPECT_EQ(finished, turn + 1);
    QCoreApplication::processEvents();  // the next turn may end editing again
  }
  // The input belongs to the view and outlives this body, while the lambda refers to the local
  // counter. A signal during teardown would otherwise write to a dead variable.
  QObject::disconnect(edit, nullptr, nullptr, nullptr);
}

TEST_F(ViewTest, ContentViewPaintsTheBoundBackground) {
  LBackgroundPainter painter;
  painter.iMode = 1;
  painter.crSolid = LGuiColorRef{LMakeRGBColor(200, 10, 20)};
  auto* content = static_cast<LCocoaWindowContentView*>(window.View());
  content->setBackgroundPainter(&painter);
  EXPECT_EQ(painter.pWindow, &window);
  const QImage image = content->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(200, 10, 20));
  // Unbound before the painter goes out of scope, because the view lives on until TearDown.
  content->setBackgroundPainter(nullptr);
  painter.pWindow = nullptr;
}

TEST_F(ViewTest, DisplaysAndBars) {
  // Filled with ones so that zeros or sizes found later must have been written by the call. The
  // order is left, top, right, bottom.
  i32 rect[4] = {1, 1, 1, 1};
  LGetDisplayRect(1, rect);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(rect[2] - rect[0], int(screen.width() * scale + 0.5));
  EXPECT_EQ(rect[3] - rect[1], int(screen.height() * scale + 0.5));
  i32 all[4];
  LGetDisplayRect(0, all);
  EXPECT_EQ(all[2], rect[2] - rect[0]);
  LGetDisplayRect(99, rect);
  // The OR is 0 only if all four values are 0, which is the answer for a display that does not
  // exist.
  EXPECT_EQ(rect[0] | rect[1] | rect[2] | rect[3], 0);

  // A status bar band comes off the size but not off the client size.
  auto* bar = new QWidget(window.View());
  // The tag makes this plain widget the status bar, and the same number finds it through
  // GetItemRect below.
  LSetViewTag(bar, 800);
  bar->show();
  EXPECT_EQ(LGetStatusBarHeight(window.View()), int(30 * scale));
  i32 w, h, cw, ch;
  window.GetSize(&w, &h);
  window.GetClientSize(&cw, &ch);
  // With a client height of 200 at scale 1, GetSize reports 170, while GetClientSize still
  // includes the band of 30.
  EXPECT_EQ(h, ch - int(30 * scale));
  i32 width = cw;
  i32 height = ch;
  // Width and height go in as the full client area and come back as what is left for the rest. The
  // call also places the bar along the bottom edge at full width, as the checks below show.
  LWindow::LayoutStatusBarControl(window.View(), &width, &height);
  EXPECT_EQ(height, ch - int(30 * scale));
  i32 x, y, bw, bh;
  ASSERT_TRUE(window.GetItemRect(800, &x, &y, &bw, &bh));
  EXPECT_EQ(y + bh, ch);
  EXPECT_EQ(bw, cw);
  // Only a shown bar takes up space; hidden, it keeps its tag but counts as height 0.
  bar->hide();
  EXPECT_EQ(LGetStatusBarHeight(window.View()), 0);
  EXPECT_TRUE(LIsViewVisibleToUser(window.View()));
}
