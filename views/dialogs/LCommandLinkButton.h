#pragma once

#include <QWidget>

#include <memory>

#include "foundation/LTypes.h"
#include "views/LGuiImage.h"

class LWindow;
class QPainter;

// A large flat button with an arrow, a title line and a smaller wrapped note
// under it; a click (press and release inside) posts its control id to its
// window as a command. Releasing outside after dragging out posts nothing.
// The painted object keeps the texts and the hover and pressed states; its
// view (LCocoaPaintedCommandLink) owns it and feeds it the mouse.
class LCommandLinkButton {
 public:
  LCommandLinkButton();

  // Takes title and note (each at most 259 bytes, '&' mnemonic marks
  // removed, "&&" kept as one '&') when the parent has a command link with
  // that id, and attaches to it; nothing otherwise.
  void Init(LWindow* parent, i32 id, const char* title, const char* note);
  // The size at which title and note fit, in device pixels; 0 x 0 while not
  // attached to a window.
  void GetIdealSize(i32* width, i32* height) const;

  void OnMouseEntered();
  void OnMouseLeft();
  void OnLeftDown();
  void OnLeftUp();
  // Paints the button over w x h device pixels.
  void Paint(QPainter* painter, i32 w, i32 h) const;

  bool bHover = false;
  bool bPressed = false;
  char szTitle[kLTextSize] = {};
  char szNote[kLTextSize] = {};

 private:
  struct Metrics;
  [[nodiscard]] Metrics Measure() const;
  void Redraw() const;

  LWindow* pParent = nullptr;
  QWidget* pView = nullptr;
  i32 iId = -1;
  LGuiCocoaImage arrow;
};

// The platform view of a command link: hosts its LCommandLinkButton and owns it.
class LCocoaPaintedCommandLink : public QWidget {
 public:
  LCocoaPaintedCommandLink(QWidget* parent, const QRect& frame);
  ~LCocoaPaintedCommandLink() override;

  LCommandLinkButton* cmdLinkBtn() const { return pCmdLinkBtn.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<LCommandLinkButton> pCmdLinkBtn;
};

// Adds a command link with tag id at (0, 0, 500, 30) to the window's view.
void LAddCommandLink(LWindow* window, i32 id, const char* title, const char* note);
// The ideal size of the command link with the id; 0 x 0 when there is none.
void LGetCommandLinkIdealSize(const LWindow* window, i32 id, i32* width, i32* height);
