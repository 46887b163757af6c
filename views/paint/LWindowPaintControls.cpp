/*
 * Creates the views that painted objects later attach to by id. A request without scrollers gives
 * one view carrying the id, while a scrolling one gives a container with the id and a paint view
 * as its document. The factory is registered before any view is built here.
 */
#include "views/paint/LWindowPaintControls.h"

#include "gui/LControlKinds.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "views/paint/LCocoaPaintControlImpl.h"

namespace {

QWidget* MakePaintView(QWidget* parent, LWindow* window, i32 id) {
  return new LCocoaPaintControlImpl(parent, QRect(0, 0, 1, 1), id, window);
}

}  // namespace

void LInstallPaintViewFactory() {
  LSetPaintViewFactory(MakePaintView);
}

QWidget* LWindowAddPaintControl(LWindow* window, i32 id, i32 x, i32 y, i32 w, i32 h, const LPaintControlFlags* flags) {
  if (!window || !window->View()) return nullptr;
  LInstallPaintViewFactory();
  const QRect frame = LControlFrame(window, x, y, w, h);
  const bool bScrolls = flags && (flags->hScroll || flags->vScroll);
  if (!bScrolls) {
    auto* view = new LCocoaPaintControlImpl(window->View(), frame, id, window);
    // Set before the view is shown, so its first paint can already go through the layer.
    if (flags && flags->layerBacked) view->setWantsLayer(true);
    LShowAddedControl(view);
    return view;
  }
  auto* scroll = new LCustomCocoaScrollView(window->View(), frame, id);
  // flags cannot be null here, since bScrolls is true only when it was given.
  scroll->setHorizontalScrollBarPolicy(flags->hScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(flags->vScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The document's id is -1 because the container carries the real one; LPaintControl::Attach
  // finds the container and steps through to this view.
  auto* view = new LCocoaPaintControlImpl(nullptr, QRect(QPoint(0, 0), frame.size()), -1, window);
  scroll->setSubView(view);
  LShowAddedControl(scroll);
  return scroll;
}
