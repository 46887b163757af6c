#include "gui/cocoa/LFrameOrigin.h"

#include <QEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long after a window is first shown the window manager's reports of its
// place are checked against the corner asked for; later moves are the
// person's own.
constexpr int kSettleMs = 1500;
// Requests at most, so as never to fight a window manager that places
// windows itself.
constexpr int kMaxRequests = 3;

// Watches one window (a child object of it) from the corner's request until
// the window manager has placed the framed window.
class LFrameOriginKeeper : public QObject {
 public:
  explicit LFrameOriginKeeper(QWidget* window) : QObject(window), pWindow(window) {
    setObjectName(Name());
    window->installEventFilter(this);
  }
  static QString Name() { return QStringLiteral("LFrameOriginKeeper"); }
  static LFrameOriginKeeper* Of(QWidget* window) {
    for (QObject* child : window->children()) {
      if (child->objectName() == Name()) return static_cast<LFrameOriginKeeper*>(child);
    }
    return new LFrameOriginKeeper(window);
  }

  void Request(const QPoint& origin) {
    // A second request for the same corner before the window manager framed
    // the window would be taken for the client area's corner.
    if (pWindow->frameGeometry().topLeft() != origin) Move(origin);
    ptOrigin = origin;
    iRequests = 0;
    bPending = !bExposed;
    WatchHandle();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == pWindow) {
      if (type == QEvent::Show) WatchHandle();
      if (type == QEvent::Hide) bExposed = false;
      if (type == QEvent::Move && bPending && pWindow->frameGeometry().topLeft() != ptOrigin) {
        if (event->spontaneous()) {
          // Where the window manager reports the framed window: a corner
          // other than the one asked for is asked for again.
          if (Framed()) RequestAgain();
        } else if (!bRequesting) {
          // The program put the window elsewhere since: that place stands.
          bPending = false;
        }
      }
    } else if (type == QEvent::Expose && watched == pWindow->windowHandle() && pWindow->windowHandle()->isExposed() &&
               !bExposed) {
      bExposed = true;
      if (bPending) {
        // What Qt knows of the frame may still lag behind; the window
        // manager's answers to the requests made while the window was being
        // shown arrive in the moment after.
        if (Framed() && pWindow->frameGeometry().topLeft() != ptOrigin) RequestAgain();
        QPointer<LFrameOriginKeeper> self(this);
        QTimer::singleShot(kSettleMs, this, [self] {
          if (self) self->bPending = false;
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool Framed() const {
    QWindow* handle = pWindow->windowHandle();
    return handle && !handle->frameMargins().isNull();
  }
  void WatchHandle() {
    QWindow* handle = pWindow->windowHandle();
    if (handle && handle != pWatched) {
      handle->installEventFilter(this);
      pWatched = handle;
    }
  }
  void RequestAgain() {
    if (iRequests >= kMaxRequests) {
      bPending = false;
      return;
    }
    ++iRequests;
    Move(ptOrigin);
  }
  void Move(const QPoint& origin) {
    bRequesting = true;
    pWindow->move(origin);
    bRequesting = false;
  }

  QWidget* pWindow;
  QPointer<QWindow> pWatched;
  QPoint ptOrigin;
  int iRequests = 0;
  bool bPending = false;
  bool bExposed = false;
  bool bRequesting = false;  // the move under way is this keeper's own
};

}  // namespace

void LMoveFrameTo(QWidget* window, const QPoint& origin) {
  if (!window || !window->isWindow()) return;
  LFrameOriginKeeper::Of(window)->Request(origin);
}
