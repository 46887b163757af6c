/*
 * Declares a modal customer list that also serves as a chooser: the caller sets selectMode before
 * Run and reads chosenName afterwards.
 */
#pragma once

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "purchasing/windows/PurchasingListFrame.h"

class QWidget;

// The customers of the business: add, edit, delete, e-mail one, and export
// the chosen ones for mail merge.
class CustomerListWindow : public LPurchasingListFrame, public LTimerOwner {
 public:
  enum Command : i32 {
    kCmdAdd = 1001,
    kCmdDelete = 1002,
    kCmdEdit = 1003,
    kCmdDoubleClick = 1004,
    kCmdSelect = 1005,
    kCmdContextMenu = 1021,
    kCmdSelectionChanged = 1022,
    kCmdEmail = 3001,
    kCmdExport = 4021,
  };
  // The values are cell indexes into the rows, so they must keep the order of the column table.
  enum Column : i32 { kColName, kColNote };

  explicit CustomerListWindow(LProfile* profile);
  ~CustomerListWindow() override;
  void Run(QWidget* parentView);

  bool selectMode = false;
  char chosenName[kLTextSize] = {};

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
  void Edit(const char* name);
  void DeleteSelected();
  void EmailSelected();
  void ExportSelected();

  LAmountListSorter sorter_;
  // True from the end of OnCreate to the start of OnDestroy; UpdateControls does nothing outside
  // that span.
  bool ready_ = false;
};
