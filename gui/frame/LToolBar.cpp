/*
 * Turns static tables of records into a window's toolbar and remembers its state by name. The
 * create methods all run through CreateWithTail, which copies the table and a tail into items,
 * hands them to the platform toolbar in impl and applies the stored preferences. SetName has to
 * come first, since both the platform identity and the preference keys come from it. The
 * operations on single items pass straight to impl and do nothing until it exists.
 */
#include "gui/frame/LToolBar.h"

#include <QRect>
#include <QUuid>

#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LCommandIds.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/LWindow.h"
#include "gui/frame/LCocoaToolbarImpl.h"

namespace {

constexpr char kSignatureSection[] = "ToolBar";
constexpr char kStateSection[] = "ToolBarState";
constexpr u32 kCmdSuite = 98;

// Command-Shift-/ opens the manual from every toolbar.
const LKeyToCommandMap kHelpTailMap[] = {{{0x3002F, false}, kLCmdHelp}};

const LToolBar::ToolBarItem kHelpTail[] = {
    {kLToolBarFlexibleSpace, 0, 0, nullptr, nullptr, nullptr},
    {kLToolBarButton, i32(kLCmdHelp), 303, "Help", "Help", "Display the manual"},
};

const LToolBar::ToolBarItem kMainTail[] = {
    {kLToolBarFlexibleSpace, 0, 0, nullptr, nullptr, nullptr},
    {kLToolBarDropDown, i32(kLCmdShareDropDown), 325, "Share", "Share", "Share Kestrova"},
    {kLToolBarButton, i32(kCmdSuite), 309, "Orrindale Suite", "Orrindale Suite",
     "Browse the other products that Orrindale produces"},
    {kLToolBarButton, i32(kLCmdHelp), 303, "Help", "Help", "Display the manual"},
};

const LMenuTableRow kShareMenu[] = {
    {i32(kLCmdLikeMakerFacebook), "Like Orrindale Software on Facebook", 322},
    {i32(kLCmdShareFacebook), "Share Kestrova on Facebook", 321},
    {i32(kLCmdShareTwitter), "Share Kestrova on Twitter", 323},
    {i32(kLCmdShareLinkedIn), "Share Kestrova on LinkedIn", 324},
};

// The first match wins, so a command with two shortcuts shows the earlier one in its tooltip. A
// null map finds nothing.
const LKeyToCommandMap* FindCommand(const LKeyToCommandMap* map, u64 count, i32 command) {
  for (u64 i = 0; map && i < count; ++i) {
    if (i32(map[i].command) == command) return &map[i];
  }
  return nullptr;
}

}  // namespace

LToolBar::LToolBar() = default;

// impl holds a pointer to items, so it goes first, while the list still exists.
LToolBar::~LToolBar() {
  impl.reset();
  dropDownMenu.reset();
}

void LToolBar::SetName(const char* name) {
  LFormatToBuffer(szName, sizeof(szName), "%s", name ? name : "");
  // Each call makes a new identity: two windows using the same name share their preferences but
  // not their platform id.
  const QByteArray unique = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  LFormatToBuffer(szToolbarId, sizeof(szToolbarId), "com.orrindalesoftware.kestrova.%s_%s", szName, unique.constData());
}

// Appends to the items already there, which is how the tail follows the caller's table. The texts
// are copied, so the table need not outlive the call, and each item is allocated on its own, so
// its address holds while the list grows.
void LToolBar::AddItems(const ToolBarItem* table, u64 count, const LKeyToCommandMap* map, u64 mapCount) {
  for (u64 i = 0; table && i < count; ++i) {
    auto copy = std::make_unique<Item>();
    copy->kind = table[i].kind;
    copy->command = table[i].command;
    copy->iconId = table[i].iconId;
    // Remembers that a name was given at all; Signature passes over records with a null name.
    copy->hasName = table[i].name != nullptr;
    if (table[i].name) copy->name = table[i].name;
    if (table[i].label) copy->label = table[i].label;
    if (table[i].tooltip) copy->tooltip = table[i].tooltip;
    // Only an item with a tooltip gets its shortcut, in brackets after the text. An item whose
    // command is not in the map keeps its tooltip unchanged.
    if (!copy->tooltip.empty()) {
      if (const LKeyToCommandMap* entry = FindCommand(map, mapCount, copy->command)) {
        char keyText[kLTextSize];
        LMakeShortcutTextBuf(&entry->key, keyText);
        if (keyText[0]) {
          char tip[kLTextSize];
          LFormatToBuffer(tip, sizeof(tip), "%s (%s)", copy->tooltip.c_str(), keyText);
          copy->tooltip = tip;
        }
      }
    }
    items.push_back(std::move(copy));
  }
  if (impl) impl->setItems(&items);
}

// Previous, Next, an unnamed space and Help give "Previous Next Help". Labels, icons and commands
// do not count, so changing only those does not reset the toolbar.
std::string LToolBar::Signature() const {
  std::string signature;
  for (const auto& item : items) {
    if (!item->hasName) continue;
    if (!signature.empty()) signature += ' ';
    signature += item->name;
  }
  return signature;
}

