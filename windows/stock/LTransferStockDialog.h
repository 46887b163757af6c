#pragma once

#include <memory>

#include "gui/LKeyDialog.h"

class LProfile;
class LRecord;
class LStockListSorter;

// Requesting a stock transfer: the origin, the items held there, the
// destination, one quantity for each item and the requester. "Transfer"
// hands the request to RequestTransfer (which reserves stock for pending
// requests) and keeps the dialog open for the next one; "Close" ends it.
// Given a transfer, the dialog shows it read-only.
class LTransferStockDialog : public LKeyDialog {
 public:
  static constexpr i32 kIntroId = 101;
  static constexpr i32 kOriginId = 103;
  static constexpr i32 kItemsId = 107;
  static constexpr i32 kFindId = 109;
  static constexpr i32 kFindNextId = 110;
  static constexpr i32 kDestinationId = 112;
  static constexpr i32 kQuantityId = 116;
  static constexpr i32 kRequestedById = 120;

  explicit LTransferStockDialog(LProfile* pProfile);
  LTransferStockDialog(LProfile* pProfile, const LRecord* viewed);
  ~LTransferStockDialog() override;

  bool Run(QWidget* parentView);
  // Selects the next row from startRow whose code, else description, or
  // whose item's sub-category holds the text (case ignored); false when none.
  bool SearchFrom(i32 startRow);

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnDestroy() override;
  bool OnShortcutKey(LKey key) override;

  // How many requests this run has written.
  i32 RequestsWritten() const { return iWritten_; }

  char searchText[kLTextSize] = {};
  i32 nextSearchRow = 0;

 private:
  static void Build(LWindow* window, i32 x, i32 y, i32 flags);
  void FillItems();
  void FillDestinations();
  void FillRequesters();
  void Find();
  void FindNext();

  LProfile* pProfile_;
  const LRecord* pViewed_ = nullptr;
  std::unique_ptr<LStockListSorter> sorter_;
  i32 iWritten_ = 0;
};
