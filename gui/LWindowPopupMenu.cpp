// Pop-up menus shown by a window at a point, at the mouse or below a
// control.
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "gui/LPopupMenu.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaMenuImpl.h"

namespace {

constexpr int kScreenMargin = 10;  // points

}  // namespace

// Blocks until the menu is closed. A point that is not a screen point is taken in the coordinates
// of the control, or of the content view when there is none.
void LWindow::ShowPopupMenu(LPopupMenu* menu, LWindow* window, QWidget* control, bool bScreenPoint, i32 x, i32 y) {
  auto* popup = menu ? qobject_cast<QMenu*>(menu->Menu()) : nullptr;
  if (!popup || !window || !window->View() || !window->View()->window()) return;
  QWidget* target = control ? control : window->View();
  QPoint at(x, y);
  if (!bScreenPoint) at = target->mapToGlobal(at);
  const QSize size = popup->sizeHint();
  if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : target->screen()) {
    const QRect area = screen->geometry();
    // With an area from 0 to 1439 and a menu 200 wide, x = 1400 becomes 1439 - 10 - 200 = 1229.
    // The outer max is applied last, so a menu too wide for the screen starts at the left margin.
    at.setX(std::max(area.left() + kScreenMargin, std::min(at.x(), area.right() - kScreenMargin - size.width())));
    at.setY(std::max(area.top() + kScreenMargin, std::min(at.y(), area.bottom() - kScreenMargin - size.height())));
  }
  // While it shows, the items speak to this window.
  LCocoaMenuImpl::setCurrentPopupMenuWindow(window);
  (void)popup->exec(at);
  LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
}

void LWindow::PopupMenuAtMouse(LPopupMenu* menu, bool bAlignRight) {
  QPoint at = QCursor::pos();
  // Moving left by the menu's width puts its right edge at the mouse.
  if (bAlignRight && menu && menu->Menu()) at.rx() -= menu->Menu()->sizeHint().width();
  ShowPopupMenu(menu, this, nullptr, /*bScreenPoint=*/true, at.x(), at.y());
}

void LWindow::PopupMenuBelowItem(LPopupMenu* menu, i32 id) {
  QWidget* control = FindControlById(View(), id);
  if (!control) return;
  // The point (0, height) in the control's coordinates is its lower left corner.
  ShowPopupMenu(menu, this, control, /*bScreenPoint=*/false, 0, control->height());
}
