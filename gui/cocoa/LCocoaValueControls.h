#pragma once

#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>

#include <memory>

#include "foundation/LTypes.h"

class LCocoaTooltipImpl;

// The track bar: a slider with ten tick marks. Every value change sends the
// command of the slider-changed event kind, and the end of a drag (or click)
// the slider-mouse-down one; with showToolTip the value shows in a balloon at
// the knob while it is dragged. A disabled track bar ignores the mouse.
class LCocoaTrackBarImpl : public QSlider {
 public:
  // frame in points of the parent view.
  LCocoaTrackBarImpl(QWidget* parent, const QRect& frame);
  ~LCocoaTrackBarImpl() override;

  void setID(i32 id);
  void setShowToolTip(bool b) { bShowToolTip = b; }
  bool showToolTip() const { return bShowToolTip; }
  // The balloon of the value while dragged (null until first needed).
  LCocoaTooltipImpl* valueTooltip() const { return pValueTooltip.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void TrackBarChanged();
  void UpdateTooltip();

  std::unique_ptr<LCocoaTooltipImpl> pValueTooltip;
  bool bShowToolTip = false;
};

// A scroll bar of its own: moving it sends the command of the
// scroll-bar-changed event kind; it keeps a minimum, maximum and thumb size
// for its owner.
class LCocoaScrollBarImpl : public QScrollBar {
 public:
  LCocoaScrollBarImpl(QWidget* parent, const QRect& frame);

  void setID(i32 id);
  void setMinValue(i32 value) { iMinValue = value; }
  i32 minValue() const { return iMinValue; }
  void setMaxValue(i32 value) { iMaxValue = value; }
  i32 maxValue() const { return iMaxValue; }
  void setThumbSize(i32 value) { iThumbSize = value; }
  i32 thumbSize() const { return iThumbSize; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  i32 iMinValue = 0;
  i32 iMaxValue = 0;
  i32 iThumbSize = 0;
};

// The progress bar: a value of 0 to 100, or an animated bar of unknown
// progress while indeterminate.
class LCocoaProgressBarImpl : public QProgressBar {
 public:
  LCocoaProgressBarImpl(QWidget* parent, const QRect& frame);

  void setID(i32 id);
  void enableIndeterminate(bool b);
  bool isIndeterminate() const { return maximum() == 0; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
