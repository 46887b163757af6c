// The window's balloon tip: shown at a control or a point of the window,
// hidden again when the hint no longer applies.
#include "gui/LWindowControls.h"

#include <QWidget>

#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "views/LQStringFromUTF8.h"

namespace {

// The balloon is made on first use and then kept, so later texts reuse the same one.
LCocoaTooltipImpl* EnsureTip(BubbleTip* tip) {
  if (!tip->tip) tip->tip = std::make_unique<LCocoaTooltipImpl>(QString(), /*bBubbleTip=*/true);
  return tip->tip.get();
}

}  // namespace

BubbleTip::BubbleTip() = default;
BubbleTip::~BubbleTip() = default;

void LWindowControls::ReleaseBubbleTip() {
  bubbleTip.tip.reset();
  bubbleTip.anchor = nullptr;
}

void LWindowControls::ShowBubbleTipAtControl(BubbleTip* tip, i32 id, const char* text) {
  if (!tip || !IsCreated()) return;
  // Hidden before the lookup, so an unknown id leaves no old balloon on show.
  HideBubbleTipKeepAnchor(tip);
  QWidget* control = FindControlById(View(), id);
  if (!control) return;
  tip->anchor = control;
  SetBubbleTipText(tip, text);
  ShowBubbleTip(tip);
}

void LWindowControls::SetBubbleTipText(BubbleTip* tip, const char* text) {
  if (!tip || !IsCreated()) return;
  LCocoaTooltipImpl* balloon = EnsureTip(tip);
  balloon->setParentWindow(View()->window());
  balloon->setText(LQStringFromUTF8(text));
}

// Needs a balloon, which SetBubbleTipText makes, and an anchor; with either lacking it does
// nothing.
void LWindowControls::ShowBubbleTip(BubbleTip* tip) {
  if (!tip || !tip->tip || !tip->anchor || !IsCreated()) return;
  tip->tip->setParentWindow(View()->window());
  if (!IsVisible()) {
    // This also drops the anchor, so the tip does not come up by itself later: a control must be
    // named again.
    HideBubbleTip(tip);
    return;
  }
  tip->tip->moveToControl(tip->anchor);
  tip->tip->showTip();
}

void LWindowControls::ShowBubbleTipAtPoint(BubbleTip* tip, const char* text, i32 x, i32 y) {
  if (!tip || !IsCreated()) return;
  SetBubbleTipText(tip, text);
  if (!IsVisible()) {
    HideBubbleTip(tip);
    return;
  }
  // x and y are divided by the scale to get view coordinates: at scale 2, (100, 50) becomes (50,
  // 25). The balloon exists here because SetBubbleTipText has just made sure of it.
  const double scale = GetScale();
  const QPointF local(x / scale, y / scale);
  tip->tip->moveToPoint(QPointF(View()->mapToGlobal(local.toPoint())));
  tip->tip->showTip();
}

void LWindowControls::HideBubbleTip(BubbleTip* tip) {
  if (!tip) return;
  tip->anchor = nullptr;
  if (tip->tip) tip->tip->hideTip();
}

// The anchor stays, so ShowBubbleTip can bring the balloon back at the same control.
void LWindowControls::HideBubbleTipKeepAnchor(BubbleTip* tip) {
  if (tip && tip->tip) tip->tip->hideTip();
}
