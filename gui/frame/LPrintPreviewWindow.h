#pragma once

#include <QImage>

#include <vector>

#include "foundation/LTypes.h"
#include "gui/LFrameWindow.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/LToolBar.h"

class LPrintSource;
class QScrollArea;
class QWidget;
struct LPrintSetup;

// The print preview: a resizable modal frame window that renders every page
// of a document once, when it opens, and shows one page at a time centred on
// grey, with Print, Previous, Next and Close in its toolbar and
// "Page n of m" in its status bar. Paging only changes which image is shown
// (never wrapping); Print prints the same document through the print dialog
// and leaves the preview open. Ctrl+P prints, Page Up and Page Down page,
// Escape and Ctrl+W close.
class LPrintPreviewWindow : public LFrameWindow {
 public:
  LPrintPreviewWindow(LPrintSource* source, u32 paperCode, bool noPrint);
  ~LPrintPreviewWindow() override;

  // Runs the preview over the owner (placement "PrintPreview", 130 x 35
  // characters by default, at least 60 x 10).
  static void Show(QWidget* owner, LPrintSource* source, u32 paperCode, bool noPrint);

  void OnCreate() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  bool OnKeyDown(LKey key) override;
  void OnResize(i32 width, i32 height) override;
  void ShowCurrentPage();

  // The print setup of a page format: landscape for the landscape formats,
  // Letter for 1, Legal for 2, A4 otherwise.
  static void SetupForPaperCode(u32 paperCode, LPrintSetup* setup);

  [[nodiscard]] i32 CurrentPage() const { return iCurrentPage; }
  [[nodiscard]] const std::vector<QImage>& Pages() const { return pages; }
  [[nodiscard]] QWidget* PreviewArea() const;
  [[nodiscard]] const LToolBar& ToolBar() const { return toolBar; }
  [[nodiscard]] const LStatusBar& StatusBar() const { return statusBar; }

  static constexpr u32 kCmdPrint = 1001;
  static constexpr u32 kCmdNext = 1002;
  static constexpr u32 kCmdPrevious = 1003;
  static constexpr u32 kCmdClose = 801;
  static constexpr i32 kAreaId = 101;
  // The status bar's parts: the product, and the page shown.
  static constexpr i32 kProductPart = 0;
  static constexpr i32 kPagePart = 1;

 private:
  void RenderAllPages();

  std::vector<QImage> pages;
  LPrintSource* pSource;
  u32 iPaperCode;
  bool bNoPrint;
  i32 iCurrentPage = 0;
  QScrollArea* pArea = nullptr;
  LToolBar toolBar;
  LStatusBar statusBar;
};
