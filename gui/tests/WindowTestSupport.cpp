/*
 * Starts one QApplication per process for widget tests, runs its events while a test waits, and
 * writes pictures of widgets as PNG files. WindowTest::SetUp goes through EnsureApp, and TearDown
 * carries out pending deletions before it expects no top-level widget to remain.
 * UseOffscreenScreens works through the environment, so it has to run before EnsureApp creates the
 * application. SaveScreen also checks button names through UnnamedButtons, and ShownWindows calls
 * it from an event filter on the whole application.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/LMainLoop.h"
#include "gui/cocoa/LControlTag.h"
#include "platform/LQtMainLoop.h"

namespace KWindowTest {

// The offscreen platform cannot raise windows and says so on every show.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("does not support raise()")) return;
  fprintf(stderr, "%s\n", qPrintable(message));
}

void EnsureApp() {
  if (QApplication::instance()) return;
  qInstallMessageHandler(QuietMessages);
  // The platform must be chosen before the application object exists.
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv for its whole life, so they are static and
  // outlive this call.
  static int argc = 1;
  static char arg0[] = "gui_tests";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);
  // Otherwise a test closing its last window would ask the event loop, which later tests share, to
  // quit.
  QApplication::setQuitOnLastWindowClosed(false);
  ASSERT_TRUE(LInstallQtMainLoop());
}

void UseOffscreenScreens(const char* configFile) {
  const char* chosen = getenv("QT_QPA_PLATFORM");
  // Unset, empty and plain "offscreen" are replaced; "xcb" or an "offscreen:..." with its own
  // options stays.
  if (chosen && *chosen && std::string(chosen) != "offscreen") return;
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + std::string(configFile)).c_str(), 1);
}

double ExpectedScale() {
  const char* scale = getenv("QT_SCALE_FACTOR");
  return scale && *scale ? std::atof(scale) : 1.0;
}

void After(int ms, std::function<void()> fn) {
  QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
}

bool WaitFor(const std::function<bool()>& cond, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A last look, so a condition met by the final round of events still counts; with ms 0 it is
  // normally the only one.
  return cond();
}

void SaveScreen(QWidget* widget, const char* name) {
  ASSERT_NE(widget, nullptr);
  const char* binaryDir = getenv("KESTROVA_BINARY_DIR");
  ASSERT_NE(binaryDir, nullptr);
  const QString folder = QString::fromLocal8Bit(binaryDir) + QStringLiteral("/screens");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Pending paints first, so the picture shows the state just reached.
  QCoreApplication::processEvents();
  const QPixmap shot = widget->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"), "PNG")) << name;
  EXPECT_EQ(UnnamedButtons(widget), std::vector<std::string>{}) << name;
}

std::vector<std::string> UnnamedButtons(QWidget* widget) {
  std::vector<std::string> unnamed;
  if (widget == nullptr) return unnamed;
  QWidget* window = widget->window();
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // Visibility is judged relative to the window, so a button on a hidden page is skipped even
    // when the window itself is not shown.
    if (!button->isVisibleTo(window)) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    if (accessible != nullptr && !accessible->text(QAccessible::Name).trimmed().isEmpty()) continue;
    unnamed.push_back(std::string(button->metaObject()->className()) + " " + std::to_string(LGetViewTag(button)) + " " +
                      std::to_string(button->width()) + "x" + std::to_string(button->height()));
  }
  return unnamed;
}

int CountRemainingWindows() {
  QCoreApplication::processEvents();
  // processEvents can leave deleteLater requests pending, so they are sent explicitly before the
  // count.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return int(QApplication::topLevelWidgets().size());
}

ShownWindows::ShownWindows(const char* picturePrefix) : prefix(picturePrefix ? picturePrefix : "") {
  qApp->installEventFilter(this);
}

ShownWindows::~ShownWindows() {
  qApp->removeEventFilter(this);
}

bool ShownWindows::eventFilter(QObject* object, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() && !widget->windowTitle().isEmpty()) {
    // The title goes in before the picture is named, so the first picture is <prefix>-1.
    titles.push_back(widget->windowTitle().toStdString());
    if (!prefix.empty()) SaveScreen(widget, (prefix + "-" + std::to_string(titles.size())).c_str());
  }
  // False lets the event go on to its widget: the filter only watches.
  return false;
}

bool ShownWindows::Saw(const std::string& title) const {
  for (const std::string& shown : titles) {
    if (shown == title) return true;
  }
  return false;
}

}  // namespace KWindowTest

void WindowTest::SetUp() {
  KWindowTest::EnsureApp();
}

void WindowTest::TearDown() {
  EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
}
