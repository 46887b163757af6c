#pragma once

#include <QComboBox>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/LTypes.h"

class LWindow;
class LCocoaComboBoxImpl;

// The entries of one combo box and the commands it sends. A separator is an
// entry whose text is a line of 30 hyphens. Positions count every row of the
// list, separators included; entry indices count the other entries only.
// No text is listed twice, and every text the user finishes typing joins the
// list.
class LCocoaComboBoxManager {
 public:
  explicit LCocoaComboBoxManager(LCocoaComboBoxImpl* box);

  static const char* SeparatorText() { return "------------------------------"; }

  // An existing text answers its position and nothing is added.
  i32 addItem(const char* text);
  i32 addItemWithData(const char* text, u64 data);
  // Image numbers >= 1 are refused (-1) on a box without extended entries.
  i32 addItemWithImages(const char* text, u64 data, i32 image, i32 selectedImage);
  i32 insertItem(const char* text, i32 position);
  void addSeparator();
  void deleteItemAtIndex(i32 index);
  void deleteAllItems();
  void selectItemWithText(const char* text);
  // Selects the entry and shows its text; nothing when there is none.
  void selectItemAtIndex(i32 index);
  // The selected entry; -1 when nothing or a separator is selected.
  i32 getSelectedItem() const;
  void getCurrentText(char* buf, u32 size) const;
  void setCurrentText(const char* text);
  // "" when there is no such entry (bSkipSeparators: index counts entries,
  // else rows).
  void getItemText(char* buf, u32 size, i32 index, bool bSkipSeparators) const;
  void setItemData(u64 data, i32 index);
  u64 getItemDataAtIndex(i32 index) const;
  // The position of the first row with exactly that text; -1 when none.
  i32 getItemWithText(const char* text) const;
  i32 getItemCount() const;
  i32 separatorCount() const { return nSeparators; }
  void setDropdownCommand(i32 command) { iDropdownCommand = command; }
  i32 dropdownCommand() const { return iDropdownCommand; }
  void setSelectionChangeCommand(i32 command) { iSelectionChangeCommand = command; }
  i32 selectionChangeCommand() const { return iSelectionChangeCommand; }

  // What the box reports: the list drops down, a row was chosen, editing
  // ended.
  void comboBoxWillPopUp();
  void rowChosen(int row);
  void handleEndEditing();

 private:
  struct Item {
    QString text;
    u64 data = 0;
    i32 image = -1;
    i32 selectedImage = -1;
  };
  i32 Insert(const QString& text, u64 data, i32 position);
  int RowOfEntry(i32 index) const;
  void SelectRow(int row);
  void Reload();

  LCocoaComboBoxImpl* pBox;
  std::vector<Item> arrItems;
  i32 nSeparators = 0;
  int iSelectedRow = -1;
  i32 iDropdownCommand = -1;
  i32 iSelectionChangeCommand = -1;
};

// The editable text field with a list of suggestions. Typing sends the
// command of the text-changed event kind (and hides the window's bubble
// tip), leaving the box the lost-focus one; a numeric box refuses anything
// but digits with "You can only type a number here." shown at the box.
class LCocoaComboBoxImpl : public QComboBox {
 public:
  // frame in points of the parent view.
  LCocoaComboBoxImpl(QWidget* parent, const QRect& frame);
  ~LCocoaComboBoxImpl() override;

  void setID(i32 id);
  LCocoaComboBoxManager* manager() const { return pManager.get(); }
  void setIsExtended(bool b) { bExtended = b; }
  bool isExtended() const { return bExtended; }
  void setIsNumeric(bool b);
  bool isNumeric() const { return bNumeric; }
  // The hint shown while the box is empty; the box grows, when narrower, to
  // show it whole.
  void setPrompt(const char* text);
  // Shows text in the field from its start, as a person reads a name
  // (Qt would put the cursor after the last character and show the end of
  // a text longer than the field).
  void showText(const QString& text);

  LWindow* llibWindow() const;

  void showPopup() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void TextEdited();
  void EditingFinished();
  void InputRejected();

  std::unique_ptr<LCocoaComboBoxManager> pManager;
  bool bExtended = false;
  bool bNumeric = false;
};
