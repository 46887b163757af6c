/*
 * Builds a two-tab window whose tab pages stay empty: the controls belong to the window and are
 * shown or hidden by hand. A tab change sends kTabsId, and OnCommand answers it by resizing the
 * window and switching the set of controls through ShowAboutControls. bShowAbout remembers the
 * current set so that OnActivate can apply it again. The distributor texts come from shared
 * settings, with constants as fallback.
 */
#include "views/dialogs/LAboutBox.h"

#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstring>
#include <utility>

#include "foundation/LFormat.h"
#include "foundation/LSharedSettingsFile.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "views/LGuiFont.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

namespace {

constexpr char kProductName[] = "Kestrova";
constexpr char kVersion[] = "Version 8.04";
constexpr char kDefaultDistributor[] = "Orrindale Software";
constexpr char kDefaultUrl[] = "www.orrindalesoftware.com/kestrova";

constexpr char kLicence[] =
    "KESTROVA STOCK MANAGER - SOFTWARE LICENSE AGREEMENT\n\n"
    "This agreement is between you and Orrindale Software. By installing or using Kestrova Stock Manager (the "
    "Software) you accept its terms.\n\n"
    "1. License. You may install and use the Software on the computers of your business. The Software is licensed, "
    "not sold.\n\n"
    "2. Restrictions. You may not rent, lease or sell copies of the Software, nor remove its copyright notices.\n\n"
    "3. Your data. The records you keep with the Software are yours. Keep backups of them.\n\n"
    "4. No warranty. The Software is provided as is, without warranty of any kind, to the extent the law allows.\n\n"
    "5. Limitation of liability. Orrindale Software is not liable for any loss of profits or data arising from the "
    "use of the Software, to the extent the law allows.\n\n"
    "6. Termination. This license ends when you fail to keep its terms; you then stop using the Software.\n";

// The size follows the system font: a system size of 13 at factor 1.25 and window scale 2 gives
// 32.5. An id without a control is ignored.
void SetScaledFont(LWindow* window, i32 id, double factor, bool bBold) {
  QWidget* control = LWindowPlatform::FindControlById(window->View(), id);
  if (!control) return;
  LGuiFont font;
  font.BuildFont(nullptr, bBold, /*italic=*/false, /*weight=*/0,
                 float(LGetSystemFontSize() * factor * window->GetScale()));
  LWindow::SetControlFont(control, &font);
}

}  // namespace

LAboutBox::LAboutBox() {
  licenceText.Assign(kLicence);
}

void LAboutBox::DistributorName(char out[kLTextSize]) {
  LSharedSettingsFile::ReadString("Distributor", "Name", kDefaultDistributor, out);
  // This covers an entry that is there but blank, which would otherwise leave "Distributed by"
  // with no name after it.
  if (!*out) LStrCopyN(out, kDefaultDistributor, kLTextSize);
}

void LAboutBox::DistributorUrl(char out[kLTextSize]) {
  // Read into a local buffer first, because the scheme may have to go in front of it when out is
  // written.
  char url[kLTextSize];
  LSharedSettingsFile::ReadString("Distributor", "URL", kDefaultUrl, url);
  if (!*url) LStrCopyN(url, kDefaultUrl, sizeof url);
  // An address that names its scheme (http, https) is used as it stands;
  // only a bare host and path get one.
  if (std::strstr(url, "://")) {
    // out is a pointer here, so sizeof would give the pointer's size; the array length has to be
    // passed instead.
    LStrCopyN(out, url, kLTextSize);
    return;
  }
  LFormatToBuffer(out, kLTextSize, "http://%s", url);
}

void LAboutBox::DoModal(QWidget* parentView) {
  if (IsCreated()) {
    Show(true);
    return;
  }
  (void)RunModalInChars(parentView, 42.5f, 15.0f);
}

