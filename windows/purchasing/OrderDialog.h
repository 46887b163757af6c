#pragma once

#include <memory>

#include "foundation/LTimerOwner.h"
#include "foundation/LTypes.h"
#include "gui/LResizableDialog.h"
#include "purchasing/LOrderForm.h"
#include "views/lists/LListViewHandlers.h"
#include "windows/purchasing/OrderTotalsPanel.h"

class LProfile;
class QPlainTextEdit;
class QWidget;
struct LRefusal;

// The purchase order dialog: a new order (living in a draft reserved when it
// opens) or a stored order, draft or recurring template, with its supplier,
// dates, order tax, addresses, location, shipping, lines and notes, and the
// totals panel. OK performs the chosen action: record it (then print,
// e-mail, fax or preview it), save it as a draft, or save it as a recurring
// template. The dialog holds what the user typed in an LOrderForm; the
// checks, the writing and the numbering are the purchasing engine's
// (RecordOrderForm, SaveOrderFormAsDraft, SaveOrderFormAsRecurring), whose
// refusals are shown at the control they name.
class OrderDialog : public LResizableDialog, public LTimerOwner, public LListViewDropDownHandler {
 public:
  enum Control : i32 {
    kSupplierId = 108,
    kChooseSupplierId = 111,
    kEditSupplierId = 112,
    kIssueDateId = 213,
    kReceiptDateId = 214,
    kOrderTaxId = 123,
    kBillToId = 130,
    kSameAsBillToId = 169,
    kShipToId = 136,
    kLocationId = 168,
    kShipById = 137,
    kShipByListId = 138,
    kTrackingId = 140,
    kLinesId = 143,
    kAddId = 149,
    kRemoveId = 150,
    kEditId = 233,
    kNotesId = 155,
    kInternalNotesId = 156,
    kTotalsId = 157,
  };
  enum Command : i32 {
    kCmdActionMenu = 1000,
    kCmdLineSelection = 1001,
    kCmdOrderTax = 1003,
    kCmdLocation = 1008,
    kCmdSupplierBox = 1009,
    kCmdFirstAction = 2001,
  };

  OrderDialog(LProfile* profile, const char* key, const char* itemKeyPreset, bool purchase, const char* locationPreset,
              LOrderAction action);
  ~OrderDialog() override;

  bool Run(QWidget* parentView);

  // The key of the order the dialog works on now (the reserved draft of a
  // new order, the recorded key once recorded).
  const char* Key() const { return form_.szKey; }
  LOrderAction Action() const { return form_.action; }
  bool IsEditable() const { return editable_ && !form_.bOldRates; }
  const OrderTotalsPanel& Totals() const { return totals_; }

  void OnCreate() override;
  void OnDestroy() override;
  bool OnOK() override;
  bool OnCancel() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnResize(i32 width, i32 height) override;
  void OnTimer(int id) override;
  // The in-place Tax cell of the line list.
  void Fill(i32 listId, i32 column, i32 row) override;
  void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) override;

 private:
  void CreateControls();
  void ShowForm();
  void ReadControls();
  void ShowLines();
  void ShowLine(i32 row);
  void UpdateTotals();
  void SetActionText();
  void ShowActionMenu();
  void AddLine();
  void EditLine();
  void RemoveLines();
  void ShipToFromLocation();
  void ChooseSupplier();
  void FillShipBy();
  void EditSupplier();
  bool RecordAndSend();
  bool SaveAsRecurring();
  // A refusal of the engine, at its control; false.
  bool ShowRefusal(const LRefusal& refusal);
  // The answer to "Stock has been received ..."; true for "Record".
  bool AskRecordReceived();
  QPlainTextEdit* Edit(i32 id) const;

  LProfile* profile_;
  LOrderForm form_;
  char itemKeyPreset_[kLTextSize] = {};
  char locationPreset_[kLTextSize] = {};
  bool hasLocationPreset_ = false;
  bool editable_ = true;
  bool oldRatesAsked_ = false;
  bool creating_ = false;
  OrderTotalsPanel totals_;
};
