/*
 * Runs a two-page modal survey and returns the answer by value. Both pages point to the one
 * LSurveyResult in DesktopRunSurveyWizard and write their answer there before the dialog ends. The
 * first page's links either store an answer and close, or select the second page by its index. The
 * wizard's buttons are shared, so each page sets their captions and visibility when it is
 * activated.
 */
#include "windows/integration/DesktopSurveyWizard.h"

#include "foundation/LStringLongTemplate.h"
#include "views/dialogs/LCommandLinkButton.h"
#include "views/dialogs/LDialogUnits.h"
#include "views/dialogs/LWizard.h"
#include "views/text/LWindowTextViews.h"

namespace {

constexpr char kIntroText[] =
    "We'd love to hear about your experience. Help us to improve our products by selecting one of the answers "
    "below.";
constexpr char kOptionalText[] =
    "This is entirely optional but we appreciate all information that helps us to improve our products.";

// The height of a wrapped text of the page at width: its lines at the
// dialog's character height.
i32 WrappedHeight(const LWindow* page, const char* text, i32 width) {
  const LDialogUnits u(page);
  // Divides rounding up: text measuring 900 in a width of 400 gives 1299 / 400 = 3 lines, so a
  // height of u.H(3.5). A width of zero or less cannot be a divisor and counts as one line.
  const i32 lines = width > 0 ? (LMeasureLabelTextWidth(page, text) + width - 1) / width : 1;
  return u.H(float(lines) * 1.1f + 0.2f);
}

// Places the control at (x, y) of the page, as wide as the page's content,
// and answers the y below it.
i32 PlaceLink(LWindow* page, i32 id, i32 x, i32 y, i32 width) {
  i32 w = 0, h = 0;
  // Asks the control itself for its size, so LAddCommandLink has to come first. The ideal width is
  // dropped in favour of the caller's.
  LGetCommandLinkIdealSize(page, id, &w, &h);
  page->SetItemRect(id, x, y, width, h);
  return y + h;
}

// The first page: the question and its answers as command links. Only
// Finish shows, titled "Ask Me Later".
class QuestionPage : public LWizardPage {
 public:
  QuestionPage(LSurveyResult* result, bool bAskNextTime) : pResult(result), bAskNextTime(bAskNextTime) {}

  void OnCreate() override {
    const LDialogUnits u(this);
    const i32 x = u.W(1), width = iPageWidth - 2 * x;
    CreateStaticText(kSurveyIntroId, kIntroText);
    const i32 introHeight = WrappedHeight(this, kIntroText, width);
    SetItemRect(kSurveyIntroId, x, 0, width, introHeight);
    i32 y = introHeight + u.SmallGap();
    LAddCommandLink(this, kSurveyLikedId, "Yes, I liked Kestrova.", "");
    y = PlaceLink(this, kSurveyLikedId, x, y, width) + u.H(0.3f);
    LAddCommandLink(this, kSurveyProblemsId, "No, I did not like it or had problems.", "");
    y = PlaceLink(this, kSurveyProblemsId, x, y, width) + u.H(0.3f);
    // One of the two links is created, never both, although OnCommand handles both ids.
    if (bAskNextTime) {
      LAddCommandLink(this, kSurveyAskNextTimeId, "Ask me next time.", "");
      (void)PlaceLink(this, kSurveyAskNextTimeId, x, y, width);
    } else {
      LAddCommandLink(this, kSurveyRunAgainId, "I don't remember (run it for me again now).", "");
      (void)PlaceLink(this, kSurveyRunAgainId, x, y, width);
    }
  }

  void OnPageActivated() override {
    // Needed on each activation: after a return from the second page the button would otherwise
    // still read "Submit" and Cancel would still show.
    pWizard->SetButtonText(i32(kLCmdFinish), "Ask Me Later");
    pWizard->ShowItem(i32(kLCmdCancel), false);
    ShowFinishOnly();
  }

  // Finishing here without an answer asks again later.
  bool OnOK() override {
    pResult->answer = LSurveyAnswer::kAskLater;
    return true;
  }

