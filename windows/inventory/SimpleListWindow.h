#pragma once

#include "gui/frame/LListFrameWindow.h"

class LProfile;

// The window of one name list (ship-by methods, unit measures or
// salespersons): add, delete, edit, and in choosing mode "Select".
class SimpleListWindow : public LListFrameWindow {
 public:
  SimpleListWindow(const LProfile* pProfile, const char* listKey, bool bChoose);

  void UpdateControls() override;

  static constexpr i32 kListId = 1005;
  static constexpr u32 kCmdAdd = 1001;
  static constexpr u32 kCmdDelete = 1002;
  static constexpr u32 kCmdEdit = 1003;
  static constexpr u32 kCmdSelect = 1004;
  static constexpr u32 kCmdOpen = 1006;  // double click
  static constexpr u32 kCmdContextMenu = 1021;
  static constexpr u32 kCmdSelectionChanged = 1022;

 private:
  void Fill() override;
  void AddEntry() override;
  void EditEntry() override;
  bool DeleteEntry(const char* text, char message[kLTextSize]) override;

  const LProfile* pProfile;
  const char* pszListKey;
  const struct SimpleListKind* pKind;
};
