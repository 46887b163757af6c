#pragma once

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "foundation/LTypes.h"

class LCocoaTooltipView;

// A hint balloon: a borderless floating window that takes no input and
// shows an LCocoaTooltipView. It is placed next to a control or at a screen
// point, choosing among eight placements around the anchor so that it stays
// on the main screen, and hides itself after 10 seconds, at any mouse click
// in the application and when its parent window stops being active.
// Coordinates are screen points with a top-left origin. Main thread only.
//
// Placements (the balloon relative to the anchor, and the side its arrow is
// drawn on): 0 below right (top-left arrow), 1 below centred (top), 2 below
// left (top-right), 3 above right (bottom-left), 4 above centred (bottom),
// 5 above left (bottom-right), 6 right, centred vertically (left), 7 left,
// centred vertically (right).
class LCocoaTooltipImpl : public QWidget {
 public:
  LCocoaTooltipImpl(const QString& text, bool bBubbleTip);
  ~LCocoaTooltipImpl() override;

  // Relayouts a balloon that already has a size.
  void setText(const QString& text);
  const QString& text() const { return szText; }
  // The window whose deactivation hides the balloon.
  void setParentWindow(QWidget* window);
  QWidget* parentWindow() const { return pParentWindow; }
  // Below, above, left of or right of the control, whichever fits first;
  // else centred on it with the first of placements 0-5 that fits.
  void moveToControl(QWidget* control);
  // At a screen point, keeping the placement when it fits, else the first of
  // placements 0-5 that does (0 when none does).
  void moveToPoint(const QPointF& point);
  // A point in the control's coordinates.
  void moveToPointAtControl(const QPointF& point, QWidget* control);
  void setTooltipPlace(i32 place) { iTooltipPlace = place; }
  i32 tooltipPlace() const { return iTooltipPlace; }
  static i32 getArrowSideFor(i32 place);
  // The rectangle moved by the offset of the current placement.
  QRectF offsetTooltipRect(const QRectF& rc) const;
  // Sized for the current placement and put at the anchor, the balloon lies
  // wholly inside the main screen.
  bool isTooltipFit() const;
  void updateTooltip();
  void resizeContent();
  // Only when the parent window exists and is visible.
  void showTip();
  void hideTip();
  bool isShown() const { return bIsShown; }
  void setMaxWidthPts(float w);
  void setFontSizePts(float size);
  void invalidateTimer();

  LCocoaTooltipView* tooltipView() const { return pTooltipView; }
  QPointF anchor() const { return ptAnchor; }
  QWidget* anchorControl() const { return hwndControl; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RemoveMouseMonitor();

  QString szText;
  LCocoaTooltipView* pTooltipView = nullptr;
  QPointer<QWidget> hwndControl;
  QPointer<QWidget> pParentWindow;
  QTimer timer;
  bool bMonitoring = false;
  bool bIsShown = false;
  bool bBubbletip = false;
  QPointF ptAnchor;
  i32 iTooltipPlace = 0;
};
