// The status bar of the main window: its parts and widths, texts, tooltips
// under the mouse and click commands.
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <string>

#include "FrameTestSupport.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kCmdOpenBusiness = 2006;

QWidget* BarView(TestMainWindow& w) {
  return w.Painter().pView;
}

// A point in the middle of the part, in points of the bar's view.
QPoint PartCentre(TestMainWindow& w, i32 part) {
  const double scale = w.GetScale();
  i32 left = 0;
  for (i32 i = 0; i < part; ++i) left += i32(w.Part(i).width);
  return QPoint(int((left + i32(w.Part(part).width) / 2) / scale), BarView(w)->height() / 2);
}

}  // namespace

TEST_F(WindowTest, StatusBarPartsTakeTheirEdgesAndTheRestOfTheWidth) {
  TestMainWindow w;
  OpenedMainWindow opened(&w);
  ASSERT_NE(BarView(w), nullptr);
  EXPECT_EQ(LWindow::FindControlById(w.View(), kLStatusBarControlId) != nullptr, true);
  // One part over the whole width to begin with.
  EXPECT_EQ(w.PartCount(), 1);
  const i32 total = i32(w.View()->width() * w.GetScale());
  const i32 edges[] = {100, 250, -1};
  w.SetParts(3, edges);
  ASSERT_EQ(w.PartCount(), 3);
  EXPECT_EQ(w.Part(0).width, 100u);
  EXPECT_EQ(w.Part(1).width, 150u);
  EXPECT_EQ(i32(w.Part(2).width), total - 250);
  // At most eight parts.
  const i32 many[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  w.SetParts(10, many);
  EXPECT_EQ(w.PartCount(), 8);
  w.SetParts(3, edges);

  // The bar lies along the bottom, under the content.
  i32 x = 0;
  i32 y = 0;
  i32 width = 0;
  i32 height = 0;
  ASSERT_TRUE(w.GetItemRect(kLStatusBarControlId, &x, &y, &width, &height));
  i32 clientW = 0;
  i32 clientH = 0;
  w.GetClientSize(&clientW, &clientH);
  EXPECT_EQ(y + height, clientH);
  EXPECT_GT(height, 0);
}

TEST_F(WindowTest, StatusBarTextsGoToTheirPartsOnly) {
  TestMainWindow w;
  OpenedMainWindow opened(&w);
  const i32 edges[] = {200, 400, -1};
  w.SetParts(3, edges);
  struct Case {
    const char* text;
    i32 part;
    bool bTaken;
  };
  const Case cases[] = {
      {"Items: 1,204", 0, true}, {"Location: Main store", 1, true},
      {"Last part", 7, true},  // the count grows to reach it
      {"Beyond", 8, false},      {"Before", -1, false},
      {nullptr, 0, false},
  };
  for (const Case& c : cases) {
    w.SetPartText(c.text, c.part);
    if (c.bTaken) {
      EXPECT_EQ(w.Part(c.part).text, c.text) << c.part;
    }
  }
  EXPECT_EQ(w.Part(0).text, "Items: 1,204");
  EXPECT_EQ(w.PartCount(), 8);
  // A text longer than a field is cut to 259 bytes.
  const std::string longText(400, 'x');
  w.SetPartText(longText.c_str(), 1);
  EXPECT_EQ(w.Part(1).text.size(), 259u);
  w.SetPartText("Location: Main store", 1);
  w.SetParts(3, edges);
  SaveScreen(w.PlatformWindow(), "main_status_bar");
}

TEST_F(WindowTest, StatusBarTooltipsFollowTheMouseAndClicksSendThePartCommand) {
  TestMainWindow w;
  w.swallowed = {u32(kCmdOpenBusiness)};
  OpenedMainWindow opened(&w);
  const i32 edges[] = {200, 400, -1};
  w.SetParts(3, edges);
  w.SetPartText("Business: Corner Shop", 0);
  w.SetPartToolTip("The business you work in", 0);
  w.SetPartText("Nothing to say", 1);
  w.SetPartIconAndCommand(0, kCmdOpenBusiness);
  EXPECT_NE(w.Part(0).image.pImage, nullptr);
  QWidget* view = BarView(w);
  // The pointer reaches only what lies on the screen: the window's bottom
  // edge is brought onto it (a main window is larger than a small screen).
  QWidget* platform = w.PlatformWindow();
  const QRect screen = platform->screen()->geometry();
  platform->move(screen.left(), screen.bottom() - platform->frameGeometry().height());
  QCoreApplication::processEvents();
  // A part with a tooltip sets it; one without keeps it.
  QTest::mouseMove(view, PartCentre(w, 0));
  ASSERT_TRUE(WaitFor([&] { return view->toolTip() == "The business you work in"; }));
  QTest::mouseMove(view, PartCentre(w, 1));
  QTest::qWait(20);
  EXPECT_EQ(view->toolTip().toStdString(), "The business you work in");
  // A click on a part without a command sends nothing; on the icon part its
  // command.
  w.commands.clear();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PartCentre(w, 1));
  EXPECT_TRUE(w.commands.empty());
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PartCentre(w, 0));
  EXPECT_EQ(w.commands, std::vector<u32>{u32(kCmdOpenBusiness)});
  SaveScreen(w.PlatformWindow(), "main_status_bar_icon");
}
