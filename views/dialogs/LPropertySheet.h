#pragma once

#include <vector>

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class LPropertyPage;
class QTabWidget;
class QWidget;
struct LDialogTemplate;

// A modal dialog with one tab per page and OK, Cancel and Help. OK asks
// every page, in tab order, to accept (its OnOK, where a page also saves);
// the first page that refuses is selected and the sheet stays open. The
// sheet takes the size of the page shown (or of its largest page, kept); help and control updates go to
// the current page. Cancel, Escape or a page's Close end it at once.
//
// Callers build the sheet and its pages on the stack, add the pages in tab
// order, call DoModal and read the pages when it answered true.
class LPropertySheet : public LDialog {
 public:
  LPropertySheet();
  ~LPropertySheet() override;

  // The page is built from the template (its size too) in a new tab titled
  // tabTitle, or the template's title when null.
  void AddPage(LPropertyPage* page, const LDialogTemplate* dialogTemplate, const char* tabTitle);
  // Runs the sheet over parentView's window on tab startPage; true on OK.
  bool DoModal(QWidget* parentView, const char* title, i32 startPage);

  void OnCreate() override;
  void OnDestroy() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnHelp() override;

  // The sheet takes the size of its largest page once, whatever tab is
  // shown, instead of the size of each page as it is shown.
  void KeepOneSize() { bOneSize = true; }

  [[nodiscard]] i32 CurrentPageIndex() const;
  void SelectPage(i32 index);
  [[nodiscard]] QTabWidget* TabView() const { return pTabs; }

  static constexpr i32 kTabViewId = 1000;

 private:
  void OnTabChanged(i32 index);
  void LayoutPage(LPropertyPage* page);

  QTabWidget* pTabs = nullptr;
  std::vector<LPropertyPage*> pages;
  i32 iShownPage = -1;
  bool bOneSize = false;
  char szTitle[kLTextSize] = {};
};
