/*
 * Builds and changes menus whose actions carry their command id, title and shortcut text as
 * properties, so no separate item table has to be kept in step. Searches through findItems and
 * findFirstItem go down into submenus, while indexes count the entries of one menu, separators
 * included. A chosen item runs handleItemClick, which sends the command to the current pop-up
 * window or else to the window found by climbing from the item's menu to the nearest LMenuOwner.
 * Outside a pop-up, bindMenu must therefore have run on that menu or on one that holds it.
 */
#include "gui/cocoa/LCocoaMenuImpl.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "foundation/LTextRoutines.h"
#include "gui/LAppModal.h"
#include "gui/LMenuText.h"
#include "gui/LShortcuts.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

namespace {

// Property names on each QAction. The title is kept apart from the action's text, which also holds
// doubled ampersands and the shortcut, so titles are read back from the property.
constexpr char kCommandKey[] = "LMenuCommand";
constexpr char kTitleKey[] = "LMenuTitle";
constexpr char kShortcutKey[] = "LMenuShortcut";

// While set, it takes precedence over the bound window for every chosen item. It is a plain
// pointer, so it must be set back to null before that window goes away.
LWindow* gCurrentPopupWindow = nullptr;

// Binds a menu to the content view of its window: the view goes with the
// window, and the window is found again through it.
class LMenuOwner : public QObject {
 public:
  // As a child of the menu, the record is deleted together with it. The object name is what Of
  // searches for.
  LMenuOwner(QObject* menu, QWidget* view) : QObject(menu), pView(view) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("LMenuOwner"); }
  // The owner record among the menu's own children; null when none.
  static LMenuOwner* Of(const QObject* menu) {
    // The class has no Qt meta-object of its own, so a child is recognised by its name and then
    // confirmed by dynamic_cast.
    for (QObject* child : menu->children()) {
      if (child->objectName() == Name()) {
        if (auto* owner = dynamic_cast<LMenuOwner*>(child)) return owner;
      }
    }
    return nullptr;
  }
  // Turns null when the view is destroyed, so a menu that outlives its window leads to no window
  // instead of a dangling one.
  QPointer<QWidget> pView;
};

QString TitleOf(const char* title) {
  char plain[kLTextSize];
  LMenuTitleFromText(plain, title);
  return LQStringFromUTF8(plain);
}

// What the item shows: the title with "&" kept as itself, and the shortcut
// after a tab (the menu shows it in its own column).
void ShowTitle(QAction* item) {
  // Qt takes a single "&" as the mark of an access key, so it is doubled for display: the title "A
  // & B" with the shortcut text "Ctrl+S" becomes "A && B", a tab and "Ctrl+S".
  QString text = item->property(kTitleKey).toString();
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  const QString shortcut = item->property(kShortcutKey).toString();
  if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut;
  item->setText(text);
}

void SetTitle(QAction* item, const QString& title) {
  item->setProperty(kTitleKey, title);
  ShowTitle(item);
}

// Walks depth first and appends to items. With bFirstOnly the list must come in empty, since
// anything in it counts as the match and ends the walk.
void CollectItems(QWidget* menu, i32 command, std::vector<QAction*>* items, bool bFirstOnly) {
  // -1 is what separators and submenu holders read as, so searching for it would match all of
  // those.
  if (!menu || command == -1) return;
  for (QAction* item : menu->actions()) {
    if (bFirstOnly && !items->empty()) return;
    if (LCocoaMenuImpl::itemCommand(item) == command) items->push_back(item);
    if (item->menu()) CollectItems(item->menu(), command, items, bFirstOnly);
  }
}

// The menu that directly holds the item.
QWidget* HolderOf(QWidget* menu, QAction* item) {
  // A null item is found nowhere and gives null, so callers may pass the result of findFirstItem
  // before checking it.
  if (!menu) return nullptr;
  if (menu->actions().contains(item)) return menu;
  for (QAction* entry : menu->actions()) {
    if (QWidget* holder = entry->menu() ? HolderOf(entry->menu(), item) : nullptr) return holder;
  }
  return nullptr;
}

