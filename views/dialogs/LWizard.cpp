/*
 * Leads the user through pages shown one at a time under a title header, with Back, Next, Finish
 * and Cancel. Adding a page only records it and widens the room; its controls are built when
 * SelectPage first shows it, and then stay until OnDestroy. The buttons follow flags kept in each
 * page, which RelayoutButtons reads. Pages must be added before DoModal, which takes the window
 * size from the largest of them, and must outlive the run.
 */
#include "views/dialogs/LWizard.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "foundation/LTextRoutines.h"
#include "gui/cocoa/LControlTag.h"
#include "views/LGuiFont.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

void LWizardPage::ShowFinishOnly() {
  bShowFinish = true;
  bShowBack = false;
  bShowNext = false;
  // Another page's flags need no action now, since SelectPage reads them when that page comes up.
  // Adding the page to a wizard turns Back and Next on again, and OnCreate sets the flags of the
  // first and last page, so a call before either is overwritten there.
  if (pWizard && pWizard->CurrentPage() == this) pWizard->RelayoutButtons();
}

void LWizardPage::Close() {
  // Outside a wizard (in a property sheet) the page closes its owner.
  if (!pWizard) {
    LPropertyPage::Close();
    return;
  }
  // Sends the command of the Cancel button instead of ending the wizard with EndDialog.
  if (pWizard->IsCreated()) pWizard->PostCommand(kLCmdCancel);
}

void LWizardPage::OnHelp() {
  LOpenHelpTopic(View(), "index");
}

LWizard::LWizard() {
  // The window is made here because AddPage needs its view, as parent of the headers, and its
  // scale.
  Create(1, 1, kLStyleDialog, /*bPanel=*/false, nullptr);
}

LWizard::~LWizard() {
  if (View()) Destroy();
}

void LWizard::AddEntry(LWizardPage* page, const char* title, const char* subtitle) {
  auto* header = new QWidget(View());
  header->hide();
  // The titles are copied, cut to the entry's buffers; the page is kept as a plain pointer and
  // stays the caller's.
  Entry entry{page, header, {}, {}};
  LStrCopyN(entry.title, title ? title : "", sizeof entry.title);
  LStrCopyN(entry.subtitle, subtitle ? subtitle : "", sizeof entry.subtitle);
  page->pWizard = this;
  // Starting values for a page in the middle; OnCreate corrects the first and the last one once
  // the order is known.
  page->bShowBack = true;
  page->bShowNext = true;
  entries.push_back(entry);
}

void LWizard::AddPage(LWizardPage* page, const char* title, const char* subtitle, i32 width, i32 height,
                      bool bShowHelp) {
  if (!page || !View()) return;
  const double scale = GetScale();
  // Sizes given here count double: a width of 200 at scale 1 makes 400 pixels, while a template's
  // width is multiplied by the scale alone.
  page->iPageWidth = i32(2 * width * scale);
  page->iPageHeight = i32(2 * height * scale);
  page->bShowHelp = bShowHelp;
  AddEntry(page, title, subtitle);
  iMaxPageWidth = std::max(iMaxPageWidth, page->iPageWidth);
  iMaxPageHeight = std::max(iMaxPageHeight, page->iPageHeight);
}

void LWizard::AddPageFromTemplate(LWizardPage* page, const LDialogTemplate* dialogTemplate, const char* title,
                                  const char* subtitle, bool bShowHelp) {
  if (!page || !View() || !dialogTemplate) return;
  // The wizard keeps its own copy because the template is not used until the page is first shown.
  page->pTemplate = std::make_unique<LDialogTemplate>(*dialogTemplate);
  page->bShowHelp = bShowHelp;
  AddEntry(page, title, subtitle);
  const double scale = GetScale();
  iMaxPageWidth = std::max(iMaxPageWidth, i32(dialogTemplate->width * scale));
  iMaxPageHeight = std::max(iMaxPageHeight, i32(dialogTemplate->height * scale));
}

bool LWizard::DoModal(QWidget* parentView, const char* title) {
  LStrCopyN(szTitle, title ? title : "", sizeof szTitle);
  const LDialogUnits u(this);
  iClientWidth = iMaxPageWidth + 2 * u.Margin();
  // The six top margins are shared out by OnCreate and LayoutButtons: four lie above the bottom
  // separator, one between it and the button row, and one below the row.
  iClientHeight = u.ControlHeight() + iMaxPageHeight + u.H(3.13f) + 6 * u.TopMargin();
  SetClientSize(iClientWidth, iClientHeight, /*bAnimate=*/false);
  return RunModal(LWindowFromView(parentView), kLPlaceOnScreen);
}

