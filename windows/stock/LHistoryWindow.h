#pragma once

#include <memory>
#include <string>

#include "gui/frame/LListFrameWindow.h"
#include "inventory/LHistorySearch.h"
#include "windows/stock/LStockListSorter.h"

class LProfile;

class QTimer;
struct LHistoryWindowKind;

// The sales history and receive history windows: the lines of the day files
// of a date range, filtered by item, location and customer (supplier), with
// opening the item (and, for receipts, the order) of a line, deleting lines
// (the engine gives their stock back and corrects the order), and the
// listed rows delivered as a report (preview, print, PDF, e-mail, fax).
// Filter changes rebuild the list once, 200 ms after the last change.
class LHistoryWindow : public LListFrameWindow {
 public:
  static constexpr i32 kListId = 101;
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
  // Whether a filter change is waiting for its rebuild.
  bool IsRebuildArmed() const;
  bool IsReceive() const { return bReceive_; }
  // The commands of this window's kind.
  u32 OpenItemCommand() const;
  u32 OpenOrderCommand() const;  // receipts only
  u32 DeleteCommand() const;

  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  LProfile* Profile() const { return pProfile_; }

  // The rows as listed, in the list's order (what the report shows).
  void ListedRows(LHistoryRowList* out);
  // The query the filters make now.
  void CurrentQuery(LHistorySearchQuery* query);

 protected:
  void OnListCreated() override;
  LListViewSorter* Sorter() override { return &sorter_; }
  i32 FilterBarHeight() override;
  void LayoutFilterBar(i32 left, i32 top, i32 width) override;

 private:
  void BuildFilterBar();
  void FillItemFilter();
  void ArmRebuild();
  void OpenItem();
  void OpenOrder();
  void DeleteSelected();
  void ChooseItem();
  void Deliver(u32 command);

  const LHistoryWindowKind& kind_;
  LProfile* pProfile_;
  LStockListSorter sorter_;
  bool bReceive_;
  std::string itemKey_;
  bool bCanOpenItem_;
  std::unique_ptr<QTimer> rebuild_;
  // Whether the columns were fitted to the rows (once, when rows first show:
  // later the user's own widths stay).
  bool bColumnsFitted_ = false;
};
