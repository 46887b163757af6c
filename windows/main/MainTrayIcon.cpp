#include "windows/main/MainTrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

#include "views/LGuiImage.h"

namespace {

const bool* gpTrayAvailable = nullptr;

// The program's own picture, the one its About box shows (image resource
// 301); null when the resources are not there.
QIcon ProgramPicture() {
  LGuiCocoaImage image;
  if (!image.LoadResource("301") || image.pImage == nullptr) return {};
  return QIcon(QPixmap::fromImage(*image.pImage));
}

bool TrayAvailable() {
  return gpTrayAvailable ? *gpTrayAvailable : QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

MainTrayIcon::MainTrayIcon(QWidget* window, std::function<void()> showMenu)
    : window_(window), showMenu_(std::move(showMenu)) {
  if (window_) window_->installEventFilter(this);
}

MainTrayIcon::~MainTrayIcon() {
  if (window_) window_->removeEventFilter(this);
}

QSystemTrayIcon* MainTrayIcon::Icon() const {
  return icon_ && icon_->isVisible() ? icon_.get() : nullptr;
}

void MainTrayIcon::SetTrayAvailableForTesting(const bool* pAvailable) {
  gpTrayAvailable = pAvailable;
}

bool MainTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show && icon_) icon_->hide();
  return QObject::eventFilter(watched, event);
}

void MainTrayIcon::WindowHidden() {
  if (!window_ || window_->isVisible() || !TrayAvailable()) return;
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    // Nothing gives the windows an icon of their own: then the program's
    // picture, as a tray without one shows a blank.
    QIcon picture = window_->windowIcon();
    if (picture.isNull()) picture = QApplication::windowIcon();
    if (picture.isNull()) picture = ProgramPicture();
    icon_->setIcon(picture);
    icon_->setToolTip(QStringLiteral("Kestrova Stock Manager"));
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        if (showMenu_) showMenu_();
      }
    });
  }
  icon_->show();
}
