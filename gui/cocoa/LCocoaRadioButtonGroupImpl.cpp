/*
 * Lays a container over its parent and masks it to the frames of its child widgets that are not
 * hidden. Child events of its own and filtered events of the children lead to UpdateMask, which
 * rebuilds the whole region; a parent resize only refits the geometry.
 */
#include "gui/cocoa/LCocoaRadioButtonGroupImpl.h"

#include <QChildEvent>
#include <QEvent>
#include <QRegion>

#include "gui/cocoa/LControlTag.h"

LCocoaRadioButtonGroupImpl::LCocoaRadioButtonGroupImpl(QWidget* parent) : QWidget(parent) {
  LSetSearchedById(this, true);
  setAttribute(Qt::WA_NoSystemBackground);
  if (parent) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
  UpdateMask();
}

bool LCocoaRadioButtonGroupImpl::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    // Filtering the child matters because a button that is moved, shown or hidden later sends the
    // group no child event.
    if (child->isWidgetType()) child->installEventFilter(this);
    UpdateMask();
  } else if (event->type() == QEvent::ChildRemoved) {
    UpdateMask();
  }
  return QWidget::event(event);
}

bool LCocoaRadioButtonGroupImpl::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == parent()) {
    if (type == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) UpdateMask();
  return false;
}

void LCocoaRadioButtonGroupImpl::UpdateMask() {
  QRegion region;
  for (QObject* child : children()) {
    auto* view = qobject_cast<QWidget*>(child);
    // A shown button is not isHidden even while an ancestor is hidden, so its frame stays in the
    // mask.
    if (view && !view->isHidden()) region += view->geometry();
  }
  // An empty mask would mean "no mask": keep a region outside the bounds.
  if (region.isEmpty()) region = QRegion(-2, -2, 1, 1);
  setMask(region);
}
