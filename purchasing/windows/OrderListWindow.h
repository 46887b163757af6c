#pragma once

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "purchasing/windows/PurchasingListFrame.h"

class QWidget;

// The list of purchase orders: the recorded orders, the drafts or both, with
// their dates, number, supplier, amount and receipt status, and the commands
// on them (new, edit, delete, receive the whole order, preview, print, save
// as PDF, e-mail, fax). In chooser mode it also hands one chosen order back
// to the stock dialogs. The rows come from FillOrderList; every change is
// an operation of the purchasing engine.
class OrderListWindow : public LPurchasingListFrame, public LTimerOwner {
 public:
  enum Command : i32 {
    kCmdNew = 1001,
    kCmdDelete = 1002,
    kCmdEdit = 1003,
    kCmdDoubleClick = 1004,
    kCmdSelect = 1005,
    kCmdReceive = 1007,
    kCmdEmail = 1011,
    kCmdFax = 1012,
    kCmdPreview = 1013,
    kCmdPrint = 1014,
    kCmdSave = 1015,
    kCmdContextMenu = 1021,
    kCmdSelectionChanged = 1022,
    kCmdDisplayChanged = 1031,
  };
  static constexpr i32 kDisplayLabelId = 111;
  static constexpr i32 kDisplayChoiceId = 112;
  enum Column : i32 { kColIssueDate, kColReceiptDate, kColOrder, kColSupplier, kColAmount, kColStatus };

  explicit OrderListWindow(LProfile* profile);
  ~OrderListWindow() override;

  // Runs the window modally; in chooser mode selectedKey holds the choice.
  void Run(QWidget* parentView);

  bool selectMode = false;
  bool hideReceived = false;
  bool onlyReceiving = false;
  bool recordedOnly = false;
  bool noNewOrder = false;
  char selectedKey[kLTextSize] = {};

  void OnCreate() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnTimer(int id) override;

 protected:
  void LayoutStripExtra(i32 stripRight, i32 top, i32 height, i32 width) override;
  const LKeyToCommandMap* KeyMap(u64* count) const override;

 private:
  void Fill();
  void ShowContextMenu();
  void DeleteSelected();
  void EditSelected();
  void ChooseSelected();
  void ReceiveSelected();
  void PrintSelected();
  void SaveSelected();
  // The first selected row is a draft / an open / a partly received order.
  void FirstSelectedState(bool* pbDraft, bool* pbOpen, bool* pbPartial);
  void SelectedKey(char out[kLTextSize]);

  LAmountListSorter sorter_;
  i32 orderCount_ = 0;
  i64 totalAt5_ = 0;
};
