#pragma once

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "purchasing/windows/PurchasingListFrame.h"

class QWidget;

// The suppliers of the business: add, edit, delete (refused for a supplier
// that orders name), e-mail one, export them for mail merge, import them
// from a CSV file, and the suppliers report (preview, print, PDF, e-mail,
// fax). As a chooser it hands one supplier's name back.
class SupplierListWindow : public LPurchasingListFrame, public LTimerOwner {
 public:
  enum Command : i32 {
    kCmdAdd = 1001,
    kCmdDelete = 1002,
    kCmdEdit = 1003,
    kCmdDoubleClick = 1004,
    kCmdSelect = 1005,
    kCmdPrint = 1011,
    kCmdEmailReport = 1012,
    kCmdFaxReport = 1013,
    kCmdPreview = 1014,
    kCmdSave = 1015,
    kCmdContextMenu = 1021,
    kCmdSelectionChanged = 1022,
    kCmdRefill = 1031,
    kCmdEmail = 3001,
    kCmdExport = 4021,
    kCmdImport = 4022,
  };
  enum Column : i32 { kColKey, kColName, kColAddress, kColPhone };

  explicit SupplierListWindow(LProfile* profile);
  ~SupplierListWindow() override;
  void Run(QWidget* parentView);

  bool selectMode = false;
  char selectedName[kLTextSize] = {};

  void OnCreate() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnTimer(int id) override;

 protected:
  const LKeyToCommandMap* KeyMap(u64* count) const override;

 private:
  void Fill();
  void ShowContextMenu();
  void EditSelected();
  void DeleteSelected();
  void EmailSelected();
  void ExportSelected();
  void DeliverReport(i32 command);
  void SelectRowOfName(const char* name);

  LAmountListSorter sorter_;
  bool ready_ = false;
};