void LWizard::OnCreate() {
  const LDialogUnits u(this);
  const i32 header = u.H(3.13f);
  if (!entries.empty()) {
    LWizardPage* last = entries.back().page;
    // The last page gets Finish in place of Next. A single page is both first and last: it has
    // neither Back nor Next, and the block for the first page must be skipped or it would lose
    // Finish.
    last->bShowBack = entries.size() > 1;
    last->bShowNext = false;
    last->bShowFinish = true;
    LWizardPage* first = entries.front().page;
    if (first != last) {
      first->bShowBack = false;
      first->bShowNext = true;
      first->bShowFinish = false;
    }
  }
  SetTitle(szTitle);
  CreateSeparator(kTopSeparatorId);
  SetItemRect(kTopSeparatorId, 0, u.TopMargin() + header, iClientWidth, std::max(u.H(0.11f), 1));
  CreateSeparator(kBottomSeparatorId);
  SetItemRect(kBottomSeparatorId, 0, iMaxPageHeight + header + 4 * u.TopMargin(), iClientWidth,
              std::max(u.H(0.11f), 1));
  CreateButtonDefault(i32(kLCmdOK), "Next");
  SetDefaultButton(i32(kLCmdOK));
  CreateButtonDefault(i32(kLCmdCancel), "Cancel");
  SetCancelButton(i32(kLCmdCancel));
  CreateButtonDefault(i32(kLCmdHelp), "");
  CreateButtonDefault(i32(kLCmdBack), "Back");
  ShowItem(i32(kLCmdBack), false);
  CreateButtonDefault(i32(kLCmdFinish), "Finish");
  LayoutButtons(0, 0, iClientWidth, iClientHeight);
}

void LWizard::OnReady() {
  // Runs SelectPage only while no page has been chosen, so a repeated call does not throw the user
  // back to the start.
  if (iCurrent < 0 && !entries.empty()) SelectPage(0);
}

void LWizard::LayoutButtons(i32 x, i32 y, i32 w, i32 h) {
  const LDialogUnits u(this);
  const i32 row = u.ControlHeight();
  const i32 top = y + h - row - u.TopMargin();
  // Buttons are placed from the right edge inwards. With w 600, a margin of 20, gaps of 10 and
  // widths of 100, 80 and 90, Next starts at 480, Back at 390 and Cancel at 290.
  i32 right = x + w - u.Margin();
  if (LWindowPlatform::FindControlById(View(), i32(kLCmdHelp))) {
    SetItemRect(i32(kLCmdHelp), x + u.Margin(), top, row, row);
  }
  const i32 next = std::max({GetButtonIdealWidth(i32(kLCmdOK)), GetButtonIdealWidth(i32(kLCmdFinish)), u.W(12)});
  SetItemRect(i32(kLCmdOK), right - next, top, next, row);
  // Finish takes the same rectangle as Next, and the width fits the wider of the two labels, so
  // changing from one to the other moves nothing. The place of Back is likewise kept while it is
  // hidden.
  SetItemRect(i32(kLCmdFinish), right - next, top, next, row);
  right -= next + u.ButtonGap();
  const i32 back = std::max(GetButtonIdealWidth(i32(kLCmdBack)), u.W(12));
  SetItemRect(i32(kLCmdBack), right - back, top, back, row);
  right -= back + u.ButtonGap();
  const i32 cancel = std::max(GetButtonIdealWidth(i32(kLCmdCancel)), u.MinButtonWidth());
  SetItemRect(i32(kLCmdCancel), right - cancel, top, cancel, row);
}

void LWizard::RelayoutButtons() {
  LWizardPage* page = CurrentPage();
  if (!page) return;
  ShowItem(i32(kLCmdBack), page->bShowBack);
  EnableView(LWindowPlatform::FindControlById(View(), i32(kLCmdBack)), page->bShowBack);
  ShowItem(i32(kLCmdOK), page->bShowNext);
  ShowItem(i32(kLCmdFinish), page->bShowFinish);
  ShowItem(i32(kLCmdHelp), page->bShowHelp);
  // The default button is Finish only on a page without Next.
  SetDefaultButton(page->bShowFinish && !page->bShowNext ? i32(kLCmdFinish) : i32(kLCmdOK));
  LayoutButtons(0, 0, iClientWidth, iClientHeight);
}

