/*
 * Shows a document page by page in a modal window before it is printed. OnCreate builds the tool
 * buttons, status line and scroll area, then has the source print all its pages into images held
 * in the pages list. The commands only move iCurrentPage, and ShowCurrentPage brings the image,
 * status text and buttons in line with it. Printing runs the source again rather than using the
 * images.
 */
#include "gui/views/dialogs/LPrintPreviewWindow.h"

#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

#include "foundation/LFormat.h"
#include "gui/LControlFormats.h"
#include "gui/LShortcuts.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/print/LPrintRun.h"
#include "gui/print/LPrintSetup.h"
#include "gui/print/LPrintSource.h"
#include "gui/views/dialogs/LDialogUnits.h"
#include "gui/views/dialogs/LPrintPreviewCanvas.h"

namespace {

constexpr char kPlacement[] = "PrintPreview";
constexpr char kStatusProduct[] = "Kestrova 8.04 by Orrindale Software";

// The page shown: its image at its natural size in points of the screen.
class PreviewPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Keeps the pointer, not a copy, so the image must stay where it is until the next call. Null
  // shrinks the page to nothing.
  void Show(const QImage* image) {
    pImage = image;
    // Images are in device pixels and widgets in points: an image 1700 pixels wide at ratio 2 gets
    // a widget 850 wide, so it is drawn pixel for pixel.
    const double ratio = std::max(1.0, devicePixelRatioF());
    if (image) {
      setFixedSize(int(image->width() / ratio), int(image->height() / ratio));
    } else {
      setFixedSize(0, 0);
    }
    // Needed because the next page often has the same size, and then setFixedSize alone causes no
    // repaint.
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

// Keys that OnShortcutKey turns into the same commands the buttons send.
const LKeyToCommandMap kPreviewKeys[] = {
    {{kLKeyCommand | 'P'}, LPrintPreviewWindow::kCmdPrint},
    {{0x74000000}, LPrintPreviewWindow::kCmdPrevious},  // Page Up
    {{0x79000000}, LPrintPreviewWindow::kCmdNext},      // Page Down
};

struct ToolButton {
  u32 command;
  i32 image;
  const char* label;
  const char* tip;
};
// The order is the layout order: OnResize places the buttons from left to right and expects Close
// last.
const ToolButton kToolButtons[] = {
    {LPrintPreviewWindow::kCmdPrint, 317, "Print", "Print this document"},
    {LPrintPreviewWindow::kCmdPrevious, 318, "Previous", "Preview Previous Page"},
    {LPrintPreviewWindow::kCmdNext, 319, "Next", "Preview Next Page"},
    {LPrintPreviewWindow::kCmdClose, 320, "Close", "Close the window"},
};

}  // namespace

LPrintPreviewWindow::LPrintPreviewWindow(LPrintSource* source, u32 paperCode, bool noPrint)
    : pSource(source), iPaperCode(paperCode), bNoPrint(noPrint) {}

LPrintPreviewWindow::~LPrintPreviewWindow() {
  if (View()) Destroy();
}

void LPrintPreviewWindow::Show(QWidget* owner, LPrintSource* source, u32 paperCode, bool noPrint) {
  // The window lives on the stack for the modal run, and the source is only pointed to, so it has
  // to outlive this call.
  LPrintPreviewWindow window(source, paperCode, noPrint);
  // The 1 x 1 size is a placeholder; the real one is left to RestorePlacement.
  window.Create(1, 1, kLStyleFrameWindow, /*bPanel=*/false, owner);
  const LDialogUnits u(&window);
  window.RestorePlacement(kPlacement, u.W(130), u.H(35), u.W(60), u.H(10), /*bDefaultMaximized=*/false);
  (void)window.RunModal(LWindowFromView(owner), kLPlaceOnScreen);
}

QWidget* LPrintPreviewWindow::PreviewArea() const {
  return pArea;
}

void LPrintPreviewWindow::OnCreate() {
  Attach(this);
  SetTitle("Preview");
  for (const ToolButton& button : kToolButtons) {
    CreateButtonDefault(i32(button.command), button.label);
    if (QWidget* view = LWindowPlatform::FindControlById(View(), i32(button.command))) {
      view->setToolTip(QString::fromUtf8(button.tip));
    }
  }
  // The button still exists but is hidden, and OnResize passes over it so that no gap remains.
  if (bNoPrint) ShowItem(i32(kCmdPrint), false);
  LStaticTextFormat format;
  format.truncation = 2;
  // This first text is replaced by the page count when ShowCurrentPage runs at the end of
  // OnCreate.
  AddStaticText(kStatusId, kStatusProduct, &format, 0, -300, 8, 21);

  pArea = new QScrollArea(View());
  pArea->setAlignment(Qt::AlignCenter);
  // The page keeps its own fixed size instead of being stretched to the area, which is what brings
  // up the scroll bars.
  pArea->setWidgetResizable(false);
  pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pArea->setBackgroundRole(QPalette::Dark);
  QPalette palette = pArea->palette();
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  pArea->setPalette(palette);
  // The scroll area takes ownership of the page widget and deletes it with itself.
  pArea->setWidget(new PreviewPage());
  LSetViewTag(pArea, kAreaId);
  LShowAddedControl(pArea);

  // Pages are rendered before the first ShowCurrentPage, which needs their images and count.
  // Relayout comes after the controls it places exist and the resize handler is set.
  RenderAllPages();
  pWindow = this;
  SetResizableHandler(this);
  Relayout();
  ShowCurrentPage();
}

void LPrintPreviewWindow::RenderAllPages() {
  // The page widget points into this list, so after filling it anew ShowCurrentPage has to run
  // before the next paint. Without a source the list stays empty.
  pages.clear();
  if (!pSource) return;
  LPrintPreviewCanvas canvas(&pages, iPaperCode, GetScale());
  pSource->Print(&canvas);
}

void LPrintPreviewWindow::OnDestroy() {
  // Resizes stop reaching this object first, then the placement is stored. Clearing pArea makes a
  // later ShowCurrentPage skip the page widget.
  SetResizableHandler(nullptr);
  SavePlacement(kPlacement);
  pArea = nullptr;
}

void LPrintPreviewWindow::OnResize(i32 width, i32 height) {
  const LDialogUnits u(this);
  const i32 row = u.ControlHeight();
  const i32 gap = u.SmallGap();
  i32 x = u.Margin();
  for (const ToolButton& button : kToolButtons) {
    if (button.command == kCmdPrint && bNoPrint) continue;
    const i32 w = std::max(GetButtonIdealWidth(i32(button.command)), u.MinButtonWidth());
    // Close sits at the right edge, but never over the button before it: at width 600 with margin
    // 10 and button width 80 it starts at 510, or further right if the row already reaches past
    // that.
    if (button.command == kCmdClose) x = std::max(x, width - u.Margin() - w);
    SetItemRect(i32(button.command), x, gap, w, row);
    x += w + u.ButtonGap();
  }
  const i32 top = row + 2 * gap;
  const i32 statusHeight = row;
  // The area gets what the button row and status line leave: with height 400, row 24 and gap 6 it
  // starts at 36 and is 340 high. A window too low for that still gives it a height of 1.
  SetItemRect(kAreaId, 0, top, width, std::max(height - top - statusHeight, 1));
  SetItemRect(kStatusId, u.Margin(), height - statusHeight, std::max(width - 2 * u.Margin(), 1), statusHeight);
}

void LPrintPreviewWindow::ShowCurrentPage() {
  // The sign is tested before the cast, since a negative index would become a huge unsigned one.
  const bool bInRange = iCurrentPage >= 0 && size_t(iCurrentPage) < pages.size();
  if (pArea) {
    if (auto* page = dynamic_cast<PreviewPage*>(pArea->widget())) page->Show(bInRange ? &pages[size_t(iCurrentPage)] : nullptr);
  }
  char status[kLTextSize];
  // The index counts from 0 and the text from 1, so index 2 of five pages reads "Page 3 of 5".
  LFormatToBuffer(status, sizeof status, "Page %d of %lu", iCurrentPage + 1, u64(pages.size()));
  SetStaticText(kStatusId, status);
  UpdateControls();
}

void LPrintPreviewWindow::UpdateControls() {
  // The count is made signed before subtracting, so an empty list gives -1 and Next is off. With
  // three pages Next is on at index 0 and 1, Previous at 1 and 2.
  const i32 last = i32(pages.size()) - 1;
  EnableView(LWindowPlatform::FindControlById(View(), i32(kCmdNext)), iCurrentPage < last);
  EnableView(LWindowPlatform::FindControlById(View(), i32(kCmdPrevious)), iCurrentPage >= 1);
}

void LPrintPreviewWindow::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kCmdPrevious:
      // The range is tested here too, not just through the enabled state of the buttons, because
      // commands also come from the key table.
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
    case kCmdClose:
      EndDialog(kLCmdCancel);
      return;
    default:
      LKeyDialog::OnCommand(command, extraDetail);
  }
}

void LPrintPreviewWindow::OnHelp() {
  LOpenHelpTopic(View(), "printpreview");
}

bool LPrintPreviewWindow::OnShortcutKey(LKey key) {
  // The table first; Escape and Ctrl+W close through the built-in shortcuts.
  return LWindow::DispatchShortcut(this, key, kPreviewKeys, sizeof kPreviewKeys / sizeof kPreviewKeys[0]);
}

void LPrintPreviewWindow::SetupForPaperCode(u32 paperCode, LPrintSetup* setup) {
  *setup = LPrintSetup();
  // These codes are the ones kPageFormats marks as landscape, so the two lists have to change
  // together.
  switch (paperCode) {
    case 4: case 6: case 12: case 13: case 14: case 17: case 19: case 21: case 23:
      setup->iOrientation = 1;
      break;
    default:
      setup->iOrientation = 0;
  }
  setup->iPaperId = paperCode == 1 ? 18 : paperCode == 2 ? 19 : 5;
}
