#include "gui/cocoa/LFrameOrigin.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/cocoa/LServerClientOrigin.h"

namespace {

// The frame last seen on a framed window: what the next window's frame will
// most likely be.
QMargins gLastFrameMargins;

// The frame the window manager drew around window, asked of the platform;
// none before it is framed.
QMargins FrameMarginsOf(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (!handle || !handle->isVisible()) return {};
  const QMargins margins = handle->frameMargins();
  if (!margins.isNull()) gLastFrameMargins = margins;
  return margins;
}

// How long after a window is first shown the window manager's reports of its
// place are checked against the corner asked for; later moves are the
// person's own. At least this, and on a busy machine, where the window
// manager answers late, a few times as long as the window took to show.
constexpr int kSettleMs = 1500;
constexpr int kSettleShowings = 4;
// Requests at most, so as never to fight a window manager that places
// windows itself.
constexpr int kMaxRequests = 3;
// How often the frame is looked at while the window manager's answers are
// awaited: the thickness of its frame reaches the program without any event
// (the window's client area does not move), so a frame drawn after the
// window's last move is only seen by looking.
constexpr int kLookMs = 50;
// Looks in a row at a client size the X server shows otherwise before the
// size is asked for again.
constexpr int kSizeOffLooks = 5;

// Watches one window (a child object of it) from the corner's request until
// the window manager has placed the framed window.
class LFrameOriginKeeper : public QObject {
 public:
  explicit LFrameOriginKeeper(QWidget* window) : QObject(window), pWindow(window), szAsked(window->size()) {
    setObjectName(Name());
    window->installEventFilter(this);
  }
  static QString Name() { return QStringLiteral("LFrameOriginKeeper"); }
  static LFrameOriginKeeper* Existing(QWidget* window) {
    for (QObject* child : window->children()) {
      if (child->objectName() == Name()) return static_cast<LFrameOriginKeeper*>(child);
    }
    return nullptr;
  }
  static LFrameOriginKeeper* Of(QWidget* window) {
    LFrameOriginKeeper* keeper = Existing(window);
    return keeper ? keeper : new LFrameOriginKeeper(window);
  }

  // The corner the window is still being put at, while the window manager's
  // answers are awaited.
  bool Placing(QPoint* origin) const {
    if (!bPending) return false;
    *origin = ptOrigin;
    return true;
  }

  void Request(const QPoint& origin, bool bInside) {
    cornerFor = nullptr;
    bKeepInside = bInside;
    // A second request for the same corner before the window manager framed
    // the window would be taken for the client area's corner.
    if (LFrameGeometry(pWindow).topLeft() != origin) Move(origin);
    ptOrigin = origin;
    iRequests = 0;
    iSizeRequests = 0;
    bPending = !bExposed;
    if (bPending) sinceRequest.start();
    WatchHandle();
    if (bExposed && bKeepInside) KeepInside();
    if (bPending || bExposed) StartLooking();
  }

  // A corner that follows from the frame's size (a centred window): taken
  // now with the frame the window has, and again from the frame the window
  // manager drew once the window is framed.
  void RequestFor(const std::function<QPoint(const QSize&)>& corner) {
    Request(corner(LFrameGeometry(pWindow).size()), /*bInside=*/false);
    cornerFor = corner;
  }