void LAboutBox::OnCreate() {
  const LDialogUnits u(this);
  const i32 width = u.W(42.5f);
  auto* tabs = new QTabWidget(View());
  tabs->addTab(new QWidget(), QStringLiteral("About"));
  tabs->addTab(new QWidget(), QStringLiteral("License Terms"));
  LSetViewTag(tabs, kTabsId);
  LShowAddedControl(tabs);
  // Connected after both pages are in, because adding the first page already changes the current
  // index and would send the command before the other controls exist.
  QObject::connect(tabs, &QTabWidget::currentChanged, [this](int) { SendCommand(kTabsId); });

  // With 8 x 17 characters at scale 1 the width is 340, so the 64-pixel icon lands at x = (340 -
  // 64) / 2 = 138 and y = 20 + 2 * 10 = 40; the name then starts at 40 + 64 + 10 = 114.
  const i32 s = i32(64 * u.dScale);
  const i32 top = u.H(1.2f) + 2 * u.SmallGap();
  CreateImageControl(kIconId);
  SetImageResource(kIconId, 301);
  SetItemRect(kIconId, (width - s) / 2, top, s, s);

  LStaticTextFormat centred;
  centred.alignment = 1;
  i32 y = top + s + u.SmallGap();
  AddStaticText(kNameId, kProductName, &centred, 0, -300, 8, 21);
  SetScaledFont(this, kNameId, 1.25, /*bBold=*/true);
  SetItemRect(kNameId, 0, y, width, u.H(1.25f));
  y += u.H(1.25f) + u.SmallGap();

  char distributor[kLTextSize], line[kLTextSize];
  DistributorName(distributor);
  LFormatToBuffer(line, sizeof line, "Distributed by %s", distributor);
  for (const auto& [id, text] : {std::pair<i32, const char*>{kVersionId, kVersion}, {kDistributorId, line}}) {
    AddStaticText(id, text, &centred, 0, -300, 8, 21);
    SetScaledFont(this, id, 0.8, /*bBold=*/false);
    // Measured after the font is set, since the control's own font is used, and wrapped to the
    // window width: a long distributor name takes more lines and moves the link down.
    const i32 h = LMeasureControlTextHeight(this, id, text, width);
    SetItemRect(id, 0, y, width, h);
    y += h;
  }

  char url[kLTextSize];
  DistributorUrl(url);
  const char* linkText = "Kestrova Web Page";
  const i32 linkWidth = LMeasureLabelTextWidth(this, linkText);
  (void)AddHyperlinkPixels(kLinkId, linkText, url, (width - linkWidth) / 2 + 12, y + u.SmallGap() - 3, linkWidth,
                           u.ControlHeight());

  auto* licence = new QPlainTextEdit(View());
  licence->setReadOnly(true);
  licence->setPlainText(LQStringFromUTF8(licenceText.c_str()));
  licence->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  LSetViewTag(licence, kLicenceId);
  LShowAddedControl(licence);

  SetTitle("About Kestrova");
  // This comes last because it works on the controls by id, and it hides the licence editor that
  // was shown just above.
  ShowAboutTab();
}

void LAboutBox::ShowAboutControls(bool bShow) {
  for (i32 id : {kIconId, kNameId, kVersionId, kDistributorId, kLinkId}) ShowItem(id, bShow);
  ShowItem(kLicenceId, !bShow);
}

void LAboutBox::ShowAboutTab() {
  const LDialogUnits u(this);
  const i32 width = u.W(42.5f), height = u.H(15);
  const i32 g = u.W(1.25f), v = u.SmallGap();
  SetItemRect(kTabsId, g, v, width - 2 * g, height - 2 * v);
  bShowAbout = true;
  ShowAboutControls(true);
  SetClientSize(width, height, /*bAnimate=*/true);
}

void LAboutBox::ShowLicenceTab() {
  const LDialogUnits u(this);
  const i32 width = u.W(62.5f), height = u.H(35.3f);
  const i32 g = u.W(1.25f), v = u.SmallGap();
  SetClientSize(width, height, /*bAnimate=*/true);
  SetItemRect(kTabsId, g, v, width - 2 * g, height - 2 * v);
  // At 8 x 17 the window is 500 x 600, the tab widget covers (10, 10, 480, 580) and the text (20,
  // 40, 460, 540), which leaves 10 pixels inside the tab widget at the sides and the bottom.
  SetItemRect(kLicenceId, 2 * g, u.H(1.2f) + 2 * v, width - 4 * g, height - u.H(1.2f) - 4 * v);
  bShowAbout = false;
  ShowAboutControls(false);
}

void LAboutBox::OnCommand(u32 command, u32 extraDetail) {
  if (command == kTabsId) {
    auto* tabs = LFindControl<QTabWidget>(this, kTabsId);
    // A missing tab widget counts as the About tab. Either way the command stops here and does not
    // reach the base class.
    if (tabs && tabs->currentIndex() == 1) {
      ShowLicenceTab();
    } else {
      ShowAboutTab();
    }
    return;
  }
  LPopupWindow::OnCommand(command, extraDetail);
}

void LAboutBox::OnActivate() {
  SetStaticText(kNameId, kProductName);
  ShowAboutControls(bShowAbout);
  if (View()) View()->update();
}
