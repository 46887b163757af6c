/*
 * Builds a window's QToolBar from a table of item records and turns clicks on it into window
 * commands. setItems supplies the table, then createItems puts the bar into the platform window's
 * band and adds one widget per record that needs one. Items are found by walking the bar's
 * actions, so an item exists only while it is shown: hiding deletes it and showing makes it anew
 * from its record. The table is borrowed, and its records must outlive the item views that point
 * to them.
 */
#include "gui/frame/LCocoaToolbarImpl.h"

#include <QAction>
#include <QWidgetAction>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/frame/LCocoaToolbarItemImpl.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr char kFlexibleSpaceIdentifier[] = "NSToolbarFlexibleSpaceItem";
constexpr char kSeparatorIdentifier[] = "NSToolbarSeparatorItem";
constexpr char kIdentifierProperty[] = "LToolbarItemIdentifier";

// The view of a flexible space: it takes whatever width is left.
QWidget* MakeFlexibleSpace() {
  // Made without a parent; adding it to the toolbar gives it one.
  auto* space = new QWidget;
  space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  space->setProperty(kIdentifierProperty, QString::fromLatin1(kFlexibleSpaceIdentifier));
  return space;
}

bool WindowTakesClicks(LWindow* window) {
  return window && window->IsCreated();
}

}  // namespace

LCocoaToolbarImpl::LCocoaToolbarImpl(LWindow* window, const char* toolbarId)
    : pWindow(window), strToolbarId(toolbarId ? toolbarId : "") {
  tlbr = new QToolBar;
  tlbr->setObjectName(LQStringFromUTF8(strToolbarId.c_str()));
  tlbr->setMovable(false);
  tlbr->setFloatable(false);
  tlbr->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // No customising: the context menu that would offer it is turned off; a
  // window may ask for a right click's command instead.
  tlbr->setContextMenuPolicy(Qt::PreventContextMenu);
}

void LCocoaToolbarImpl::setRightClickCommand(i32 command) {
  if (!tlbr) return;
  // Drops the earlier handler first, otherwise each call would add one more and a right click
  // would send several commands.
  QObject::disconnect(tlbr, &QWidget::customContextMenuRequested, nullptr, nullptr);
  if (command <= 0) {
    tlbr->setContextMenuPolicy(Qt::PreventContextMenu);
    return;
  }
  tlbr->setContextMenuPolicy(Qt::CustomContextMenu);
  // The toolbar is the context object, so the connection ends with it. The destructor deletes the
  // toolbar, which keeps the captured this from being called too late.
  QObject::connect(tlbr, &QWidget::customContextMenuRequested, tlbr, [this, command](const QPoint&) {
    if (WindowTakesClicks(pWindow)) pWindow->SendCommand(u32(command));
  });
}

LCocoaToolbarImpl::~LCocoaToolbarImpl() {
  destroyToolbar();
}

std::string LCocoaToolbarImpl::getItemIdentifier(const LToolBar::Item& item) const {
  if (item.kind == kLToolBarFlexibleSpace) return kFlexibleSpaceIdentifier;
  if (item.kind == kLToolBarSeparator) return kSeparatorIdentifier;
  char suffix[kLTextSize];
  // Toolbar id "Main" with label "Add" and command 12 gives "Main_Add_12".
  LFormatToBuffer(suffix, sizeof(suffix), "_%s_%d", item.label.c_str(), item.command);
  return strToolbarId + suffix;
}

// Returns an item without a parent, which the caller must put into the toolbar. Flexible spaces
// give null as well as separators; createItems makes their view itself.
LCocoaToolbarItemImpl* LCocoaToolbarImpl::createItem(u64 index) {
  if (!pItems || index >= pItems->size()) return nullptr;
  const LToolBar::Item& record = *(*pItems)[index];
  if (record.kind == kLToolBarSeparator || record.kind == kLToolBarFlexibleSpace) return nullptr;
  auto* item = new LCocoaToolbarItemImpl(&record, getItemIdentifier(record),
                                         [this](LCocoaToolbarItemImpl* sender) { handleItemClick(sender); });
  item->setProperty(kIdentifierProperty, LQStringFromUTF8(item->identifier().c_str()));
  item->setIconID(record.iconId);
  item->setItemString(record.label.c_str());
  item->setToolTip(LQStringFromUTF8(record.tooltip.c_str()));
  item->setCommandID(record.command);
  return item;
}

void LCocoaToolbarImpl::insertAt(QWidget* view, int position) {
  const QList<QAction*> actions = tlbr->actions();
  // Positions count the toolbar's actions, flexible spaces included. One at or past the end
  // appends: position 2 in a bar of two actions adds a third.
  if (position < 0 || position >= actions.size()) {
    tlbr->addWidget(view);
    return;
  }
  tlbr->insertWidget(actions[position], view);
}

// Only appends, so filling the bar again needs resetItems first. Does nothing until the window is
// created and has a platform window.
void LCocoaToolbarImpl::createItems() {
  if (!pItems || !tlbr || !pWindow || !pWindow->IsCreated()) return;
  LCocoaWindowImpl* platform = pWindow->PlatformWindow();
  if (!platform) return;
  if (platform->toolbarView() != tlbr) platform->setToolbarView(tlbr);
  for (u64 i = 0; i < pItems->size(); ++i) {
    const LToolBar::Item& record = *(*pItems)[i];
    if (record.kind == kLToolBarSeparator) continue;
    QWidget* view = record.kind == kLToolBarFlexibleSpace ? MakeFlexibleSpace() : createItem(i);
    if (view) tlbr->addWidget(view);
  }
  // The band takes the height of the items just made.
  if (isVisible()) {
    platform->setToolbarVisible(false);
    platform->setToolbarVisible(true);
  }
}

