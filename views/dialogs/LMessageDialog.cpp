/*
 * Shows a modal choice among options and answers the chosen one's id. The constructor counts the
 * options, OnCreate builds a link for each and stacks heading, body, links and the Cancel button
 * in a window sized to fit, and OnCommand turns a link's control id back into its option. Run
 * starts from -1, so an end without a chosen link leaves that answer.
 */
#include "views/dialogs/LMessageDialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gui/LControlFormats.h"
#include "views/LGuiFont.h"
#include "views/dialogs/LCommandLinkButton.h"
#include "views/dialogs/LDialogUnits.h"

LMessageDialog::LMessageDialog(QWidget* ownerView, const char* title, const char* heading, const char* body,
                               const LMessageDialogButton* options)
    : pOwnerView(ownerView), pTitle(title), pHeading(heading), pBody(body), pOptions(options) {
  while (pOptions && pOptions[iOptionCount].id > 0) ++iOptionCount;
}

i32 LMessageDialog::Run() {
  iResult = -1;
  // 200 by 200 is only a start: OnCreate sets the real size once the texts are measured.
  if (!CreateAndRunModal(pOwnerView, 200, 200)) return -1;
  return iResult;
}

void LMessageDialog::OnCreate() {
  const LDialogUnits u(this);
  SetTitle(pTitle ? pTitle : "");
  CreateStaticText(kHeadingId, pHeading ? pHeading : "");
  LGuiFont bold;
  bold.BuildFont(nullptr, /*bold=*/true, /*italic=*/false, /*weight=*/0, float(LGetSystemFontSize() * u.dScale * 1.3));
  SetControlFont(LWindowPlatform::FindControlById(View(), kHeadingId), &bold);

  i32 contentWidth = u.W(50) + 2 * u.Margin();
  std::vector<std::pair<i32, i32>> sizes;
  for (i32 i = 0; i < iOptionCount; ++i) {
    LAddCommandLink(this, kFirstLinkId + i, pOptions[i].title, pOptions[i].note ? pOptions[i].note : "");
    i32 w = 0, h = 0;
    LGetCommandLinkIdealSize(this, kFirstLinkId + i, &w, &h);
    sizes.emplace_back(w, h);
    contentWidth = std::max(contentWidth, w);
  }
  CreateButtonDefault(i32(kLCmdCancel), "Cancel");
  SetCancelButton(i32(kLCmdCancel));
  contentWidth =
      std::max(contentWidth, std::max(GetButtonIdealWidth(i32(kLCmdCancel)), u.MinButtonWidth()) + u.ButtonGap());
  contentWidth = std::min(contentWidth, kMaxContentWidth);

  const i32 x = u.Margin(), t = u.TopMargin(), v = u.SmallGap();
  // The width has to be final by now, because the heights of heading and body depend on where
  // their lines wrap.
  const i32 headingHeight = LMeasureControlTextHeight(this, kHeadingId, pHeading ? pHeading : "", contentWidth);
  SetItemRect(kHeadingId, x, t, contentWidth, headingHeight);
  i32 y = t + headingHeight + 2 * v;
  if (pBody && *pBody) {
    CreateStaticText(kBodyId, pBody);
    const i32 h = LMeasureControlTextHeight(this, kBodyId, pBody, contentWidth);
    SetItemRect(kBodyId, x, y, contentWidth, h);
    y += h + v;
  }
  for (i32 i = 0; i < iOptionCount; ++i) {
    // The heights are the ideal ones measured above. Links 40 and 50 high with a gap of 6 put the
    // second 46 below the first and leave y 102 below the first one's top.
    SetItemRect(kFirstLinkId + i, x, y, contentWidth, sizes[size_t(i)].second);
    y += sizes[size_t(i)].second + v;
  }
  y += v + 1;
  const i32 w = contentWidth + 2 * u.Margin();
  const i32 h = y + u.ControlHeight() + t;
  SetClientSize(w, h, /*bAnimate=*/false);
  CenterOnScreen();
  LayoutDialogButtons(0, 0, w, h);
}

void LMessageDialog::OnCommand(u32 command, u32 extraDetail) {
  // Signed 64-bit arithmetic makes ids below 200 negative instead of wrapping: command 201 is
  // option 1, while command 5 gives -195 and goes on to the base class.
  const i64 index = i64(command) - kFirstLinkId;
  if (index >= 0 && index < iOptionCount) {
    iResult = pOptions[index].id;
    EndDialog(kLCmdOK);
    return;
  }
  LDialog::OnCommand(command, extraDetail);
}
