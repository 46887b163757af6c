// The window's balloon tip: shown at a control or a point of the window,
// hidden again when the hint no longer applies.
#include "gui/LWindow.h"

#include <QWidget>

#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/views/LQStringFromUTF8.h"

namespace {

// A window going away takes its balloon with it, so no balloon outlives the
// window it points into.
void ReleaseTipOfDestroyedWindow(QWidget* view, void* pContext) {
  LWindow* window = LWindowFromView(view);
  if (!window || !window->bubbleTip.tip) return;
  delete window->bubbleTip.tip;
  window->bubbleTip.tip = nullptr;
  window->bubbleTip.anchor = nullptr;
}

LCocoaTooltipImpl* EnsureTip(BubbleTip* tip) {
  if (!tip->tip) {
    static bool bObserving = false;
    if (!bObserving) {
      LAddWindowDestroyObserver(&ReleaseTipOfDestroyedWindow, nullptr);
      bObserving = true;
    }
    tip->tip = new LCocoaTooltipImpl(QString(), /*bBubbleTip=*/true);
  }
  return tip->tip;
}

}  // namespace

BubbleTip::~BubbleTip() {
  delete tip;
}

void LWindow::ShowBubbleTipAtControl(BubbleTip* tip, i32 id, const char* text) {
  if (!tip || !IsCreated()) return;
  HideBubbleTipKeepAnchor(tip);
  QWidget* control = FindControlById(pView, id);
  if (!control) return;
  tip->anchor = control;
  SetBubbleTipText(tip, text);
  ShowBubbleTip(tip);
}

void LWindow::SetBubbleTipText(BubbleTip* tip, const char* text) {
  if (!tip || !IsCreated()) return;
  LCocoaTooltipImpl* balloon = EnsureTip(tip);
  balloon->setParentWindow(pView->window());
  balloon->setText(LQStringFromUTF8(text));
}

void LWindow::ShowBubbleTip(BubbleTip* tip) {
  if (!tip || !tip->tip || !tip->anchor || !IsCreated()) return;
  tip->tip->setParentWindow(pView->window());
  if (!IsVisible()) {
    HideBubbleTip(tip);
    return;
  }
  tip->tip->moveToControl(tip->anchor);
  tip->tip->showTip();
}

void LWindow::ShowBubbleTipAtPoint(BubbleTip* tip, const char* text, i32 x, i32 y) {
  if (!tip || !IsCreated()) return;
  SetBubbleTipText(tip, text);
  if (!IsVisible()) {
    HideBubbleTip(tip);
    return;
  }
  const double scale = GetScale();
  const QPointF local(x / scale, y / scale);
  tip->tip->moveToPoint(QPointF(pView->mapToGlobal(local.toPoint())));
  tip->tip->showTip();
}

void LWindow::HideBubbleTip(BubbleTip* tip) {
  if (!tip) return;
  tip->anchor = nullptr;
  if (tip->tip) tip->tip->hideTip();
}

void LWindow::HideBubbleTipKeepAnchor(BubbleTip* tip) {
  if (tip && tip->tip) tip->tip->hideTip();
}