void LCocoaToolbarImpl::resetItems() {
  if (!tlbr) return;
  // Reads the list afresh each round, because removing an action changes it.
  while (!tlbr->actions().isEmpty()) {
    QAction* action = tlbr->actions().first();
    tlbr->removeAction(action);
    delete action;  // a widget action deletes the item view it holds
  }
}

void LCocoaToolbarImpl::destroyToolbar() {
  if (!tlbr) return;
  resetItems();
  LCocoaWindowImpl* platform = pWindow ? pWindow->PlatformWindow() : nullptr;
  // Detaches the bar before deleting it, so that the platform window does not keep a pointer to a
  // dead widget. The delete sets the QPointer to null, which lets the destructor call this again
  // without harm.
  if (platform && platform->toolbarView() == tlbr) platform->setToolbarView(nullptr);
  delete tlbr.data();
}

void LCocoaToolbarImpl::showToolbar(bool bShow) {
  LCocoaWindowImpl* platform = pWindow ? pWindow->PlatformWindow() : nullptr;
  // Only the bar that sits in the band may switch it. The controls are laid out again afterwards
  // because the band changes the room they have.
  if (!platform || platform->toolbarView() != tlbr) return;
  platform->setToolbarVisible(bShow);
  if (pWindow->Manager()) pWindow->Manager()->relayoutControls();
}

bool LCocoaToolbarImpl::isVisible() const {
  LCocoaWindowImpl* platform = pWindow ? pWindow->PlatformWindow() : nullptr;
  return platform && platform->toolbarView() == tlbr && platform->isToolbarVisible();
}

std::vector<LCocoaToolbarItemImpl*> LCocoaToolbarImpl::currentItems() const {
  std::vector<LCocoaToolbarItemImpl*> found;
  if (!tlbr) return found;
  for (QAction* action : tlbr->actions()) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    if (!widgetAction) continue;
    // QToolBar wraps each added widget in a QWidgetAction. Flexible spaces are plain widgets and
    // fail this cast; it is a dynamic_cast because the item class has no Q_OBJECT macro, which
    // qobject_cast needs.
    if (auto* item = dynamic_cast<LCocoaToolbarItemImpl*>(widgetAction->defaultWidget())) found.push_back(item);
  }
  return found;
}

// Gives the first match in toolbar order, and null for a hidden item, since hiding deletes the
// view.
LCocoaToolbarItemImpl* LCocoaToolbarImpl::findItem(i32 command) const {
  for (LCocoaToolbarItemImpl* item : currentItems()) {
    if (item->commandID() == command) return item;
  }
  return nullptr;
}

void LCocoaToolbarImpl::enableItem(i32 command, bool bEnable) {
  if (LCocoaToolbarItemImpl* item = findItem(command)) item->setItemEnabled(bEnable);
}

void LCocoaToolbarImpl::showItem(i32 command, bool bVisible) {
  if (!tlbr || !pItems) return;
  LCocoaToolbarItemImpl* shown = findItem(command);
  if (!bVisible) {
    if (!shown) return;
    for (QAction* action : tlbr->actions()) {
      auto* widgetAction = qobject_cast<QWidgetAction*>(action);
      if (widgetAction && widgetAction->defaultWidget() == shown) {
        tlbr->removeAction(action);
        // Deleting the action deletes the item view too, so shown must not be used after this.
        delete action;
        break;
      }
    }
    return;
  }
  if (shown) return;
  // The item goes back where the table puts it: after the records before it
  // that take a place.
  int position = 0;
  for (u64 i = 0; i < pItems->size(); ++i) {
    const LToolBar::Item& record = *(*pItems)[i];
    if (record.command == command && record.kind != kLToolBarSeparator && record.kind != kLToolBarFlexibleSpace) {
      if (LCocoaToolbarItemImpl* item = createItem(i)) insertAt(item, position);
      return;
    }
    // createItems makes no widget for a separator, so counting one would put the item too far
    // right. With A, separator, space, B and all but B shown, B gets position 2.
    if (record.kind != kLToolBarSeparator) ++position;
  }
}

void LCocoaToolbarImpl::setDropDownCommand(i32 command, i32 dropDownCommand) {
  LCocoaToolbarItemImpl* item = findItem(command);
  if (!item) return;
  // The command is kept in the button, so the item must exist first. A plain item has a
  // QToolButton, fails the cast and is left alone.
  if (auto* button = dynamic_cast<LCocoaDropDownButton*>(item->button())) button->setDropDownCommand(dropDownCommand);
}

QRect LCocoaToolbarImpl::getDropDownItemBounds(i32 command) const {
  LCocoaToolbarItemImpl* item = findItem(command);
  if (!item || !pWindow || !pWindow->View()) return {};
  // Only x is taken from the item, measured from the left edge of its top-level widget; y and
  // height describe the band instead.
  const QPoint topLeft = item->mapTo(item->window(), QPoint(0, 0));
  LCocoaWindowImpl* platform = pWindow->PlatformWindow();
  const int band = platform ? std::max(0, platform->toolbarBandHeight()) : 0;
  return QRect(topLeft.x(), 0, item->width(), band);
}

void LCocoaToolbarImpl::handleItemClick(LCocoaToolbarItemImpl* sender) {
  if (!sender || !WindowTakesClicks(pWindow) || !sender->isItemEnabled()) return;
  // Toolbar buttons take no focus of their own, so it is moved here. A field being edited thus
  // gets its focus-out before the command runs.
  pWindow->View()->setFocus(Qt::OtherFocusReason);
  const i32 command = sender->clickCommand();
  // Skips the defaults: 0 for a drop-down without a command, -1 for an item without one.
  if (command > 0) pWindow->SendCommand(u32(command));
}
