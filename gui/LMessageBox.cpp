#include "gui/LMessageBox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialog.h"
#include "gui/cocoa/LCocoaTextStaticImpl.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LScreenGeometry.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr i32 kSuppressionId = LMessageBox::kSuppressionCheckBoxId;
constexpr i32 kHeadingId = 11;
constexpr i32 kBodyId = 12;
constexpr i32 kIconId = 13;
constexpr i32 kWidth = 420;  // points
constexpr i32 kMargin = 20;
constexpr i32 kIconSize = 48;
constexpr i32 kButtonHeight = 28;
constexpr i32 kButtonGap = 12;

class MessageBoxDialog : public LDialog {
 public:
  explicit MessageBoxDialog(LMessageBox* box) : pBox(box) {}

  void OnCreate() override {
    // The alert shows the labels that are set, in order; its first button
    // answers 1, its third 3 and any other 2 (so a third label without a
    // second one answers 2, being the alert's second button).
    const char* titles[3] = {pBox->szFirstButton, nullptr, nullptr};
    iButtons = 1;
    for (const char* label : {pBox->szSecondButton, pBox->szThirdButton}) {
      if (label[0]) titles[iButtons++] = label;
    }
    // The buttons first, measured in the font they show: long labels widen
    // the box rather than run off its left edge.
    i32 widths[3] = {};
    i32 buttonsWidth = -kButtonGap;
    for (i32 i = 0; i < iButtons; ++i) {
      AddPushButton(i + 1, titles[i], 0, 0, 96, kButtonHeight);
      QWidget* button = FindControlById(View(), i + 1);
      const QFontMetricsF metrics(button ? button->font() : QApplication::font());
      widths[i] = std::max(96, i32(std::ceil(metrics.horizontalAdvance(LQStringFromUTF8(titles[i])))) + 32);
      buttonsWidth += widths[i] + kButtonGap;
    }
    const i32 boxWidth = std::max(kWidth, buttonsWidth + 2 * kMargin);
    const i32 textX = kMargin + kIconSize + 16;
    const i32 textW = boxWidth - textX - kMargin;
    i32 y = kMargin;
    if (pBox->szHeading[0]) {
      const LStaticTextFormat format;
      AddStaticText(kHeadingId, pBox->szHeading, &format, textX, y, textW, 1);
      if (auto* heading = LFindControl<LCocoaTextStaticImpl>(this, kHeadingId)) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
      }
      y += PlaceText(kHeadingId, pBox->szHeading, textX, y, textW) + 8;
    }
    if (!pBox->strText.IsEmpty()) y += PlaceBody(textX, y, textW) + 8;
    if (pBox->bShowSuppression) {
      AddCheckBox(kSuppressionId, pBox->szSuppressionLabel, textX, y, textW, 22);
      SetCheck(kSuppressionId, pBox->bSuppressionState ? 1 : 0);
      y += 30;
    }
    y = std::max(y, kMargin + kIconSize + 8) + 8;
    AddImageControl(kIconId, i32(kMargin * GetScale()), i32(kMargin * GetScale()), i32(kIconSize * GetScale()),
                    i32(kIconSize * GetScale()));
    const QStyle::StandardPixmap icon = pBox->iAlertStyle == 2   ? QStyle::SP_MessageBoxCritical
                                        : pBox->iAlertStyle == 0 ? QStyle::SP_MessageBoxWarning
                                                                 : QStyle::SP_MessageBoxInformation;
    SetImageFromResourceImage(kIconId, QApplication::style()->standardIcon(icon).pixmap(kIconSize * 2).toImage());
    // The first button rightmost, the others to its left.
    const double scale = GetScale();
    i32 right = boxWidth - kMargin;
    for (i32 i = 0; i < iButtons; ++i) {
      const i32 w = widths[i];
      SetItemRect(i + 1, i32((right - w) * scale), i32(y * scale), i32(w * scale), i32(kButtonHeight * scale));
      right -= w + kButtonGap;
      if (std::strcmp(titles[i], "Cancel") == 0) iCancelButton = i + 1;
    }
    SetDefaultButton(1);
    SetClientSize(i32(boxWidth * scale), i32((y + kButtonHeight + kMargin) * scale), /*bAnimate=*/false);
    if (pBox->szHeading[0]) SetTitle(pBox->szHeading);
  }

  void OnCommand(u32 command, u32 extraDetail) override {
    if (command >= 1 && command <= u32(iButtons)) {
      iResult = command == 1 || command == 3 ? i32(command) : 2;
      pBox->bSuppressionState = IsButtonChecked(kSuppressionId);
      EndDialog(kLCmdOK);
      return;
    }
    LDialog::OnCommand(command, extraDetail);
  }

  bool OnCancel() override {
    const i32 button = iCancelButton > 0 ? iCancelButton : iButtons;
    iResult = button == 1 || button == 3 ? button : 2;
    pBox->bSuppressionState = IsButtonChecked(kSuppressionId);
    return true;
  }

  i32 iResult = 1;

 private:
  // Gives the static text the height of its text wrapped to width (points)
  // in the font it shows it in, which may differ from the application's;
  // answers that height.
  i32 PlaceText(i32 id, const char* text, i32 x, i32 y, i32 width) {
    auto* label = LFindControl<LCocoaTextStaticImpl>(this, id);
    const QFont font = label ? label->font() : QApplication::font();
    const qreal used = LCocoaTextStaticImpl::wrappedTextHeight(font, LQStringFromUTF8(text), width);
    const i32 height = i32(std::ceil(used)) + 2;
    const double scale = GetScale();
    SetItemRect(id, i32(x * scale), i32(y * scale), i32(width * scale), i32(height * scale));
    return height;
  }

  // The body in a label as high as its text; a body too long for the screen
  // (a report of many orders) scrolls in a read-only text view instead, so
  // the buttons stay on the screen. Answers the height taken (points).
  i32 PlaceBody(i32 x, i32 y, i32 width) {
    const char* text = pBox->strText.c_str();
    const LStaticTextFormat format;
    AddStaticText(kBodyId, text, &format, x, y, width, 1);
    const i32 height = PlaceText(kBodyId, text, x, y, width);
    QScreen* screen = LScreenOfView(View());
    // Room for the title bar, the heading above and the buttons below.
    const i32 room = screen ? screen->availableGeometry().height() - y - kButtonHeight - 2 * kMargin - 80 : height;
    if (height <= room) return height;
    if (QWidget* label = FindControlById(View(), kBodyId)) {
      label->hide();
      LSetViewTag(label, 0);
      label->deleteLater();
    }
    auto* view = new QPlainTextEdit(View());
    view->setReadOnly(true);
    // A word longer than the line breaks where the line ends.
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setPlainText(LQStringFromUTF8(text));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LSetViewTag(view, kBodyId);
    LShowAddedControl(view);
    const i32 shown = std::max(room, 120);
    const double scale = GetScale();
    SetItemRect(kBodyId, i32(x * scale), i32(y * scale), i32(width * scale), i32(shown * scale));
    return shown;
  }

  LMessageBox* pBox;
  i32 iButtons = 1;
  i32 iCancelButton = 0;
};

}  // namespace

LMessageBox::LMessageBox(QWidget* ownerView, const char* text, const char* heading) : pOwnerView(ownerView) {
  strText.Assign(text ? text : "");
  LStrCopyN(szHeading, heading ? heading : "", sizeof(szHeading));
}

i32 LMessageBox::Run() {
  MessageBoxDialog dialog(this);
  LWindow* owner = LWindowFromView(pOwnerView);
  if (!owner) owner = LWindow::FromView(pOwnerView);
  QWidget* ownerView = owner ? owner->View() : nullptr;
  const double scale = LWindow::GetBackingScale(ownerView);
  dialog.Create(i32(kWidth * scale), i32(150 * scale), kLStyleTitled, /*bPanel=*/false, ownerView);
  (void)dialog.RunModal(owner, owner ? kLPlaceOnOwner : kLPlaceOnScreen);
  return dialog.iResult;
}