  // The corner still waiting for the window manager stays the one asked
  // for (the frame it will draw is not known yet); otherwise the corner is
  // where the frame stands.
  void KeepOnScreen() {
    if (!bPending) {
      Request(LFrameGeometry(pWindow).topLeft(), /*bInside=*/true);
      return;
    }
    bKeepInside = true;
    if (bExposed) KeepInside();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == pWindow) {
      if (type == QEvent::Show) WatchHandle();
      if (type == QEvent::Hide) bExposed = false;
      // A band that comes with the content after the window showed (the
      // toolbar) grows it: the grown frame is kept inside as well.
      if (type == QEvent::Resize && bPending && bExposed && bKeepInside && !bRequesting && Framed()) KeepInside();
      if (type == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (!event->spontaneous()) {
          szAsked = size;
        } else if (bPending &&
                   (std::abs(size.width() - szAsked.width()) > 1 || std::abs(size.height() - szAsked.height()) > 1)) {
          // The window manager's answer to a request made before the
          // program last sized the window (a band that came with the
          // content grew it) carries the size the window had then: the
          // size asked for is asked for again, as the corner is. A point
          // less or more is the rounding of pixels at a scale with a
          // fraction, and stands.
          ResizeAgain();
        }
      }
      if (type == QEvent::Move && bPending && LFrameGeometry(pWindow).topLeft() != ptOrigin) {
        if (event->spontaneous()) {
          // Where the window manager reports the framed window: a corner
          // other than the one asked for is asked for again.
          if (Framed()) Check();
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
        if (Framed()) Check();
        StartLooking();
        QPointer<LFrameOriginKeeper> self(this);
        const qint64 showing = sinceRequest.isValid() ? sinceRequest.elapsed() : 0;
        const int settle = int(std::clamp<qint64>(showing * kSettleShowings, kSettleMs, 20 * kSettleMs));
        QTimer::singleShot(settle, this, [self] {
          if (self) self->Settled();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The frame as the window manager drew it, against the corner wanted: a
  // corner that follows from the frame's size is taken again from it, the
  // frame kept inside when asked, and a frame elsewhere asked for again.
  void Check() {
    if (!bPending || bRequesting) return;
    rcLastSeen = LFrameGeometry(pWindow);
    if (cornerFor) {
      const QPoint corner = cornerFor(LFrameGeometry(pWindow).size());
      if (corner != ptOrigin) {
        ptOrigin = corner;
        iRequests = 0;
        Move(corner);
        return;
      }
    }
    if (bKeepInside) KeepInside();
    if (LFrameGeometry(pWindow).topLeft() != ptOrigin) RequestAgain();
  }
  // Looks at the frame until the window manager has placed the window: a
  // frame that changed since it was last checked, with no event that told
  // of it, is checked. (One that stands still is waiting for the answer to
  // the last request, which comes with an event.)
  void StartLooking() {
    if (!bExposed || !bPending) return;
    if (!pLook) {
      pLook = new QTimer(this);
      pLook->setInterval(kLookMs);
      connect(pLook, &QTimer::timeout, this, [this] {
        if (!bPending || !bExposed) {
          pLook->stop();
          return;
        }
        if (Framed() && LFrameGeometry(pWindow) != rcLastSeen) Check();
        CheckServerSize();
      });
    }
    rcLastSeen = LFrameGeometry(pWindow);
    if (!pLook->isActive()) pLook->start();
  }
  // Qt takes a size it asked for as the window's own at once, and a window
  // manager still taking the window in may leave the request unanswered:
  // the window then stands a band shorter than it believes, its content
  // cut at the bottom, and no event comes to tell. A size the X server
  // shows otherwise through several looks is asked for again, a point
  // aside first, since a resize to the size the window believes it has
  // sends no request. (Answers still on their way make it ask once more
  // for the same size, which changes nothing.)
  void CheckServerSize() {
    QSize onServer;
    const QSize own = pWindow->size();
    if (!Framed() || bRequesting || !LServerClientSize(pWindow->windowHandle(), &onServer) ||
        (std::abs(onServer.width() - own.width()) <= 1 && std::abs(onServer.height() - own.height()) <= 1)) {
      iSizeOffLooks = 0;
      return;
    }
    if (++iSizeOffLooks < kSizeOffLooks) return;
    iSizeOffLooks = 0;
    if (iSizeRequests >= kMaxRequests || pWindow->isMaximized() || pWindow->isFullScreen()) return;
    ++iSizeRequests;
    bRequesting = true;
    pWindow->resize(own + QSize(0, 1));
    pWindow->resize(own);
    bRequesting = false;
  }
  void Settled() {
    bPending = false;
    cornerFor = nullptr;
    if (pLook) pLook->stop();
  }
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
  // Pulls the corner in so that the whole frame, as the window manager drew
  // it, lies on the screen's available area; a frame larger than the area
  // first makes the window smaller (as far as its minimum size allows, then
  // the top-left corner stays in view).
  void KeepInside() {
    QWindow* handle = pWindow->windowHandle();
    QScreen* screen = handle ? handle->screen() : pWindow->screen();
    if (!screen) return;
    // At a scale with a fraction (1.5 at 144 dpi) the frame the window
    // manager drew in pixels reaches us in whole points, each margin up to
    // half a point short: a point is kept spare at the far edges so that
    // the frame's last row of pixels is still on the screen.
    const qreal ratio = handle ? handle->devicePixelRatio() : 1;
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    const QMargins frame = FrameMarginsOf(pWindow) + QMargins(0, 0, spare, spare);
    const QRect area = screen->availableGeometry();
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize client = pWindow->size();
    const QSize fitted(std::min(client.width(), room.width()), std::min(client.height(), room.height()));
    if (fitted != client && fitted.width() > 0 && fitted.height() > 0) {
      bRequesting = true;
      pWindow->resize(fitted.expandedTo(pWindow->minimumSize()));
      bRequesting = false;
    }
    const QSize size = pWindow->size().grownBy(frame);
    const QPoint corner(std::max(area.left(), std::min(ptOrigin.x(), area.left() + area.width() - size.width())),
                        std::max(area.top(), std::min(ptOrigin.y(), area.top() + area.height() - size.height())));
    if (corner == ptOrigin) return;
    ptOrigin = corner;
    bPending = true;
    Move(corner);
  }
  void RequestAgain() {
    if (iRequests >= kMaxRequests) {
      Settled();
      return;
    }
    ++iRequests;
    Move(ptOrigin);
  }
  void ResizeAgain() {
    if (iSizeRequests >= kMaxRequests || pWindow->isMaximized() || pWindow->isFullScreen()) return;
    ++iSizeRequests;
    bRequesting = true;
    pWindow->resize(szAsked);
    bRequesting = false;
  }
  // The widget puts its client area at the corner asked for plus the frame
  // it last heard of, and hears of a frame the window manager drew only
  // with the window's next move or resize: until then that is no frame, and
  // a move to a corner the window's stale place already matches is no move
  // at all. The frame the platform has now is the one added.
  void Move(const QPoint& asked) {
    QPoint origin = asked;
    if (Framed() && pWindow->testAttribute(Qt::WA_WState_Created)) {
      const QMargins drawn = pWindow->windowHandle()->frameMargins();
      origin +=
          QPoint(drawn.left(), drawn.top()) - (pWindow->geometry().topLeft() - pWindow->frameGeometry().topLeft());
    }
    bRequesting = true;
    // A widget that takes its frame to stand at the corner already sends no
    // request at all, though its place is only the one it last asked for
    // and the window manager put the window elsewhere: a point aside first
    // makes the request for the corner go out. (A point off is the rounding
    // of pixels at a scale with a fraction, and stands.)
    const QPoint off = LFrameGeometry(pWindow).topLeft() - asked;
    if (Framed() && pWindow->frameGeometry().topLeft() == origin && (std::abs(off.x()) > 1 || std::abs(off.y()) > 1))
      pWindow->move(origin + QPoint(0, 1));
    pWindow->move(origin);
    bRequesting = false;
  }

  QWidget* pWindow;
  QPointer<QWindow> pWatched;
  QPoint ptOrigin;
  std::function<QPoint(const QSize&)> cornerFor;  // the corner for a frame's size, when it follows from it
  QTimer* pLook = nullptr;                        // looks at the frame while the answers are awaited
  QRect rcLastSeen;                               // the frame when last checked
  QSize szAsked;                                  // the size the program last gave the window
  QElapsedTimer sinceRequest;                     // from the request made before the window showed
  int iRequests = 0;
  int iSizeRequests = 0;
  int iSizeOffLooks = 0;  // looks in a row at a size the X server shows otherwise
  bool bKeepInside = false;
  bool bPending = false;
  bool bExposed = false;
  bool bRequesting = false;  // the move under way is this keeper's own
};

}  // namespace

void LMoveFrameTo(QWidget* window, const QPoint& origin, bool bKeepInside) {
  if (!window || !window->isWindow()) return;
  LFrameOriginKeeper::Of(window)->Request(origin, bKeepInside);
}

void LPlaceFrame(QWidget* window, const std::function<QPoint(const QSize& frame)>& corner) {
  if (!window || !window->isWindow() || !corner) return;
  LFrameOriginKeeper::Of(window)->RequestFor(corner);
}

void LKeepFrameOnScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  LFrameOriginKeeper::Of(window)->KeepOnScreen();
}

bool LPlacingFrameAt(QWidget* window, QPoint* origin) {
  if (!window || !window->isWindow()) return false;
  const LFrameOriginKeeper* keeper = LFrameOriginKeeper::Existing(window);
  return keeper && keeper->Placing(origin);
}

QRect LFrameGeometry(QWidget* window) {
  if (!window) return {};
  // The widget's own frame keeps the frame's thickness from its last move
  // or resize, and the window manager may draw the frame after both: once
  // the platform window has a frame, the frame is taken from it. Its place
  // is taken from the X server while the window manager holds the window:
  // the place the platform knows follows the manager's moves only once
  // their answers have come, and a window closed before then would store a
  // place a title bar from where it stood, and open there the next time.
  QWindow* handle = window->windowHandle();
  if (handle && handle->handle() && !handle->frameMargins().isNull()) {
    QRect frame = handle->frameGeometry();
    QPoint client;
    if (handle->isVisible() && LServerClientOrigin(handle, &client)) {
      const QMargins margins = handle->frameMargins();
      frame.moveTopLeft(client - QPoint(margins.left(), margins.top()));
    }
    return frame;
  }
  return window->frameGeometry();
}

QMargins LExpectedFrameMargins(QWidget* window) {
  if (window) {
    const QMargins own = FrameMarginsOf(window);
    if (!own.isNull()) return own;
  }
  return gLastFrameMargins;
}
