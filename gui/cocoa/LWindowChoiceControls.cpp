// Pull-down lists and combo boxes by control id.
#include <QRect>

#include <cstring>

#include "gui/LWindowControls.h"
#include "gui/cocoa/LCocoaComboBoxImpl.h"
#include "gui/cocoa/LCocoaPullDownListImpl.h"
#include "gui/cocoa/LControlPlacement.h"

namespace {

constexpr i32 kComboBoxHeight = 24;  // points

// The control's id doubles as its selection change command until SetPullDownListChangeCommand
// replaces it. Returns null when the window has no view.
LCocoaPullDownListImpl* MakePullDownList(LWindowControls* window, i32 id, const QRect& frame) {
  if (!window->View()) return nullptr;
  auto* list = new LCocoaPullDownListImpl(window->View(), frame);
  list->setID(id);
  list->setSelectionChangeCommand(id);
  LShowAddedControl(list);
  return list;
}

// Unlike a pull-down list, a combo box gets no selection change command here;
// SetComboBoxSelectionChangeCommand sets one.
LCocoaComboBoxImpl* MakeComboBox(LWindowControls* window, i32 id, const QRect& frame) {
  if (!window->View()) return nullptr;
  auto* box = new LCocoaComboBoxImpl(window->View(), frame);
  box->setID(id);
  LShowAddedControl(box);
  return box;
}

}  // namespace

// --- Pull-down lists ---

LCocoaPullDownListImpl* LWindowControls::AddPullDownList(i32 id, i32 x, i32 y, i32 w, i32 h) {
  // The list is made 3 units taller than asked: a height of 20 is passed on as 23.
  return MakePullDownList(this, id, LControlFrame(this, x, y, w, h + 3));
}

void LWindowControls::CreatePullDownList(i32 id) {
  (void)MakePullDownList(this, id, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
}

// Gives -1 when no pull-down list has this id.
i32 LWindowControls::AddPullDownListItem(i32 id, const char* text) {
  auto* list = LFindControl<LCocoaPullDownListImpl>(this, id);
  return list ? list->addItem(text) : -1;
}

// The array must end with a null pointer, which stops the loop. A null array adds nothing.
void LWindowControls::AddPullDownListItems(i32 id, const char* const* texts) {
  for (; texts && *texts; ++texts) (void)AddPullDownListItem(id, *texts);
}

// A missing list gives -1, which tells it apart from an empty one.
i32 LWindowControls::GetPullDownListCount(i32 id) const {
  auto* list = LFindControl<LCocoaPullDownListImpl>(this, id);
  return list ? list->getItemCount() : -1;
}

// buf must hold kLTextSize bytes, the size passed on to the list. It is emptied first, so an
// unknown id yields "" and not old contents.
void LWindowControls::GetPullDownListItemText(i32 id, i32 index, char* buf) const {
  buf[0] = 0;
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id))
    (void)list->getItemTitleAtIndex(index, buf, kLTextSize);
}

void LWindowControls::GetPullDownListSelectedText(i32 id, char* buf) const {
  buf[0] = 0;
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->getSelectedItemTitle(buf, kLTextSize);
}

void LWindowControls::SetPullDownListSelection(i32 id, i32 index) {
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->selectAtIndex(index);
}

void LWindowControls::SelectPullDownListItemByText(i32 id, const char* text) {
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->selectWithTitle(text);
}

i32 LWindowControls::FindPullDownListItem(i32 id, const char* text) const {
  auto* list = LFindControl<LCocoaPullDownListImpl>(this, id);
  return list ? list->findItem(text) : -1;
}

// Gives -1 when the list does not exist, so callers should test for that before using the result
// as an index.
i32 LWindowControls::GetPullDownListSelection(i32 id) const {
  auto* list = LFindControl<LCocoaPullDownListImpl>(this, id);
  return list ? list->getSelectedItem() : -1;
}

void LWindowControls::ClearPullDownList(i32 id) {
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->deleteAllItems();
}

// Takes the place of the command that MakePullDownList set, which was the control's own id.
void LWindowControls::SetPullDownListChangeCommand(i32 id, i32 command) {
  if (auto* list = LFindControl<LCocoaPullDownListImpl>(this, id)) list->setSelectionChangeCommand(command);
}

