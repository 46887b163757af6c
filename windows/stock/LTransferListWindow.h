#pragma once

#include <string>
#include <vector>

#include "gui/frame/LListFrameWindow.h"
#include "windows/stock/LStockListSorter.h"

class LProfile;

// Every stock transfer of the business, newest first, and where transfers
// move through their states: new requests, cancelling and sending requests,
// receiving stock in transit, notes, and the transfer documents (preview,
// print, PDF). Each state change is the engine's, decided under the
// transfer's lock from its stored state; the window only offers what the
// selected rows' states allow and shows what the engine answers.
class LTransferListWindow : public LListFrameWindow {
 public:
  static constexpr i32 kListId = 101;
  static constexpr u32 kCmdNew = 1001;
  static constexpr u32 kCmdNotes = 1002;
  static constexpr u32 kCmdView = 1003;
  static constexpr u32 kCmdSend = 1006;
  static constexpr u32 kCmdReceive = 1007;
  static constexpr u32 kCmdCancel = 1008;
  static constexpr u32 kCmdSelection = 1011;
  static constexpr u32 kCmdPreview = 1021;
  static constexpr u32 kCmdPrint = 1022;
  static constexpr u32 kCmdSave = 1023;
  static constexpr u32 kCmdContextMenu = 1101;

  explicit LTransferListWindow(LProfile* pProfile);

  void Run(QWidget* parentView);
  void Fill() override;

  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  LProfile* Profile() const { return pProfile_; }

 protected:
  void OnListCreated() override;
  LListViewSorter* Sorter() override { return &sorter_; }
  void OnResize(i32 width, i32 height) override;

 private:
  // Once the list has its place, after every fill: the declared widths run
  // past the window's list and a transfer's later dates fill columns that
  // were empty, so the columns share the list's width, each showing its
  // title and texts where there is room (the window keeps no widths).
  void FitColumns();
  std::vector<std::string> SelectedNumbers();
  void NewTransfer();
  void ViewTransfer();
  void EditNotes();
  void CancelTransfers();
  void SendTransfers();
  void ReceiveTransfers();
  void Preview();
  void Print();
  void SavePdf();

  LProfile* pProfile_;
  LStockListSorter sorter_;
  bool bListPlaced_ = false;
};
