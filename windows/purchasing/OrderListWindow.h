#pragma once

#include "foundation/LTypes.h"
#include "windows/purchasing/PurchasingListFrame.h"

// The list of purchase orders: the recorded orders, the drafts or both, with
// their dates, number, supplier, amount and receipt status, and the commands
// on them (new, edit, delete, receive the whole order, preview, print, save
// as PDF, e-mail, fax). In chooser mode it also hands one chosen order back
// to the stock dialogs. The rows come from FillOrderList; every change is
// an operation of the purchasing engine.
class OrderListWindow : public LPurchasingListFrame {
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
    kCmdSelectionChanged = 1022,
    kCmdDisplayChanged = 1031,
  };
  static constexpr i32 kDisplayLabelId = 111;
  static constexpr i32 kDisplayChoiceId = 112;
  static constexpr i32 kFilterBarHeight = 34;
  enum Column : i32 { kColIssueDate, kColReceiptDate, kColOrder, kColSupplier, kColAmount, kColStatus };
  // The rules of the order list's own commands.
  enum OrderRule : u8 {
    kRuleNewAllowed = kListRuleOwn,  // "New" is offered
    kRuleEditable,                   // one open order, or a draft first
    kRuleReceivable,                 // one recorded order, open or partly received
    kRuleSelectedReceivable,         // the first selected order is open or partly received
  };

  // Who opens it: the main window, or the receive or return stock dialog
  // choosing an order.
  enum class Use : u8 { kManage, kChooseToReceive, kChooseToReturn };

  explicit OrderListWindow(LProfile* profile, Use use = Use::kManage);

  const bool hideReceived;
  const bool onlyReceiving;
  const bool recordedOnly;
  const bool noNewOrder;
  char selectedKey[kLTextSize] = {};

  // The rules, then the status line: the count and total of the list, or
  // of the selection when several rows are selected.
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void FillList() override;
  void OnCreated() override;
  void PrepareRules() override;
  bool OwnRuleHolds(u8 rule) override;
  i32 FilterBarHeight() override;
  void LayoutFilterBar(i32 left, i32 top, i32 width) override;

 private:
  void DeleteSelected();
  void EditSelected();
  void ChooseSelected();
  void ReceiveSelected();
  void PrintSelected();
  void SaveSelected();
  void SelectedKey(char out[kLTextSize]);
  i32 orderCount_ = 0;
  i64 totalAt5_ = 0;
  // The first selected row is a draft / an open / a partly received order.
  bool firstDraft_ = false;
  bool firstOpen_ = false;
  bool firstPartial_ = false;
};