// An index outside the entries appends, because insertAction puts the item last when there is no
// action to go before. In a menu of 3, index 1 makes it the second entry; 3 or -1 puts it at the
// end.
void InsertAt(QWidget* menu, i32 index, QAction* item) {
  const QList<QAction*> items = menu->actions();
  QAction* before = index >= 0 && index < items.size() ? items[index] : nullptr;
  menu->insertAction(before, item);
}

}  // namespace

namespace LCocoaMenuImpl {

QMenu* createMenu(const char* title) {
  auto* menu = new QMenu(TitleOf(title));
  return menu;
}

void bindMenu(QWidget* menu, LWindow* window) {
  if (!menu) return;
  // The old record goes first, so a menu has at most one owner. A null window just unbinds.
  delete LMenuOwner::Of(menu);
  if (window) new LMenuOwner(menu, window->View());
}

// The nearest record decides: if its view is gone the answer is null, even when a menu further up
// has a live owner. The climb relies on submenus being children of the menu that holds them. A
// menu bar is still looked at, but nothing above it.
LWindow* boundWindow(const QWidget* menu) {
  for (const QWidget* m = menu; m; m = m->parentWidget()) {
    if (const LMenuOwner* owner = LMenuOwner::Of(m)) return owner->pView ? LWindowFromView(owner->pView) : nullptr;
    if (!qobject_cast<const QMenu*>(m)) break;
  }
  return nullptr;
}

// The item is only created here; the caller must add it to the menu. Negative commands are stored
// as -1 and stay unconnected, so choosing such an item sends nothing.
QAction* createItem(QWidget* menu, i32 command, const char* title) {
  auto* item = new QAction(menu);
  item->setProperty(kCommandKey, command < 0 ? -1 : command);
  SetTitle(item, TitleOf(title));
  item->setEnabled(true);
  if (command >= 0) QObject::connect(item, &QAction::triggered, item, [item] { handleItemClick(item); });
  return item;
}

// A null item and an action without the property, such as a separator, both give -1.
i32 itemCommand(const QAction* item) {
  const QVariant value = item ? item->property(kCommandKey) : QVariant();
  return value.isValid() ? value.toInt() : -1;
}

// Appends to the list without clearing it, so results of several searches can be gathered.
void findItems(QWidget* menu, i32 command, std::vector<QAction*>* items) {
  if (items) CollectItems(menu, command, items, /*bFirstOnly=*/false);
}

QAction* findFirstItem(QWidget* menu, i32 command) {
  std::vector<QAction*> items;
  CollectItems(menu, command, &items, /*bFirstOnly=*/true);
  return items.empty() ? nullptr : items.front();
}

QAction* addSubmenu(QWidget* menu, const char* title, QMenu* submenu) {
  if (!menu || !submenu) return nullptr;
  QAction* holder = createItem(menu, -1, title);
  // The submenu belongs to the menu that holds it from now on.
  submenu->setParent(menu, submenu->windowFlags());
  holder->setMenu(submenu);
  menu->addAction(holder);
  // Added while a modal run has the main menu disabled, it is disabled too.
  if (LGetAppModalCount() > 0 && !qobject_cast<QMenu*>(menu)) holder->setEnabled(false);
  return holder;
}

// The item keeps its command id, so it can still be found and changed by it afterwards.
QAction* addSubmenuToCommand(QWidget* menu, i32 command, QMenu* submenu) {
  QAction* item = findFirstItem(menu, command);
  if (!item || !submenu) return nullptr;
  submenu->setTitle(item->property(kTitleKey).toString());
  // The window flags are passed along because setParent with a parent alone clears them, and the
  // submenu would stop being a pop-up. The parent is the menu that directly holds the item, which
  // is the path boundWindow climbs.
  submenu->setParent(HolderOf(menu, item), submenu->windowFlags());
  item->setMenu(submenu);
  return item;
}

// Looks at the top level only and deletes the entry, not the submenu, which lives on as a child of
// its former menu.
void removeSubmenu(QWidget* menu, QMenu* submenu) {
  if (!menu || !submenu) return;
  for (QAction* item : menu->actions()) {
    if (item->menu() != submenu) continue;
    menu->removeAction(item);
    delete item;
    return;
  }
}

QAction* addItem(QWidget* menu, i32 command, const char* title) {
  if (!menu) return nullptr;
  QAction* item = createItem(menu, command, title);
  menu->addAction(item);
  return item;
}

QAction* addItemWithShortcut(QWidget* menu, i32 command, const char* title, LKey key) {
  QAction* item = addItem(menu, command, title);
  // Goes by command, so other items of this menu with the same command show the key too.
  if (item) setItemShortcut(menu, command, key);
  return item;
}

QAction* insertItemAtIndex(QWidget* menu, i32 command, i32 index, const char* title) {
  if (!menu) return nullptr;
  QAction* item = createItem(menu, command, title);
  InsertAt(menu, index, item);
  return item;
}

// The new item lands in the same submenu as the found one. The result is that existing item, not
// the new one; null means nothing was inserted.
QAction* insertItemBeforeCommand(QWidget* menu, i32 command, i32 otherCommand, const char* title) {
  QAction* other = findFirstItem(menu, otherCommand);
  QWidget* holder = HolderOf(menu, other);
  if (!other || !holder) return nullptr;
  holder->insertAction(other, createItem(holder, command, title));
  return other;
}

QAction* insertItemAfterCommand(QWidget* menu, i32 command, i32 otherCommand, const char* title) {
  QAction* other = findFirstItem(menu, otherCommand);
  QWidget* holder = HolderOf(menu, other);
  if (!other || !holder) return nullptr;
  // For the last of 3 entries the index is 2 + 1 = 3, which InsertAt treats as append.
  InsertAt(holder, i32(holder->actions().indexOf(other)) + 1, createItem(holder, command, title));
  return other;
}

bool removeItem(QWidget* menu, i32 command) {
  std::vector<QAction*> items;
  // Collected before deleting, since removal changes the lists being searched. When an outer match
  // held a submenu with further matches, HolderOf no longer finds those, but they are deleted all
  // the same.
  findItems(menu, command, &items);
  for (QAction* item : items) {
    if (QWidget* holder = HolderOf(menu, item)) holder->removeAction(item);
    delete item;
  }
  return !items.empty();
}

// A separator is an action without a command: it takes up an index and counts in getItemCount, but
// no search by command finds it.
void addSeparator(QWidget* menu) {
  if (!menu) return;
  auto* line = new QAction(menu);
  line->setSeparator(true);
  menu->addAction(line);
}

void insertSeparatorAtIndex(QWidget* menu, i32 index) {
  if (!menu) return;
  auto* line = new QAction(menu);
  line->setSeparator(true);
  InsertAt(menu, index, line);
}

void insertSeparatorBeforeCommand(QWidget* menu, i32 command) {
  QAction* other = findFirstItem(menu, command);
  QWidget* holder = HolderOf(menu, other);
  if (!other || !holder) return;
  auto* line = new QAction(holder);
  line->setSeparator(true);
  holder->insertAction(other, line);
}

u64 getItemCount(const QWidget* menu) {
  return menu ? u64(menu->actions().size()) : 0;
}

void clearMenu(QWidget* menu) {
  if (!menu) return;
  // actions() returns a copy, so removing entries during the loop is fine. Actions with another
  // parent are only detached and stay with their owner.
  for (QAction* item : menu->actions()) {
    menu->removeAction(item);
    if (item->parent() == menu) delete item;
  }
}

void setItemTitle(QWidget* menu, i32 command, const char* title) {
  std::vector<QAction*> items;
  findItems(menu, command, &items);
  for (QAction* item : items) SetTitle(item, TitleOf(title));
}

bool getItemTitle(QWidget* menu, i32 command, char* out) {
  // Emptied first, so every failing path leaves "". getItemTitleAtIndex does the same.
  out[0] = 0;
  QAction* item = findFirstItem(menu, command);
  if (!item) return false;
  LStrCopyN(out, item->property(kTitleKey).toString().toUtf8().constData(), kLTextSize);
  return true;
}

bool getItemTitleAtIndex(QWidget* menu, i32 index, char* out) {
  out[0] = 0;
  if (!menu || index < 0 || index >= i32(menu->actions().size())) return false;
  LStrCopyN(out, menu->actions()[index]->property(kTitleKey).toString().toUtf8().constData(), kLTextSize);
  return true;
}

void setItemToolTip(QWidget* menu, i32 command, const char* text) {
  std::vector<QAction*> items;
  findItems(menu, command, &items);
  for (QAction* item : items) item->setToolTip(LQStringFromUTF8(text));
}

// The text is stored beside the title and ShowTitle joins the two, so a later setItemTitle keeps
// the shortcut.
void setItemShortcut(QWidget* menu, i32 command, LKey key) {
  char text[kLTextSize];
  LMakeShortcutTextBuf(&key, text);
  std::vector<QAction*> items;
  findItems(menu, command, &items);
  for (QAction* item : items) {
    item->setProperty(kShortcutKey, QString::fromUtf8(text));
    ShowTitle(item);
  }
}

// Changes all matching items, while isItemEnabled answers for the first match only.
void enableItem(QWidget* menu, i32 command, bool bEnable) {
  std::vector<QAction*> items;
  findItems(menu, command, &items);
  for (QAction* item : items) item->setEnabled(bEnable);
}

bool isItemEnabled(QWidget* menu, i32 command) {
  QAction* item = findFirstItem(menu, command);
  return item && item->isEnabled();
}

void enableItems(QWidget* menu, bool bEnable) {
  if (!menu) return;
  for (QAction* item : menu->actions()) item->setEnabled(bEnable);
}

void showItem(QWidget* menu, i32 command, bool bVisible) {
  std::vector<QAction*> items;
  findItems(menu, command, &items);
  for (QAction* item : items) item->setVisible(bVisible);
}

void checkItem(QWidget* menu, i32 command, bool bCheck) {
  QAction* item = findFirstItem(menu, command);
  if (!item) return;
  // An action shows a mark only when it is checkable. From then on Qt also flips the mark itself
  // each time the item is chosen.
  item->setCheckable(true);
  item->setChecked(bCheck);
}

bool isItemChecked(QWidget* menu, i32 command) {
  QAction* item = findFirstItem(menu, command);
  return item && item->isChecked();
}

QMenu* getSubmenuAtIndex(QWidget* menu, i32 index) {
  if (!menu || index < 0 || index >= i32(menu->actions().size())) return nullptr;
  return menu->actions()[index]->menu();
}

// Searches only the top level. The result counts separators, so it fits getSubmenuAtIndex and
// insertItemAtIndex.
i32 getSubmenuIndex(QWidget* menu, i32 command) {
  if (!menu || command == -1) return -1;
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (itemCommand(items[i]) == command) return i32(i);
  }
  return -1;
}

QMenu* getSubmenuByTitle(QWidget* menu, const char* title) {
  if (!menu) return nullptr;
  // The wanted title passes the same rule as the stored ones, so "&File" finds the submenu shown
  // as "File".
  const QString wanted = TitleOf(title);
  for (QAction* item : menu->actions()) {
    if (item->menu() && item->property(kTitleKey).toString() == wanted) return item->menu();
  }
  return nullptr;
}

void handleItemClick(QAction* item) {
  LWindow* window = gCurrentPopupWindow;
  // createItem made the menu the item's parent, so the search for the owner starts there.
  if (!window) window = boundWindow(qobject_cast<QWidget*>(item->parent()));
  if (!window || !window->IsCreated()) return;
  // A value being typed is stored before the command acts on it.
  if (LWindow::IsEditableTextFocused()) LWindowSpecific::LoseEditControlFocus(window->View());
  // The cast loses nothing for clicks: createItem connects only items whose command is 0 or more.
  window->SendCommand(u32(itemCommand(item)));
}

void setCurrentPopupMenuWindow(LWindow* window) {
  gCurrentPopupWindow = window;
}

LWindow* currentPopupMenuWindow() {
  return gCurrentPopupWindow;
}

}  // namespace LCocoaMenuImpl
