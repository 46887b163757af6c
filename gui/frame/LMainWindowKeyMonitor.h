#pragma once

#include <QObject>

class LMainWindow;

// The application-wide key monitor of the main window: key presses and
// releases in the program's other windows reach the main window's key
// handler first, so its shortcuts (Ctrl+N, Ctrl+Q, ...) work while another
// window is in front. A key the handler uses goes no further. Keys pass
// untouched while a window runs modally, and plain typing into a text field
// stays with the field. Installed on the application for as long as it
// lives, a child object of the main window's platform window (it goes with
// it); main thread only.
class LMainWindowKeyMonitor : public QObject {
 public:
  LMainWindowKeyMonitor(LMainWindow* window, QObject* parent);
  ~LMainWindowKeyMonitor() override;
  LMainWindowKeyMonitor(const LMainWindowKeyMonitor&) = delete;
  LMainWindowKeyMonitor& operator=(const LMainWindowKeyMonitor&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LMainWindow* pWindow;
};
