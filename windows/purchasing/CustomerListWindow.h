#pragma once

#include "foundation/LTypes.h"
#include "windows/purchasing/PartnerListCommands.h"
#include "windows/purchasing/PurchasingListFrame.h"

// The customers of the business: add, edit, delete, e-mail one, and export
// the chosen ones for mail merge.
class CustomerListWindow : public LPurchasingListFrame {
 public:
  using enum LPartnerList::Command;
  enum Column : i32 { kColName, kColNote };

  explicit CustomerListWindow(LProfile* profile, bool bChoose = false);

  char chosenName[kLTextSize] = {};

  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void FillList() override;

 private:
  void Edit(const char* name);
  void DeleteSelected();
};
