#pragma once

#include "gui/LDialog.h"
#include "windows/inventory/NamedRecordListWindow.h"

class LProfile;

// The dialog that adds a location (empty name) or changes the one called
// name; a change of the name is carried into every history file under a
// progress window that can be cancelled. After OK, name holds the saved name.
class LocationDialog : public LDialog {
 public:
  LocationDialog(const LProfile* pProfile, char name[kLTextSize]) : pProfile(pProfile), pName(name) {}

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static constexpr i32 kNameId = 101;
  static constexpr i32 kAddressId = 103;

 private:
  const LProfile* pProfile;
  char* pName;
};

// The locations window: add, delete, edit, and in choosing mode "Select".
class LocationListWindow : public NamedRecordListWindow<LocationListWindow> {
 public:
  LocationListWindow(const LProfile* pProfile, bool bChoose);

  static constexpr i32 kListId = 101;
  static constexpr u32 kCmdAdd = 1001;
  static constexpr u32 kCmdDelete = 1002;
  static constexpr u32 kCmdEdit = 1003;
  static constexpr u32 kCmdSelect = 1004;
  static constexpr u32 kCmdOpen = 1005;  // double click
  static constexpr u32 kCmdContextMenu = 1021;
  static constexpr u32 kCmdSelectionChanged = 1022;

 private:
  void Fill() override;
  bool RunEntryDialog(char name[kLTextSize]) override;
  bool DeleteEntry(const char* text, char message[kLTextSize]) override;
};