void LWizard::BuildPage(Entry* entry) {
  LWizardPage* page = entry->page;
  const LDialogUnits u(this);
  const double scale = u.dScale;
  const i32 headerHeight = u.H(3.13f);
  // The header: a bold title and a smaller subtitle above the page.
  entry->header->setGeometry(i32(u.Margin() / scale), i32(u.TopMargin() / scale), i32(iMaxPageWidth / scale),
                             i32(headerHeight / scale));
  // A page shown before keeps its controls and what was entered in them; building again would add
  // a second pair of labels to the header.
  if (page->IsCreated()) return;
  auto* title = new QLabel(LQStringFromUTF8(entry->title), entry->header);
  QFont bold = LLabelFont();
  bold.setBold(true);
  title->setFont(bold);
  title->setGeometry(i32(u.W(2.5f) / scale), i32(u.H(0.5f) / scale), i32(iMaxPageWidth / scale),
                     i32(u.H(1.17f) / scale));
  auto* subtitle = new QLabel(LQStringFromUTF8(entry->subtitle), entry->header);
  QFont small = LLabelFont();
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
  subtitle->setFont(small);
  subtitle->setGeometry(i32(u.W(5) / scale), i32(u.H(1.67f) / scale), i32(iMaxPageWidth / scale),
                        i32(u.H(1.17f) / scale));
  title->show();
  subtitle->show();
  const i32 x = u.Margin();
  const i32 y = u.TopMargin() + headerHeight + i32(16 * scale);
  if (page->pTemplate) {
    page->CreateFromTemplate(this, page->pTemplate.get(), x, y);
  } else {
    page->CreateSized(this, x, y, page->iPageWidth, page->iPageHeight);
  }
}

LWizardPage* LWizard::CurrentPage() const {
  return iCurrent >= 0 && size_t(iCurrent) < entries.size() ? entries[size_t(iCurrent)].page : nullptr;
}

void LWizard::SelectPage(i32 index) {
  if (!IsCreated() || index < 0 || size_t(index) >= entries.size()) return;
  // The old page and header are hidden before iCurrent changes, as both are found through it.
  // OnPageLeave is not called here; OnNext, OnBack and OnFinish do that first.
  if (LWizardPage* shown = CurrentPage()) {
    shown->Show(false);
    entries[size_t(iCurrent)].header->hide();
  }
  iCurrent = index;
  Entry& entry = entries[size_t(index)];
  BuildPage(&entry);
  entry.header->show();
  entry.page->Show(true);
  // Comes before the activation calls, so that a page can still change the buttons in
  // OnPageActivated or UpdateControls; the check on Back below relies on this.
  RelayoutButtons();
  entry.page->OnPageActivated();
  entry.page->UpdateControls();
  // A page that finishes with Back turned off shows no Back at all.
  QWidget* back = LWindowPlatform::FindControlById(View(), i32(kLCmdBack));
  if (entry.page->bShowFinish && back && !back->isEnabled()) ShowItem(i32(kLCmdBack), false);
}

void LWizard::OnNext() {
  LWizardPage* page = CurrentPage();
  if (!page || !page->OnOK()) return;
  page->OnPageLeave();
  // Pages that are not enabled are passed over. From page 1 of 0 to 3, with page 2 disabled, this
  // selects page 3; with both disabled the loop runs out and the wizard ends as confirmed.
  for (i32 i = iCurrent + 1; size_t(i) < entries.size(); ++i) {
    if (entries[size_t(i)].page->IsPageEnabled()) {
      SelectPage(i);
      return;
    }
  }
  EndDialog(kLCmdOK);
}

void LWizard::OnFinish() {
  LWizardPage* page = CurrentPage();
  // Only the current page is asked to accept; pages after it are not visited, even when enabled.
  if (!page || !page->OnOK()) return;
  page->OnPageLeave();
  EndDialog(kLCmdOK);
}

void LWizard::OnBack() {
  LWizardPage* page = CurrentPage();
  if (!page) return;
  // Going back does not call OnOK, so a page with incomplete input can still be left this way.
  page->OnPageLeave();
  for (i32 i = iCurrent - 1; i >= 0; --i) {
    if (entries[size_t(i)].page->IsPageEnabled()) {
      SelectPage(i);
      return;
    }
  }
}

void LWizard::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    // The OK command belongs to the Next button here and must not reach LDialog, whose OK is not a
    // step to the next page.
    case kLCmdOK:
      OnNext();
      return;
    case kLCmdBack:
      OnBack();
      return;
    case kLCmdFinish:
      OnFinish();
      return;
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

bool LWizard::OnCancel() {
  LWizardPage* page = CurrentPage();
  // Before a page has been selected nothing can object, so cancelling is allowed.
  return page ? page->OnCancel() : true;
}

void LWizard::UpdateControls() {
  if (LWizardPage* page = CurrentPage()) page->UpdateControls();
}

void LWizard::OnHelp() {
  if (LWizardPage* page = CurrentPage()) page->OnHelp();
}

void LWizard::OnDestroy() {
  for (Entry& entry : entries) entry.page->Destroy();
  // With no current page, later calls to UpdateControls, OnHelp or OnCancel do not reach a
  // destroyed page, and OnReady can select the first page again.
  iCurrent = -1;
}
