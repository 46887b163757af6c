#pragma once

#include "inventory/windows/InventoryListFrame.h"

// The window of one name list (ship-by methods, unit measures or
// salespersons): add, delete, edit, and in choosing mode "Select".
class SimpleListWindow : public InventoryListFrame {
 public:
  SimpleListWindow(const LProfile* pProfile, const char* listKey, bool bChoose);

  void UpdateControls() override;

  static constexpr i32 kListId = 1005;
  static constexpr u32 kCmdSelect = 1004;
  static constexpr u32 kCmdOpen = 1006;  // double click

 private:
  void Fill() override;
  void AddEntry() override;
  void EditEntry() override;
  bool DeleteEntry(const char* text, char message[kLTextSize]) override;

  const char* pszListKey;
  const struct SimpleListKind* pKind;
};
