/*
 * Shows a print job as a stack of page images in a modal window. Show builds the window and runs
 * it; OnCreate sets up the bars and the scroll area, then RenderAllPages lets the source print
 * into the page list. Toolbar clicks and shortcuts meet in OnCommand, which moves the zero-based
 * page index and calls ShowCurrentPage to refresh the image, the status text and the buttons
 * together. The page widget only points into the page list, so a new rendering must be followed by
 * ShowCurrentPage. The source is used again for printing and must outlive the window.
 */
#include "gui/frame/LPrintPreviewWindow.h"

#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <iterator>

#include "foundation/LFormat.h"
#include "gui/LShortcuts.h"
#include "gui/LWindowPlatform.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/print/LPrintRun.h"
#include "gui/print/LPrintSetup.h"
#include "gui/print/LPrintSource.h"
#include "views/dialogs/LPrintPreviewCanvas.h"

namespace {

constexpr char kPlacement[] = "PrintPreview";
constexpr char kStatusProduct[] = "Kestrova 8.04 by Orrindale Software";

// The page shown: its image at its natural size in points of the screen.
class PreviewPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Keeps the pointer, not a copy: the image must stay where it is until the next call. Null
  // shrinks the page to nothing.
  void Show(const QImage* image) {
    pImage = image;
    // Image pixels become points here: 1700 pixels at ratio 2 give a widget 850 points wide, so
    // one image pixel lands on one screen pixel.
    const double ratio = std::max(1.0, devicePixelRatioF());
    if (image) {
      setFixedSize(int(image->width() / ratio), int(image->height() / ratio));
    } else {
      setFixedSize(0, 0);
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!pImage) return;
    QPainter painter(this);
    painter.drawImage(rect(), *pImage);
  }

 private:
  const QImage* pImage = nullptr;
};

// Used twice: the toolbar takes the tooltip shortcuts from it, and OnKeyDown dispatches by it.
const LKeyToCommandMap kPreviewKeys[] = {
    {{kLKeyCommand | 'P'}, LPrintPreviewWindow::kCmdPrint},
    {{0x74000000}, LPrintPreviewWindow::kCmdPrevious},  // Page Up
    {{0x79000000}, LPrintPreviewWindow::kCmdNext},      // Page Down
};

constexpr u64 kPreviewKeyCount = std::size(kPreviewKeys);

// Close has no case in OnCommand and reaches the base class through its default branch.
const LToolBar::ToolBarItem kPrintItems[] = {
    {kLToolBarButton, i32(LPrintPreviewWindow::kCmdPrint), 317, "Print", "Print", "Print this document"},
    {kLToolBarButton, i32(LPrintPreviewWindow::kCmdPrevious), 318, "Previous", "Previous", "Preview Previous Page"},
    {kLToolBarButton, i32(LPrintPreviewWindow::kCmdNext), 319, "Next", "Next", "Preview Next Page"},
    {kLToolBarFlexibleSpace, 0, 0, "", "", nullptr},
    {kLToolBarButton, i32(LPrintPreviewWindow::kCmdClose), 320, "Close", "Close", "Close the window"},
};

}  // namespace

LPrintPreviewWindow::LPrintPreviewWindow(LPrintSource* source, u32 paperCode, bool noPrint)
    : pSource(source), iPaperCode(paperCode), bNoPrint(noPrint) {}

LPrintPreviewWindow::~LPrintPreviewWindow() = default;

void LPrintPreviewWindow::Show(QWidget* owner, LPrintSource* source, u32 paperCode, bool noPrint) {
  LPrintPreviewWindow window(source, paperCode, noPrint);
  window.RunModal(owner, kPlacement, 130, 35, 60, 10);
}

QWidget* LPrintPreviewWindow::PreviewArea() const {
  return pArea;
}

void LPrintPreviewWindow::OnCreate() {
  statusBar.Create(View());
  statusBar.SetPartText(kStatusProduct, kProductPart);
  SetTitle("Preview");
  // The name must be set before Create, which uses it as the preferences key. Two names keep the
  // remembered state of the two variants apart.
  toolBar.SetName(bNoPrint ? "PrintPreviewWithoutPrint" : "PrintPreviewWithPrint");
  toolBar.Create(this, kPrintItems, std::size(kPrintItems), kPreviewKeys, kPreviewKeyCount);
  // Needs the toolbar built by Create; before that HideItem does nothing.
  if (bNoPrint) toolBar.HideItem(i32(kCmdPrint), true);

  pArea = new QScrollArea(View());
  pArea->setAlignment(Qt::AlignCenter);
  // The page keeps its own fixed size, so scroll bars appear when it is larger than the area.
  pArea->setWidgetResizable(false);
  pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pArea->setBackgroundRole(QPalette::Dark);
  QPalette palette = pArea->palette();
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  pArea->setPalette(palette);
  // The scroll area takes ownership of the page widget and is itself a child of the view, so
  // neither is deleted by hand.
  pArea->setWidget(new PreviewPage());
  LSetViewTag(pArea, kAreaId);
  LShowAddedControl(pArea);

  RenderAllPages();
  ShowCurrentPage();
}

