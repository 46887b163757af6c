#pragma once

#include "foundation/LTypes.h"
#include "windows/purchasing/PartnerListCommands.h"
#include "windows/purchasing/PurchasingListFrame.h"

// The suppliers of the business: add, edit, delete (refused for a supplier
// that orders name), e-mail one, export them for mail merge, import them
// from a CSV file, and the suppliers report (preview, print, PDF, e-mail,
// fax). As a chooser it hands one supplier's name back.
class SupplierListWindow : public LPurchasingListFrame {
 public:
  using enum LPartnerList::Command;
  enum Command : i32 {
    kCmdPrint = 1011,
    kCmdEmailReport = 1012,
    kCmdFaxReport = 1013,
    kCmdPreview = 1014,
    kCmdSave = 1015,
    kCmdRefill = 1031,
    kCmdImport = 4022,
  };
  enum Column : i32 { kColKey, kColName, kColAddress, kColPhone };

  explicit SupplierListWindow(LProfile* profile, bool bChoose = false);

  char selectedName[kLTextSize] = {};

  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void FillList() override;

 private:
  void EditSelected();
  void DeleteSelected();
  void DeliverReport(i32 command);
};
