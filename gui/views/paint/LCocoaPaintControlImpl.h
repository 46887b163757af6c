#pragma once

#include "foundation/LTypes.h"
#include "gui/cocoa/LCocoaViewBase.h"

class LPaintControl;

// The view of a paint control: builds the paint of each dirty rectangle
// through its painted object (not owned), keeps the object's size in device
// pixels as its frame changes, and tells it when it is shown or hidden.
class LCocoaPaintControlImpl : public LCocoaViewBase {
 public:
  // frame in points of the parent view.
  LCocoaPaintControlImpl(QWidget* parent, const QRect& frame, i64 id, LWindow* window);
  ~LCocoaPaintControlImpl() override;

  LPaintControl* paintControl() const { return pPaintControl; }
  void setPaintControl(LPaintControl* control) { pPaintControl = control; }
  bool isEnabled() const { return bEnabled; }
  void setEnabled(bool bEnable);
  i64 tag() const;
  void setTag(i64 id);
  // The object's size from the frame (the scroll container's when the view
  // is one's document view); OnSize when the rounded size changed.
  void updatePaintControlSize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  LPaintControl* pPaintControl = nullptr;
  bool bEnabled = true;
};