// Clearing the list leaves the page widget's pointer stale until ShowCurrentPage runs. A null
// source leaves the list empty.
void LPrintPreviewWindow::RenderAllPages() {
  pages.clear();
  if (!pSource) return;
  LPrintPreviewCanvas canvas(&pages, iPaperCode, GetScale());
  pSource->Print(&canvas);
}

// The view owns the area; only the pointer is dropped, which ShowCurrentPage tests before use.
void LPrintPreviewWindow::OnDestroy() {
  pArea = nullptr;
}

void LPrintPreviewWindow::OnResize(i32 width, i32 height) {
  i32 left = 0, top = 0, w = width, h = height;
  GetClientArea(&left, &top, &w, &h);
  // At a width of 1000 the product part ends at 600 and the page part takes the rest.
  const i32 edges[] = {i32(width * 0.6), -1};
  statusBar.SetParts(2, edges);
  SetItemRect(kAreaId, left, top, std::max(w, 1), std::max(h, 1));
}

// An index outside the list, as with no pages at all, passes null to the page widget instead of
// reading past the end.
void LPrintPreviewWindow::ShowCurrentPage() {
  const bool bInRange = iCurrentPage >= 0 && size_t(iCurrentPage) < pages.size();
  if (pArea) {
    if (auto* page = dynamic_cast<PreviewPage*>(pArea->widget()))
      page->Show(bInRange ? &pages[size_t(iCurrentPage)] : nullptr);
  }
  char status[kLTextSize];
  LFormatToBuffer(status, sizeof status, "Page %d of %lu", iCurrentPage + 1, u64(pages.size()));
  statusBar.SetPartText(status, kPagePart);
  UpdateControls();
}

void LPrintPreviewWindow::UpdateControls() {
  // Converted to signed before subtracting: an empty list gives -1, which disables Next, where an
  // unsigned size would wrap to a huge number.
  const i32 last = i32(pages.size()) - 1;
  toolBar.EnableItem(i32(kCmdNext), iCurrentPage < last);
  toolBar.EnableItem(i32(kCmdPrevious), iCurrentPage >= 1);
}

// The limits are tested again here, so the index stays in range whatever sends the command, not
// just an enabled button.
void LPrintPreviewWindow::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kCmdPrevious:
      if (iCurrentPage >= 1) {
        --iCurrentPage;
        ShowCurrentPage();
      }
      return;
    case kCmdNext:
      if (iCurrentPage < i32(pages.size()) - 1) {
        ++iCurrentPage;
        ShowCurrentPage();
      }
      return;
    case kCmdPrint: {
      LPrintSetup setup;
      SetupForPaperCode(iPaperCode, &setup);
      (void)LPrintWithSetup(View(), &setup, pSource);
      return;
    }
    default:
      LFrameWindow::OnCommand(command, extraDetail);
  }
}

void LPrintPreviewWindow::OnHelp() {
  LOpenHelpTopic(View(), "printpreview");
}

bool LPrintPreviewWindow::OnKeyDown(LKey key) {
  // The table first; then Escape and Ctrl+W close.
  if (LWindow::DispatchShortcut(this, key, kPreviewKeys, kPreviewKeyCount)) return true;
  const u32 code = key.code;
  // Escape counts with any modifiers held, since they are masked off; W must match with exactly
  // the command modifier.
  if ((code & ~kLKeyModifierMask) != kLKeyEscape && code != (kLKeyCommand | 'W')) return false;
  PostCommand(kLCmdCancel);
  return true;
}

// Orientation and paper are chosen independently: code 1 gives orientation 0 and paper 18, code 4
// gives orientation 1 and paper 5.
void LPrintPreviewWindow::SetupForPaperCode(u32 paperCode, LPrintSetup* setup) {
  *setup = LPrintSetup();
  switch (paperCode) {
    case 4:
    case 6:
    case 12:
    case 13:
    case 14:
    case 17:
    case 19:
    case 21:
    case 23:
      setup->iOrientation = 1;
      break;
    default:
      setup->iOrientation = 0;
  }
  setup->iPaperId = paperCode == 1 ? 18 : paperCode == 2 ? 19 : 5;
}
