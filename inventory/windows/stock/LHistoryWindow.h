#pragma once

#include <memory>
#include <string>

#include "inventory/LHistorySearch.h"
#include "inventory/windows/stock/LStockListWindow.h"

class QTimer;
struct LHistoryWindowKind;

// The sales history and receive history windows: the lines of the day files
// of a date range, filtered by item, location and customer (supplier), with
// opening the item (and, for receipts, the order) of a line, deleting lines
// (the engine gives their stock back and corrects the order), and the
// listed rows delivered as a report (preview, print, PDF, e-mail, fax).
// Filter changes rebuild the list once, 200 ms after the last change.
class LHistoryWindow : public LStockListWindow {
 public:
  static constexpr i32 kStartId = 105;
  static constexpr i32 kEndId = 107;
  static constexpr i32 kItemId = 109;
  static constexpr i32 kCustomerId = 111;
  static constexpr i32 kLocationId = 113;
  static constexpr i32 kSupplierId = 115;
  static constexpr i32 kChooseItemId = 1008;
  static constexpr u32 kCmdFilterChanged = 1009;

  // itemKey: the stored item to preselect ("" for none; its items cannot be opened).
  LHistoryWindow(LProfile* pProfile, bool bReceive, const char* itemKey);
  ~LHistoryWindow() override;

  void Run(QWidget* parentView);
  // Searches the day files for the filters now and fills the list (in the
  // task window "Building ... History").
  void Rebuild();
  bool IsReceive() const { return bReceive_; }
  // The commands of this window's kind.
  u32 OpenItemCommand() const;
  u32 OpenOrderCommand() const;  // receipts only
  u32 DeleteCommand() const;

  void OnCreate() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  // The rows as listed, in the list's order (what the report shows).
  void ListedRows(LHistoryRowList* out);
  // The query the filters make now.
  void CurrentQuery(LHistorySearchQuery* query);

 protected:
  i32 FilterBarHeight() const override;
  void LayoutFilterBar(i32 top, i32 width) override;
  bool OnListShortcut(LKey key) override;

 private:
  void BuildFilterBar();
  void FillItemFilter();
  void ArmRebuild();
  void OpenItem();
  void OpenOrder();
  void DeleteSelected();
  void ChooseItem();
  void Deliver(u32 command);
  void ShowContextMenu();

  const LHistoryWindowKind& kind_;
  bool bReceive_;
  std::string itemKey_;
  bool bCanOpenItem_;
  std::unique_ptr<QTimer> rebuild_;
};
