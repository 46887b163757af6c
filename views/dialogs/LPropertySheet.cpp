/*
 * Runs a set of pages under one tab view. Page i belongs to tab i, and the widgets inside the tabs
 * are empty: a tab change reaches OnTabChanged, which hides the old page, shows the new one and
 * fits the sheet to it. Pages are held by plain pointer, so they must outlive the run, and they
 * are built in AddPage, before DoModal.
 */
#include "views/dialogs/LPropertySheet.h"

#include <QTabWidget>
#include <QWidget>

#include <algorithm>

#include "foundation/LTextRoutines.h"
#include "gui/LDialogTemplate.h"
#include "gui/cocoa/LControlTag.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"
#include "views/dialogs/LPropertyPage.h"

LPropertySheet::LPropertySheet() {
  // The window is made here and not in DoModal, since the tab view and the pages need its view as
  // soon as AddPage is called.
  Create(1, 1, kLStyleDialog, /*bPanel=*/false, nullptr);
  pTabs = new QTabWidget(View());
  LSetViewTag(pTabs, kTabViewId);
  QObject::connect(pTabs, &QTabWidget::currentChanged, [this](int index) { OnTabChanged(index); });
}

LPropertySheet::~LPropertySheet() {
  if (View()) Destroy();
}

void LPropertySheet::AddPage(LPropertyPage* page, const LDialogTemplate* dialogTemplate, const char* tabTitle) {
  if (!page || !pTabs) return;
  // The page lives in the sheet's view over the tab view; the tabs only
  // choose which page shows.
  page->CreateFromTemplate(this, dialogTemplate, 0, 0);
  page->Show(false);
  const char* title = tabTitle ? tabTitle : dialogTemplate ? dialogTemplate->title : "";
  pages.push_back(page);
  // Qt makes the first added tab current and signals it; the blocker keeps that from reaching
  // OnTabChanged while the sheet is being filled.
  const QSignalBlocker quiet(pTabs);
  pTabs->addTab(new QWidget(), LQStringFromUTF8(title));
}

bool LPropertySheet::DoModal(QWidget* parentView, const char* title, i32 startPage) {
  LStrCopyN(szTitle, title ? title : "", sizeof szTitle);
  LWindow* owner = LWindowFromView(parentView);
  if (pTabs && startPage >= 0 && startPage < pTabs->count()) {
    const QSignalBlocker quiet(pTabs);
    pTabs->setCurrentIndex(startPage);
  }
  for (LPropertyPage* page : pages) page->SetOwner(owner);
  return RunModal(owner, kLPlaceOnScreen);
}

void LPropertySheet::OnCreate() {
  SetTitle(szTitle);
  CreateOKCancelHelpButtons();
  if (pTabs) pTabs->show();
  // The start tab was chosen with signals blocked, so its page has to be shown by hand.
  OnTabChanged(CurrentPageIndex());
}

void LPropertySheet::OnDestroy() {
  for (LPropertyPage* page : pages) page->Destroy();
  iShownPage = -1;
}

i32 LPropertySheet::CurrentPageIndex() const {
  return pTabs ? pTabs->currentIndex() : -1;
}

void LPropertySheet::SelectPage(i32 index) {
  if (pTabs && index >= 0 && index < pTabs->count()) pTabs->setCurrentIndex(index);
}

void LPropertySheet::OnTabChanged(i32 index) {
  // Only while the sheet is up.
  if (!IsCreated() || index < 0 || size_t(index) >= pages.size()) return;
  // On the first call iShownPage is -1, so no page is told that it was left.
  if (iShownPage >= 0 && iShownPage != index && size_t(iShownPage) < pages.size()) {
    pages[size_t(iShownPage)]->OnPageDeactivated();
    pages[size_t(iShownPage)]->Show(false);
  }
  iShownPage = index;
  LPropertyPage* page = pages[size_t(index)];
  page->Show(true);
  page->OnPageActivated();
  page->UpdateControls();
  LayoutPage(page);
}

void LPropertySheet::LayoutPage(LPropertyPage* page) {
  const LDialogUnits u(this);
  const double scale = u.dScale;
  const i32 pw = i32(page->iTemplateWidth * scale), ph = i32(page->iTemplateHeight * scale);
  // The room the pages get: the shown one's, or the largest of all when the
  // sheet keeps one size.
  i32 roomWidth = pw, roomHeight = ph;
  if (bOneSize) {
    for (const LPropertyPage* other : pages) {
      roomWidth = std::max(roomWidth, i32(other->iTemplateWidth * scale));
      roomHeight = std::max(roomHeight, i32(other->iTemplateHeight * scale));
    }
  }
  const i32 tabHeight = u.H(3) + roomHeight;
  const i32 width = roomWidth + 2 * u.Margin();
  const i32 height = u.ControlHeight() + 2 * u.TopMargin() + tabHeight;
  const i32 inset = i32(14 * scale);
  // The tab view is wider than the room by half the inset on each side: at scale 2 the inset is
  // 28, so it starts 14 pixels left of the margin and ends 14 pixels right of the room.
  SetItemRect(kTabViewId, u.Margin() - inset / 2, u.TopMargin(), inset + roomWidth, tabHeight);
  // The page lies below the tabs, where the room starts; the room ends at
  // the bottom of the tab view.
  page->SetRect(u.Margin(), u.TopMargin() + tabHeight - roomHeight - u.SmallGap(), pw, ph);
  LayoutDialogButtons(0, 0, width, height);
  SetClientSize(width, height, /*bAnimate=*/true);
}

bool LPropertySheet::OnOK() {
  // Pages before the refusing one have already accepted, and are asked again at the next OK. A
  // page without a view counts as refusing.
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]->View() || !pages[i]->OnOK()) {
      SelectPage(i32(i));
      return false;
    }
  }
  return true;
}

void LPropertySheet::UpdateControls() {
  if (iShownPage >= 0 && size_t(iShownPage) < pages.size()) pages[size_t(iShownPage)]->UpdateControls();
}

void LPropertySheet::OnHelp() {
  if (iShownPage >= 0 && size_t(iShownPage) < pages.size()) pages[size_t(iShownPage)]->OnHelp();
}
