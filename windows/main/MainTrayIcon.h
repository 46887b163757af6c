#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

// The program's icon in the desktop's system tray while its main window is
// hidden and it works on in the background ("Continue in Background", Close
// Window): a click on it, with either button, opens the background menu
// (open the window again, close to the tray, turn off). The icon goes as the
// window shows again. Where the desktop has no tray nothing is shown. Main
// thread only.
class MainTrayIcon : public QObject {
 public:
  // window: the main window's top-level widget; showMenu pops up the menu.
  MainTrayIcon(QWidget* window, std::function<void()> showMenu);
  ~MainTrayIcon() override;
  MainTrayIcon(const MainTrayIcon&) = delete;
  MainTrayIcon& operator=(const MainTrayIcon&) = delete;

  // The window was hidden to go on in the background: the icon shows (where
  // the desktop has a tray) until the window shows again.
  void WindowHidden();
  // The icon while it shows, else null.
  QSystemTrayIcon* Icon() const;

  // Tests: whether the desktop is taken to have a tray (null: ask Qt).
  static void SetTrayAvailableForTesting(const bool* pAvailable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> showMenu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};
