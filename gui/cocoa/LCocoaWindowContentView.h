#pragma once

#include "gui/cocoa/LCocoaViewBase.h"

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
  bool isParentEmbeddedWindow() const { return bIsParentEmbeddedWindow; }
  // The radio group that newly added radio buttons join.
  void setCurrentRadioButtonGroup(QWidget* group);
  QWidget* currentRadioButtonGroup() const { return pCurrentRadioButtonGroup; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  bool bIsParentEmbeddedWindow = false;
  QPointer<QWidget> pCurrentRadioButtonGroup;
};
