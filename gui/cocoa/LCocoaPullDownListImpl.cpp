/*
 * Adapts a combo box so that callers count only real entries, while Qt's rows include separators;
 * RowOfEntry and EntryOfRow translate between the two. Methods that add or remove rows one at a
 * time note the selected entry, change the list with signals blocked and then select again, so the
 * program's own changes send nothing. A choice by the user, opening, closing and losing the focus
 * are reported to the window as commands. The minimum width follows the longest entry up to a cap.
 */
#include "gui/cocoa/LCocoaPullDownListImpl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr int kDataRole = Qt::UserRole + 1;
// IsSeparatorRow trusts this mark alone, so whatever inserts a separator must set it or the row
// counts as an entry.
constexpr int kSeparatorRole = Qt::UserRole + 2;
// Stored for entries added without data. It differs from the 0 that getItemDataAtIndex gives for
// an index without an entry.
constexpr u64 kNoData = ~u64(0);

void CopyOut(const QString& text, char* buf, u32 size) {
  if (!buf || size == 0) return;
  LStrCopyN(buf, text.toUtf8().constData(), size);
}

}  // namespace

LCocoaPullDownListImpl::LCocoaPullDownListImpl(QWidget* parent, const QRect& frame) : QComboBox(parent) {
  setGeometry(frame);
  setEditable(false);
  // Only a choice of the user sends the selection command; the program's
  // own selecting stays quiet.
  connect(this, &QComboBox::activated, this, [this](int row) { HandleSelection(row); });
}

LWindow* LCocoaPullDownListImpl::llibWindow() const {
  return LWindow::FromView(const_cast<LCocoaPullDownListImpl*>(this));
}

void LCocoaPullDownListImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

bool LCocoaPullDownListImpl::IsSeparatorRow(int row) const {
  return itemData(row, kSeparatorRole).toBool();
}

// With the rows A, separator, B, entry 1 is row 2, and entry 2 gives -1.
int LCocoaPullDownListImpl::RowOfEntry(i32 index) const {
  if (index < 0) return -1;
  i32 entry = 0;
  for (int row = 0; row < count(); ++row) {
    if (IsSeparatorRow(row)) continue;
    if (entry++ == index) return row;
  }
  return -1;
}

// The reverse of RowOfEntry: in the rows A, separator, B, row 2 is entry 1 and the separator row
// gives -1.
i32 LCocoaPullDownListImpl::EntryOfRow(int row) const {
  if (row < 0 || row >= count() || IsSeparatorRow(row)) return -1;
  i32 entry = 0;
  for (int r = 0; r < row; ++r) {
    if (!IsSeparatorRow(r)) ++entry;
  }
  return entry;
}

i32 LCocoaPullDownListImpl::getItemCount() const {
  i32 entries = 0;
  for (int row = 0; row < count(); ++row) {
    if (!IsSeparatorRow(row)) ++entries;
  }
  return entries;
}

i32 LCocoaPullDownListImpl::addItem(const char* text) {
  return addItemWithData(text, kNoData);
}

i32 LCocoaPullDownListImpl::addItemWithData(const char* text, u64 data) {
  // -1 when nothing is selected; selecting that again below undoes the choice Qt makes by itself
  // in an empty list.
  const i32 selected = getSelectedItem();
  {
    // The list would select its first entry by itself.
    const QSignalBlocker quiet(this);
    QComboBox::addItem(LQStringFromUTF8(text));
    WidenForEntry(QComboBox::itemText(count() - 1));
    QComboBox::setItemData(count() - 1, QVariant::fromValue<qulonglong>(data), kDataRole);
  }
  selectAtIndex(selected);
  return getItemCount() - 1;
}

i32 LCocoaPullDownListImpl::insertItem(const char* text, i32 index) {
  const int row = RowOfEntry(index);
  // A negative index or one past the last entry appends, and the result is then the entry's actual
  // index.
  if (row < 0) return addItem(text);
  const i32 selected = getSelectedItem();
  {
    const QSignalBlocker quiet(this);
    QComboBox::insertItem(row, LQStringFromUTF8(text));
    WidenForEntry(QComboBox::itemText(row));
    QComboBox::setItemData(row, QVariant::fromValue<qulonglong>(kNoData), kDataRole);
  }
  // The selected entry keeps its place among the others: behind the new one
  // its index grew by one.
  selectAtIndex(selected >= index ? selected + 1 : selected);
  return index;
}

