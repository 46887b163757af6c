#pragma once

#include "gui/LDialog.h"
#include "inventory/LCategories.h"
#include "windows/inventory/NamedRecordListWindow.h"

// The dialog of one category: its name and its sub-categories, added, renamed
// and deleted in the dialog and saved together on OK ("Save"), when renamed
// sub-categories are carried into the category's items. After OK, name holds
// the saved name.
class CategoryDialog : public LDialog {
 public:
  CategoryDialog(const LProfile* pProfile, char name[kLTextSize]) : pProfile(pProfile), pName(name) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static constexpr i32 kNameId = 102;
  static constexpr i32 kListId = 104;
  static constexpr i32 kAddId = 107;
  static constexpr i32 kDeleteId = 108;
  static constexpr i32 kEditId = 109;
  static constexpr u32 kCmdSelectionChanged = 1022;

 private:
  void ShowRows();
  void AddRow();
  void EditRow();
  void DeleteRows();

  const LProfile* pProfile;
  char* pName;
  LCategoryEdit edit;
};

// The categories window: add, delete, edit, and in choosing mode "Select".
class CategoryListWindow : public NamedRecordListWindow<CategoryListWindow> {
 public:
  CategoryListWindow(const LProfile* pProfile, bool bChoose);

  static constexpr i32 kListId = 101;
  static constexpr u32 kCmdAdd = 1001;
  static constexpr u32 kCmdDelete = 1002;
  static constexpr u32 kCmdEdit = 1003;
  static constexpr u32 kCmdOpen = 1004;  // double click
  static constexpr u32 kCmdSelect = 1005;
  static constexpr u32 kCmdContextMenu = 1021;
  static constexpr u32 kCmdSelectionChanged = 1022;

 private:
  void Fill() override;
  bool RunEntryDialog(char name[kLTextSize]) override;
  bool DeleteEntry(const char* text, char message[kLTextSize]) override;
};
