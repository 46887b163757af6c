// On a real X display (run by gui_tests.xvfb under Xvfb): a balloon tip as
// the screen shows it. The pictures are read from the root window, where the
// X server composes the balloon's translucent window over what lies beneath
// as a person sees it with no compositing manager running. Elsewhere these
// tests are skipped.
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <cstdlib>

#include "ControlTestSupport.h"
#include "XvfbTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LCocoaTooltipView.h"
#include "testsupport/TestPatience.h"

using KWindowTest::WaitFor;

namespace {

constexpr i32 kField = 301;

class XvfbBubbleTipTest : public KXvfbTest::XvfbWindowTest {};

// The whole screen as the X server shows it, once this process's paints
// (and the window manager's) have reached it: taken again until two
// pictures in a row agree (a loaded machine brings them late), or the last
// one taken when the wait for that ends. Also saved as screens/<name>.png
// under the build tree for a reader. A null image when it could not be
// taken.
QImage TakeScreen(const char* name) {
  const QString folder = QString::fromLocal8Bit(qgetenv("KESTROVA_BINARY_DIR")) + QStringLiteral("/screens");
  if (!QDir().mkpath(folder)) return {};
  // The same test runs at the same time under a window manager on a display
  // of its own: its pictures take names of their own, or each run could read
  // back the other's screen.
  const char* manager = std::getenv("KESTROVA_TEST_WINDOW_MANAGER");
  const QString own = manager && *manager ? QStringLiteral("-") + QString::fromLocal8Bit(manager) : QString();
  const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name) + own + QStringLiteral(".png");
  QImage last;
  const QDeadlineTimer deadline(KTest::PatienceMs());
  while (!deadline.hasExpired()) {
    // Time for the paints of the moment to reach the server between looks.
    QTest::qWait(300);
    // A window being mapped or a loaded server can make one reading fail:
    // the next attempt reads again.
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
      continue;
    QImage screen = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (!last.isNull() && screen == last) return screen;
    last = std::move(screen);
  }
  return last;
}

bool IsLight(QRgb pixel) {
  return qRed(pixel) >= 200 && qGreen(pixel) >= 200 && qBlue(pixel) >= 200;
}

bool IsDark(QRgb pixel) {
  return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// How many pixels of the screen rectangle, leaving out those in except,
// differ between two pictures of the screen.
int CountChanged(const QImage& before, const QImage& after, const QRect& rect, const QRegion& except = QRegion()) {
  int changed = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (!except.contains(QPoint(x, y)) && before.pixel(x, y) != after.pixel(x, y)) ++changed;
    }
  }
  return changed;
}

int CountDark(const QImage& screen, const QRect& rect) {
  int dark = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (IsDark(screen.pixel(x, y))) ++dark;
    }
  }
  return dark;
}

}  // namespace

// The balloon is its light box with the text drawn dark on it, nothing
// shows of its window outside its outline, and when its window closes the
// screen there shows again what lay beneath.
TEST_F(XvfbBubbleTipTest, ABalloonShowsLightWithItsTextOnlyInItsOutlineAndGoesWithItsWindow) {
  const QImage bare = TakeScreen("xvfb-bubble-tip-1-bare");
  ASSERT_FALSE(bare.isNull());
  QRect area;
  {
    ShownControlDialog dialog([](ControlDialog* d) {
      LTextInputFormat format;
      d->AddTextInput(kField, &format, 20, 20, 250);
    });
    const QImage window = TakeScreen("xvfb-bubble-tip-2-window");
    ASSERT_FALSE(window.isNull());
    dialog->ShowBubbleTipAtControl(kField, "Please enter the name of your business");
    LCocoaTooltipImpl* tip = dialog->WindowBubbleTip()->tip.get();
    ASSERT_NE(tip, nullptr);
    // A balloon hides itself after ten seconds, which a loaded machine can
    // take to bring the screen's pictures: it stays for them.
    tip->invalidateTimer();
    ASSERT_TRUE(WaitFor([&] { return tip->windowHandle() && tip->windowHandle()->isExposed(); }, KTest::PatienceMs()));
    const QImage shown = TakeScreen("xvfb-bubble-tip-3-shown");
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tip->isShown()) << "the balloon went before its picture was taken";
    ASSERT_EQ(tip->devicePixelRatioF(), 1.0) << "screen pixels are taken as the balloon's own";
    area = tip->geometry();
    ASSERT_TRUE(bare.rect().contains(area));

    const QRect box = tip->tooltipView()->textRect().toAlignedRect().translated(area.topLeft());
    EXPECT_TRUE(IsLight(shown.pixel(box.left() + 2, box.center().y())));
    EXPECT_TRUE(IsLight(shown.pixel(box.right() - 2, box.center().y())));
    EXPECT_GT(CountDark(shown, box.adjusted(4, 4, -4, -4)), 20) << "no text in the balloon";
    // Outside the outline the dialog beneath shows, as it was.
    EXPECT_EQ(CountChanged(window, shown, area, tip->mask().translated(area.topLeft())), 0);
  }
  const QImage closed = TakeScreen("xvfb-bubble-tip-4-window-closed");
  ASSERT_FALSE(closed.isNull());
  EXPECT_EQ(CountChanged(bare, closed, area), 0) << "the balloon or its window's picture stayed on the screen";
}