void LCocoaPullDownListImpl::addItemSeparator() {
  const i32 selected = getSelectedItem();
  {
    const QSignalBlocker quiet(this);
    insertSeparator(count());
    // The separator was put at the end, so it is the last row now.
    QComboBox::setItemData(count() - 1, true, kSeparatorRole);
  }
  selectAtIndex(selected);
}

void LCocoaPullDownListImpl::insertItemSeparatorAtIndex(i32 index) {
  const int row = RowOfEntry(index);
  if (row < 0) return;
  const i32 selected = getSelectedItem();
  {
    const QSignalBlocker quiet(this);
    // Goes behind the given entry: index 0 in A, B gives A, separator, B. Entry numbers don't
    // change, so the selection is restored as it was.
    insertSeparator(row + 1);
    QComboBox::setItemData(row + 1, true, kSeparatorRole);
  }
  selectAtIndex(selected);
}

void LCocoaPullDownListImpl::clearSeparators() {
  const i32 selected = getSelectedItem();
  {
    const QSignalBlocker quiet(this);
    // From the bottom up, because removing a row shifts only the rows after it.
    for (int row = count() - 1; row >= 0; --row) {
      if (IsSeparatorRow(row)) removeItem(row);
    }
  }
  selectAtIndex(selected);
}

void LCocoaPullDownListImpl::deleteItemAtIndex(i32 index) {
  const int row = RowOfEntry(index);
  if (row < 0) return;
  const i32 selected = getSelectedItem();
  {
    const QSignalBlocker quiet(this);
    removeItem(row);
  }
  // Separators don't count, so a list left with nothing but separators ends up without a selection
  // too.
  if (getItemCount() == 0) {
    selectAtIndex(-1);
    return;
  }
  // The entries behind the removed one moved down by one; without a
  // selection left, the entry before the removed one is selected.
  if (selected != index) selectAtIndex(selected > index ? selected - 1 : selected);
  // An example: removing entry 2 while it is selected selects entry 1; removing a selected entry 0
  // selects the new entry 0.
  if (selected == index || getSelectedItem() < 0) selectAtIndex(std::max(0, index - 1));
}

// The style adds its frame and arrow to the bare text size, so the result is the width of the
// whole control, not of the text.
int LCocoaPullDownListImpl::EntryNeed(const QString& text) const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QFontMetrics metrics = fontMetrics();
  const QSize content(metrics.horizontalAdvance(text), metrics.height());
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width();
}

// Only ever widens. With a cap of 200 and a minimum of 120, an entry needing 150 raises it to 150,
// and one needing 260 raises it to 200.
void LCocoaPullDownListImpl::WidenForEntry(const QString& text) {
  const int need = std::min(EntryNeed(text), iLeastWidthCap);
  if (need > minimumWidth()) setMinimumWidth(need);
}

// The cap also holds for entries added later, through WidenForEntry. A negative width counts as 0.
void LCocoaPullDownListImpl::capLeastWidth(int width) {
  iLeastWidthCap = std::max(0, width);
  // Taken again from the entries: a cap raised (the window grew) gives the
  // longest entry back the room it was cut to.
  int need = 0;
  for (int row = 0; row < count(); ++row) {
    if (!IsSeparatorRow(row)) need = std::max(need, EntryNeed(itemText(row)));
  }
  setMinimumWidth(std::min(need, iLeastWidthCap));
}

void LCocoaPullDownListImpl::deleteAllItems() {
  // Emptying the list would otherwise signal a change of the current row.
  const QSignalBlocker quiet(this);
  clear();
  // The entries to come set the width they need again: a list refilled
  // without its longest name no longer keeps that name's room.
  setMinimumWidth(0);
}

// The first entry with exactly this text, case included; -1 when there is none.
i32 LCocoaPullDownListImpl::findItem(const char* text) const {
  const QString wanted = LQStringFromUTF8(text);
  for (int row = 0; row < count(); ++row) {
    if (!IsSeparatorRow(row) && itemText(row) == wanted) return EntryOfRow(row);
  }
  return -1;
}

void LCocoaPullDownListImpl::setItemData(u64 data, i32 index) {
  const int row = RowOfEntry(index);
  if (row >= 0) QComboBox::setItemData(row, QVariant::fromValue<qulonglong>(data), kDataRole);
}

u64 LCocoaPullDownListImpl::getItemDataAtIndex(i32 index) const {
  const int row = RowOfEntry(index);
  return row < 0 ? 0 : u64(itemData(row, kDataRole).toULongLong());
}