void LToolBar::ApplyItemSet() {
  const std::string signature = Signature();
  char stored[kLTextSize];
  // The stored signature must be read before the new one is written below, or the two would always
  // agree and a changed table would go unnoticed.
  LPreferencesStore::ReadUserString(kSignatureSection, szName, "", stored);
  if (impl && signature != stored) impl->resetItems();
  (void)LSetPreferenceString(kSignatureSection, szName, signature.c_str());
  // Comes after the reset, so the items are built on the fresh state.
  if (impl) impl->createItems();
}

void LToolBar::CreateWithTail(LWindow* owner, const ToolBarItem* table, u64 count, const LKeyToCommandMap* map,
                              u64 mapCount, const ToolBarItem* tail, u64 tailCount) {
  // An empty table makes no toolbar, and the later calls on it then do nothing.
  if (count == 0) return;
  window = owner;
  // The old toolbar is destroyed before the new one is constructed; assigning alone would have
  // both on the window for a moment.
  impl.reset();
  impl = std::make_unique<LCocoaToolbarImpl>(owner, szToolbarId);
  impl->setItems(&items);
  AddItems(table, count, map, mapCount);
  // The tail has its own one-entry shortcut map, so Help shows its key whatever map the caller
  // passes.
  if (tail) AddItems(tail, tailCount, kHelpTailMap, 1);
  ApplyItemSet();
  // The toolbar comes back as it was left.
  char state[kLTextSize];
  LPreferencesStore::ReadUserString(kStateSection, szName, "1", state);
  // Calls impl directly, not Show, as there is nothing new to store. Anything but a leading '0'
  // leaves the toolbar shown.
  if (state[0] == '0') impl->showToolbar(false);
}

void LToolBar::Create(LWindow* owner, const ToolBarItem* table, u64 count, const LKeyToCommandMap* map, u64 mapCount) {
  CreateWithTail(owner, table, count, map, mapCount, kHelpTail, std::size(kHelpTail));
}

void LToolBar::CreatePlain(LWindow* owner, const ToolBarItem* table, u64 count, const LKeyToCommandMap* map,
                           u64 mapCount) {
  CreateWithTail(owner, table, count, map, mapCount, nullptr, 0);
}

void LToolBar::CreateMainToolBar(LWindow* owner, const ToolBarItem* table, u64 count, const LKeyToCommandMap* map,
                                 u64 mapCount) {
  // Tested here as well, since the menu below would otherwise be built for a toolbar that does not
  // exist.
  if (count == 0) return;
  CreateWithTail(owner, table, count, map, mapCount, kMainTail, std::size(kMainTail));
  // Must follow CreateWithTail, because it needs impl. The item's own command doubles as its
  // drop-down command, so the window gets the same one either way.
  SetDropDownCommand(i32(kLCmdShareDropDown), i32(kLCmdShareDropDown));
  dropDownMenu = std::make_unique<LPopupMenu>(owner, "");
  dropDownMenu->AddTable(kShareMenu, i32(std::size(kShareMenu)));
}

// Without a toolbar nothing is stored either, so a call before creation does not change the
// remembered state.
void LToolBar::Show(bool bShow) {
  if (!window || !impl) return;
  impl->showToolbar(bShow);
  (void)LSetPreferenceString(kStateSection, szName, bShow ? "1" : "0");
}

bool LToolBar::IsShown() const {
  return impl && impl->isVisible();
}

void LToolBar::HideItem(i32 command, bool bHide) {
  if (impl) impl->showItem(command, !bHide);
}

void LToolBar::EnableItem(i32 command, bool bEnable) {
  // Command 0 is what the flexible spaces carry and names no item that could be enabled.
  if (command == 0 || !impl) return;
  impl->enableItem(command, bEnable);
}

void LToolBar::SetDropDownCommand(i32 command, i32 dropDownCommand) {
  if (impl) impl->setDropDownCommand(command, dropDownCommand);
}

void LToolBar::SetRightClickCommand(i32 command) {
  if (impl) impl->setRightClickCommand(command);
}

// Fills left, top, right and bottom, not a width and height: x 100 and width 40 at scale 2 give
// 200 and 280. Adding 0.5 rounds to the nearest pixel. On false the caller's rect is left
// untouched.
bool LToolBar::GetDropDownItemRect(i32 command, i32 rect[4]) const {
  if (!window || !impl) return false;
  const QRect bounds = impl->getDropDownItemBounds(command);
  const double s = LWindow::GetBackingScale(window->View());
  rect[0] = i32(bounds.x() * s + 0.5);
  rect[1] = i32(bounds.y() * s + 0.5);
  rect[2] = i32((bounds.x() + bounds.width()) * s + 0.5);
  rect[3] = i32((bounds.y() + bounds.height()) * s + 0.5);
  return true;
}