// --- Combo boxes ---

void LWindowControls::AddComboBox(i32 id, i32 x, i32 y, i32 w) {
  (void)MakeComboBox(this, id, LControlFrame(this, x, y, w, kComboBoxHeight));
}

void LWindowControls::CreateComboBox(i32 id) {
  (void)MakeComboBox(this, id, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
}

void LWindowControls::CreateExtendedComboBox(i32 id) {
  // The extended mode is set after the box has been made and shown, and is skipped when the window
  // has no view.
  if (LCocoaComboBoxImpl* box = MakeComboBox(this, id, LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight)))
    box->setIsExtended(true);
}

// Items, texts and commands of a combo box go through its manager, while the prompt and the
// extended mode are set on the box itself.
i32 LWindowControls::AddComboBoxItem(i32 id, const char* text) {
  auto* box = LFindControl<LCocoaComboBoxImpl>(this, id);
  return box ? box->manager()->addItem(text) : -1;
}

i32 LWindowControls::AddComboBoxItemEx(i32 id, const char* text, i32 image, i32 selectedImage, u64 data) {
  auto* box = LFindControl<LCocoaComboBoxImpl>(this, id);
  // The manager takes the data before the two images, in another order than this method's own
  // parameters.
  return box ? box->manager()->addItemWithImages(text, data, image, selectedImage) : -1;
}

void LWindowControls::AddComboBoxSeparator(i32 id) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->addSeparator();
}

// A missing box counts as 0 items, not -1 as with pull-down lists, so the loop in FindComboBoxItem
// does not run for it.
i32 LWindowControls::GetComboBoxItemCount(i32 id) const {
  auto* box = LFindControl<LCocoaComboBoxImpl>(this, id);
  return box ? box->manager()->getItemCount() : 0;
}

// The index is read with separators skipped. With the items "A", a separator and "B", index 1
// means "B".
void LWindowControls::GetComboBoxItemText(i32 id, i32 index, char* buf) const {
  buf[0] = 0;
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id))
    box->manager()->getItemText(buf, kLTextSize, index, /*bSkipSeparators=*/true);
}

// Compares whole texts byte by byte, so case matters, and the first of several equal items wins. A
// null text is looked for as an empty one. Gives -1 when nothing matches.
i32 LWindowControls::FindComboBoxItem(i32 id, const char* text) const {
  const i32 count = GetComboBoxItemCount(id);
  char item[kLTextSize];
  for (i32 i = 0; i < count; ++i) {
    GetComboBoxItemText(id, i, item);
    if (std::strcmp(item, text ? text : "") == 0) return i;
  }
  return -1;
}

void LWindowControls::SelectComboBoxItem(i32 id, i32 index) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->selectItemAtIndex(index);
}

void LWindowControls::GetComboBoxText(i32 id, char* buf) const {
  buf[0] = 0;
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->getCurrentText(buf, kLTextSize);
}

// When the box already shows this text nothing is touched, neither the text nor the selection.
// Otherwise the text is set first, and then the item with the same text is selected. A null text
// is compared as an empty one.
void LWindowControls::SetComboBoxText(i32 id, const char* text) {
  auto* box = LFindControl<LCocoaComboBoxImpl>(this, id);
  if (!box) return;
  char current[kLTextSize];
  box->manager()->getCurrentText(current, sizeof(current));
  if (std::strcmp(current, text ? text : "") == 0) return;
  box->manager()->setCurrentText(text);
  box->manager()->selectItemWithText(text);
}

void LWindowControls::SetComboBoxPrompt(i32 id, const char* text) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->setPrompt(text);
}

void LWindowControls::ClearComboBox(i32 id) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->deleteAllItems();
}

// A later call replaces the command. An id that belongs to no combo box is ignored.
void LWindowControls::SetComboBoxSelectionChangeCommand(i32 id, i32 command) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->setSelectionChangeCommand(command);
}

// Set apart from the selection change command, so that opening the list and choosing from it can
// be told apart.
void LWindowControls::SetComboBoxDropDownCommand(i32 id, i32 command) {
  if (auto* box = LFindControl<LCocoaComboBoxImpl>(this, id)) box->manager()->setDropdownCommand(command);
}
