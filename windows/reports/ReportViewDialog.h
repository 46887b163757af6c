#pragma once

#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/LToolBar.h"

class Report;
class QWidget;

// The window in which a generated report is shown: its title, subtitle and
// summary lines over a list of its rows, with a tool row that previews,
// prints, saves (as PDF or CSV), e-mails and faxes it. It runs modally; the
// report stays the caller's and is never changed here, so every command
// works on the same generated report. Placement and size are remembered as
// "ReportView".
class ReportViewDialog : public LFrameWindow {
 public:
  explicit ReportViewDialog(Report* report);
  ~ReportViewDialog() override;

  // Runs the window over the parent until it is closed.
  void Run(QWidget* parent);

  // Controls.
  static constexpr i32 kListId = 101;
  static constexpr i32 kTitleId = 111;
  static constexpr i32 kSubtitleId = 112;
  static constexpr i32 kIconId = 113;
  static constexpr i32 kFirstSummaryLabelId = 116;  // labels 116, 118 ... values 117, 119 ...
  // Commands (and the tool row's buttons).
  static constexpr u32 kCmdSave = 1000;
  static constexpr u32 kCmdFax = 1001;
  static constexpr u32 kCmdPrint = 1002;
  static constexpr u32 kCmdEmail = 1003;
  static constexpr u32 kCmdSaveCsv = 1004;
  static constexpr u32 kCmdSavePdf = 1005;
  static constexpr u32 kCmdPreview = 1006;

  void OnCreate() override;
  void OnReady() override;
  void OnDestroy() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnResize(i32 width, i32 height) override;
  bool OnKeyDown(LKey key) override;

  // Fills the list from the report's table (done once the window is up).
  void FillList();
  Report* ShownReport() const { return pReport; }

 private:
  void SaveAsCsv();
  void Print();
  void Email();
  void Fax();
  void ShowSaveMenu();

  Report* pReport;
  LToolBar toolBar;
  LStatusBar statusBar;
};
