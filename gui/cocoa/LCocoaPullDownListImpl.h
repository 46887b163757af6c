#pragma once

#include <QComboBox>

#include "foundation/LTypes.h"

class LWindow;

// The fixed-choice list: a button that shows the chosen entry and opens a
// list of entries. Entries are addressed by their index among the entries
// (separators are not counted) and each carries a 64-bit data value (all ones
// unless set). Nothing is selected until the program or the user selects;
// the button then shows the selected entry's title, else nothing. Choosing
// an entry sends the selection command (its own id as the control API makes
// it); opening and closing the list send the commands of the menu-opening
// and menu-closed event kinds; losing the focus sends the lost-focus one.
class LCocoaPullDownListImpl : public QComboBox {
 public:
  // frame in points of the parent view.
  LCocoaPullDownListImpl(QWidget* parent, const QRect& frame);

  void setID(i32 id);
  void setSelectionChangeCommand(i32 command) { iSelectionChangeCommand = command; }
  i32 selectionChangeCommand() const { return iSelectionChangeCommand; }

  // Appends an entry; answers its index.
  i32 addItem(const char* text);
  i32 addItemWithData(const char* text, u64 data);
  // Inserts before the entry with that index (appends when there is none);
  // the entries behind move up by one.
  i32 insertItem(const char* text, i32 index);
  void addItemSeparator();
  // A separator right after the entry with that index.
  void insertItemSeparatorAtIndex(i32 index);
  void clearSeparators();
  // Removes the entry; when it was selected, the entry before it (the first
  // at least) is selected instead.
  void deleteItemAtIndex(i32 index);
  void deleteAllItems();
  // The first entry with exactly that title; -1 when none.
  i32 findItem(const char* text) const;
  void setItemData(u64 data, i32 index);
  // 0 when there is no such entry.
  u64 getItemDataAtIndex(i32 index) const;
  i32 findItemWithData(u64 data) const;
  // The entry's title (UTF-8, cut to size bytes); false and "" when there is
  // no such entry.
  bool getItemTitleAtIndex(i32 index, char* buf, u32 size) const;
  // -1 when nothing is selected.
  i32 getSelectedItem() const;
  void getSelectedItemTitle(char* buf, u32 size) const;
  // -1 selects nothing; an index without entry changes nothing.
  void selectAtIndex(i32 index);
  // The first entry with exactly that title, else the first entry.
  void selectWithTitle(const char* text);
  i32 getItemCount() const;
  void enableItemAtIndex(i32 index, bool bEnable);
  bool isItemAtIndexEnabled(i32 index) const;
  void enableAllItems(bool bEnable);
  bool isMenuOpen() const { return bMenuOpen; }
  // The most the list widens itself for its entries (points); a longer
  // entry shows shortened in the closed list and whole in its menu. The
  // least width is taken again from the entries: cut back to a lower cap,
  // grown again (up to the longest entry) for a higher one.
  void capLeastWidth(int width);

  LWindow* llibWindow() const;

  void showPopup() override;
  void hidePopup() override;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Keys with Ctrl, Alt or Meta are the window's shortcuts, never a search
  // among the entries: they go on to the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The row of the entry with that index, -1 when none.
  int RowOfEntry(i32 index) const;
  // The entry index of a row; -1 for a separator or no row.
  i32 EntryOfRow(int row) const;
  bool IsSeparatorRow(int row) const;
  // Grows the list's least width to what the entry needs in the font that
  // draws it (text, frame and arrow), so no entry shows cut whatever width
  // its window gives it, up to the cap its window set.
  void WidenForEntry(const QString& text);
  // What an entry needs to show whole: its text, frame and arrow.
  int EntryNeed(const QString& text) const;
  void HandleSelection(int row);

  int iLeastWidthCap = QWIDGETSIZE_MAX;
  i32 iSelectionChangeCommand = -1;
  i32 iSelectedWhenOpened = -1;
  bool bMenuOpen = false;
};