  void OnCommand(u32 command, u32 extraDetail) override {
    switch (command) {
      case kSurveyLikedId:
        Answer(LSurveyAnswer::kLiked);
        return;
      case kSurveyRunAgainId:
        Answer(LSurveyAnswer::kRunAgain);
        return;
      case kSurveyAskNextTimeId:
        Answer(LSurveyAnswer::kAskNextTime);
        return;
      case kSurveyProblemsId:
        // Index 1 is the page added second in DesktopRunSurveyWizard, so the order of the AddPage
        // calls must stay. No answer is stored yet at this point.
        pWizard->SelectPage(1);
        return;
      default:
        LWizardPage::OnCommand(command, extraDetail);
    }
  }

 private:
  void Answer(LSurveyAnswer answer) {
    // Stored before the dialog ends, as DesktopRunSurveyWizard returns the result as soon as
    // DoModal is over.
    pResult->answer = answer;
    pWizard->EndDialog(kLCmdOK);
  }

  LSurveyResult* pResult;
  bool bAskNextTime;
};

// The second page: what was wrong, submitted with "Submit"; "I don't want to
// tell you" closes without anything.
class ProblemsPage : public LWizardPage {
 public:
  explicit ProblemsPage(LSurveyResult* result) : pResult(result) {}

  void OnCreate() override {
    const LDialogUnits u(this);
    const i32 x = u.W(1), width = iPageWidth - 2 * x;
    // Follows dScale and not the character height as the other measures do: with dScale 1.5 the
    // box is 240 high.
    const i32 editHeight = i32(160 * u.dScale);
    LWindowTextViews::CreateMultilineEdit(this, kSurveyTextId);
    SetItemRect(kSurveyTextId, x, 0, width, editHeight);
    CreateStaticText(kSurveyOptionalId, kOptionalText);
    SetItemRect(kSurveyOptionalId, x, editHeight + u.SmallGap(), width, WrappedHeight(this, kOptionalText, width));
  }

  void OnPageActivated() override {
    pWizard->SetButtonText(i32(kLCmdFinish), "Submit");
    pWizard->SetButtonText(i32(kLCmdCancel), "I don't want to tell you");
    pWizard->ShowItem(i32(kLCmdCancel), true);
    bShowBack = true;
    bShowNext = false;
    bShowFinish = true;
    // Comes after the new captions and flags, so that the button row is laid out for them.
    pWizard->RelayoutButtons();
    SetFocus(kSurveyTextId);
  }

  // Only the Cancel caption is put back; the first page sets the Finish caption again itself.
  void OnPageLeave() override { pWizard->SetButtonText(i32(kLCmdCancel), "Cancel"); }

  bool OnOK() override {
    LStringLong text;
    LWindowTextViews::GetItemTextLong(this, kSurveyTextId, &text);
    pResult->answer = LSurveyAnswer::kProblems;
    // Copied into the result's own string, because the local text ends with this method. An empty
    // box is accepted too and gives kProblems with empty problems.
    pResult->problems = text.c_str();
    return true;
  }

 private:
  LSurveyResult* pResult;
};

}  // namespace

LSurveyResult DesktopRunSurveyWizard(QWidget* owner, bool bAskNextTime) {
  // Declared before the pages, which keep its address; the wizard ends inside this call, so the
  // pointers stay valid.
  LSurveyResult result;
  LWizard wizard;
  QuestionPage question(&result, bAskNextTime);
  ProblemsPage problems(&result);
  wizard.AddPage(&question, "You recently downloaded the program Kestrova Stock Manager", "", 280, 162, false);
  wizard.AddPage(&problems, "Please let us know what problems you found or why you didn't like it:", "", 280, 162,
                 false);
  // A fresh result replaces whatever a page may have stored, so a dismissed survey answers
  // kClosed.
  if (!wizard.DoModal(owner, "Rate Kestrova")) return LSurveyResult{};
  return result;
}
