/*
 * Stores a control's id and search mark as dynamic properties, so a widget of any class can carry
 * them.
 */
#include "gui/cocoa/LControlTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kTagKey[] = "LTag";
constexpr char kSearchedKey[] = "LSearchedById";
}  // namespace

void LSetViewTag(QWidget* view, i64 tag) {
  if (view) view->setProperty(kTagKey, qlonglong(tag));
}

i64 LGetViewTag(const QWidget* view) {
  if (!view) return -1;
  const QVariant value = view->property(kTagKey);
  // An unset tag reads as -1, which keeps 0 usable as an id.
  return value.isValid() ? value.toLongLong() : -1;
}

void LSetSearchedById(QWidget* view, bool b) {
  if (view) view->setProperty(kSearchedKey, b);
}

bool LIsSearchedById(const QWidget* view) {
  return view && view->property(kSearchedKey).toBool();
}
