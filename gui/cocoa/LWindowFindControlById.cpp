// Looking up a control by its id (the view's tag).
#include "gui/LWindow.h"

#include <QVariant>
#include <QWidget>

#include "gui/cocoa/LControlTag.h"

// Searches the parent's direct children and, for those LIsSearchedById accepts, one level further
// down. The first match in child order wins, and a null parent or unknown id gives null.
QWidget* LWindow::FindControlById(QWidget* parent, i32 id) {
  if (!parent) return nullptr;
  for (QObject* child : parent->children()) {
    auto* view = qobject_cast<QWidget*>(child);
    if (!view) continue;
    if (LGetViewTag(view) == id) return view;
    if (!LIsSearchedById(view)) continue;
    for (QObject* inner : view->children()) {
      auto* innerView = qobject_cast<QWidget*>(inner);
      if (innerView && LGetViewTag(innerView) == id) return innerView;
    }
  }
  return nullptr;
}
