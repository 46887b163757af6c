#pragma once

#include <memory>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"
#include "views/dialogs/LPropertyPage.h"

class LWizard;
class QWidget;

// A page of a wizard: it says which of Back, Next, Finish and Help it shows,
// checks itself in OnOK before the wizard moves on (Back never checks), and
// can take itself out of the way by answering false to IsPageEnabled.
class LWizardPage : public LPropertyPage {
 public:
  LWizardPage() = default;

  // Slots 37 and 38 beyond the property page's.
  virtual void OnPageLeave() {}
  virtual bool IsPageEnabled() { return true; }

  // Shows and enables Finish only (a page that ends the wizard early).
  void ShowFinishOnly();
  void Close() override;
  void OnHelp() override;

  LWizard* pWizard = nullptr;
  bool bShowBack = false;
  bool bShowNext = true;
  bool bShowFinish = false;
  bool bShowHelp = false;
  i32 iPageWidth = 0;  // device pixels, for a page without template
  i32 iPageHeight = 0;
  std::unique_ptr<LDialogTemplate> pTemplate;  // own copy, or null
};

// A modal dialog showing one page at a time under a bold title and a
// smaller subtitle, with Help, Cancel, Back, Next and Finish. Next checks
// the page and moves to the next enabled page (ending the wizard with OK
// after the last); Finish checks the page and ends with OK; Back moves to
// the previous enabled page unchecked; Cancel asks the page. Pages are built
// the first time they are shown.
class LWizard : public LDialog {
 public:
  LWizard();
  ~LWizard() override;

  // Page size in units of two points.
  void AddPage(LWizardPage* page, const char* title, const char* subtitle, i32 width, i32 height, bool bShowHelp);
  void AddPageFromTemplate(LWizardPage* page, const LDialogTemplate* dialogTemplate, const char* title,
                           const char* subtitle, bool bShowHelp);
  // Runs the wizard over parentView's window; true when it ended with OK.
  bool DoModal(QWidget* parentView, const char* title);
  // Places the button row; pages call it after changing which buttons show.
  void LayoutButtons(i32 x, i32 y, i32 w, i32 h);

  void OnCreate() override;
  void OnReady() override;
  void OnDestroy() override;
  bool OnCancel() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  [[nodiscard]] i32 CurrentPageIndex() const { return iCurrent; }
  [[nodiscard]] LWizardPage* CurrentPage() const;
  void SelectPage(i32 index);
  void RelayoutButtons();

  static constexpr i32 kTopSeparatorId = 76;
  static constexpr i32 kBottomSeparatorId = 77;

 private:
  struct Entry {
    LWizardPage* page;
    QWidget* header;  // the title and subtitle above the page
    char title[kLTextSize];
    char subtitle[kLTextSize];
  };
  void AddEntry(LWizardPage* page, const char* title, const char* subtitle);
  void BuildPage(Entry* entry);
  void OnNext();
  void OnBack();
  void OnFinish();

  std::vector<Entry> entries;
  i32 iCurrent = -1;
  i32 iMaxPageWidth = 0;
  i32 iMaxPageHeight = 0;
  i32 iClientWidth = 0;
  i32 iClientHeight = 0;
  char szTitle[kLTextSize] = {};
};
