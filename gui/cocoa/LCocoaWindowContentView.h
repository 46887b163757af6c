#pragma once

#include "gui/cocoa/LCocoaViewBase.h"

class LBackgroundPainter;
class QPaintEvent;

// The content view of every window: the parent of its controls. It paints
// the window background (then the window's OnPaint) and enables or disables
// all its controls at once; controls that were disabled on their own stay
// disabled when the view is enabled again.
class LCocoaWindowContentView : public LCocoaViewBase {
 public:
  LCocoaWindowContentView(QWidget* parent, LWindow* pOwningWindow);

  void setContentEnabled(bool bEnable);
  bool isContentEnabled() const { return isEnabled(); }
  void setIsParentEmbeddedWindow(bool b) { bIsParentEmbeddedWindow = b; }
  // An opaque view fills its background; one that is not lets the view
  // behind it show (an embedded window over a painted background).
  void setOpaque(bool b);
  bool isOpaque() const { return bOpaque; }
  bool isParentEmbeddedWindow() const { return bIsParentEmbeddedWindow; }
  // The radio group that newly added radio buttons join.
  void setCurrentRadioButtonGroup(QWidget* group);
  QWidget* currentRadioButtonGroup() const { return pCurrentRadioButtonGroup; }
  // Binds the painter that paints the window background instead of the
  // plain window colour (null unbinds). The painter is not owned.
  void setBackgroundPainter(LBackgroundPainter* painter);
  LBackgroundPainter* backgroundPainter() const { return pBackgroundPainter; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  LBackgroundPainter* pBackgroundPainter = nullptr;
  bool bIsParentEmbeddedWindow = false;
  bool bOpaque = true;
  QPointer<QWidget> pCurrentRadioButtonGroup;
};
