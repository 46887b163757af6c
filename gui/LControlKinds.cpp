/*
 * Keeps a list of registered kinds and passes each text or command request along it until one kind
 * answers. Kinds are asked in the order they were registered, so the earlier one wins when two
 * would accept the same control. It also holds the single factory for painted views.
 */
#include "gui/LControlKinds.h"

#include <algorithm>
#include <vector>

#include "gui/LGuiHooksInstalled.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LControlTag.h"

namespace {

std::vector<const LControlKind*>& Kinds() {
  // Built on first use, so a kind can register from another file's static initialiser whatever the
  // initialisation order.
  static std::vector<const LControlKind*> kinds;
  return kinds;
}

LPaintViewFactory gfnMakePaintView = nullptr;

}  // namespace

void LRegisterControlKind(const LControlKind* kind) {
  auto& kinds = Kinds();
  if (kind && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

void LUnregisterControlKind(const LControlKind* kind) {
  auto& kinds = Kinds();
  kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
}

bool LControlKindSetText(QWidget* control, const char* text) {
  if (!control) return false;
  for (const LControlKind* kind : Kinds()) {
    if (kind->fnSetText && kind->fnSetText(control, text ? text : "")) return true;
  }
  return false;
}

bool LControlKindGetText(QWidget* control, LStringLong* out) {
  if (!control || !out) return false;
  for (const LControlKind* kind : Kinds()) {
    if (kind->fnGetText && kind->fnGetText(control, out)) return true;
  }
  return false;
}

QWidget* LControlKindCommandTarget(QWidget* control) {
  if (!control) return nullptr;
  for (const LControlKind* kind : Kinds()) {
    if (!kind->fnCommandTarget) continue;
    if (QWidget* target = kind->fnCommandTarget(control)) return target;
  }
  return nullptr;
}

void LSetPaintViewFactory(LPaintViewFactory fnMake) {
  gfnMakePaintView = fnMake;
}

bool LIsPaintViewFactorySet() {
  return gfnMakePaintView != nullptr;
}

QWidget* LMakePaintView(QWidget* parent, LWindow* window, i32 id) {
  // The factory is handed the id and its view is returned as it is; only the plain fallback view
  // is tagged here.
  if (gfnMakePaintView) return gfnMakePaintView(parent, window, id);
  auto* view = new LCocoaViewBase(parent, window);
  LSetViewTag(view, id);
  return view;
}