// Entries added without data hold kNoData, so searching for that value finds the first of them.
i32 LCocoaPullDownListImpl::findItemWithData(u64 data) const {
  for (int row = 0; row < count(); ++row) {
    if (!IsSeparatorRow(row) && u64(itemData(row, kDataRole).toULongLong()) == data) return EntryOfRow(row);
  }
  return -1;
}

bool LCocoaPullDownListImpl::getItemTitleAtIndex(i32 index, char* buf, u32 size) const {
  // Empties the buffer first, so a missing entry leaves "" behind. CopyOut ignores a null or
  // zero-sized buffer.
  CopyOut(QString(), buf, size);
  const int row = RowOfEntry(index);
  if (row < 0) return false;
  CopyOut(itemText(row), buf, size);
  return true;
}

i32 LCocoaPullDownListImpl::getSelectedItem() const {
  return EntryOfRow(currentIndex());
}

void LCocoaPullDownListImpl::getSelectedItemTitle(char* buf, u32 size) const {
  CopyOut(currentIndex() >= 0 ? itemText(currentIndex()) : QString(), buf, size);
}

void LCocoaPullDownListImpl::selectAtIndex(i32 index) {
  const int row = index == -1 ? -1 : RowOfEntry(index);
  // -1 clears the selection, but any other index without an entry leaves it as it is.
  if (index != -1 && row < 0) return;
  const QSignalBlocker quiet(this);
  setCurrentIndex(row);
}

void LCocoaPullDownListImpl::selectWithTitle(const char* text) {
  const i32 index = findItem(text);
  // An unknown title selects the first entry; in an empty list nothing happens, as entry 0 has no
  // row.
  selectAtIndex(index >= 0 ? index : 0);
}

void LCocoaPullDownListImpl::enableItemAtIndex(i32 index, bool bEnable) {
  const int row = RowOfEntry(index);
  // Single entries can be disabled only in a QStandardItemModel, which a combo box uses by
  // default. With another model the call does nothing.
  auto* items = qobject_cast<QStandardItemModel*>(model());
  if (row < 0 || !items) return;
  if (QStandardItem* item = items->item(row)) item->setEnabled(bEnable);
}

bool LCocoaPullDownListImpl::isItemAtIndexEnabled(i32 index) const {
  const int row = RowOfEntry(index);
  auto* items = qobject_cast<QStandardItemModel*>(model());
  if (row < 0 || !items) return false;
  const QStandardItem* item = items->item(row);
  return item && item->isEnabled();
}

void LCocoaPullDownListImpl::enableAllItems(bool bEnable) {
  auto* items = qobject_cast<QStandardItemModel*>(model());
  if (!items) return;
  for (int row = 0; row < count(); ++row) {
    // Separators are left out because Qt keeps them disabled; enabling one would let the user
    // choose it.
    if (QStandardItem* item = items->item(row); item && !IsSeparatorRow(row)) item->setEnabled(bEnable);
  }
}

void LCocoaPullDownListImpl::HandleSelection(int row) {
  (void)LWindowSpecific::SendCommand(this, iSelectionChangeCommand, llibWindow());
}

void LCocoaPullDownListImpl::showPopup() {
  // Noted before the command goes out, because the window may change the list or the selection
  // while handling it.
  iSelectedWhenOpened = getSelectedItem();
  bMenuOpen = true;
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kMenuOpening, llibWindow());
  QComboBox::showPopup();
}

void LCocoaPullDownListImpl::hidePopup() {
  QComboBox::hidePopup();
  // Qt may call hidePopup with no list open; the flag limits this to one closing command per
  // opening. It is cleared before sending, so a nested call during the command sends nothing.
  if (!bMenuOpen) return;
  bMenuOpen = false;
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kMenuClosed, llibWindow());
}

void LCocoaPullDownListImpl::focusOutEvent(QFocusEvent* event) {
  // The focus going to a pop-up or leaving with the whole window doesn't count as leaving the
  // list.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
    (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kLostFocus, llibWindow());
  QComboBox::focusOutEvent(event);
}

void LCocoaPullDownListImpl::mousePressEvent(QMouseEvent* event) {
  // Comes before the base class opens the list, so text being edited elsewhere is finished first.
  LWindowSpecific::LoseEditControlFocus(this);
  QComboBox::mousePressEvent(event);
}

void LCocoaPullDownListImpl::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    // An ignored key passes on to the parent widget, so key combinations can reach the window
    // instead of changing the selection.
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}
