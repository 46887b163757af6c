/*
 * Runs a one-page wizard and tells the caller whether the offered download was carried out.
 * DesktopRunLanguageOffer keeps the wizard and its page on the stack; a click on one of the page's
 * links arrives in OnCommand, which ends the dialog or runs the caller's task in a progress
 * window. The wizard's own result is ignored: the page's bDownloaded flag carries the outcome.
 */
#include "windows/integration/DesktopLanguageOffer.h"

#include "foundation/LJobContext.h"
#include "views/dialogs/LCommandLinkButton.h"
#include "views/dialogs/LDialogUnits.h"
#include "views/dialogs/LWizard.h"

namespace {

constexpr char kContinueText[] = "Continue installing English (v 8.04)";

class LanguageOfferPage : public LWizardPage {
 public:
  LanguageOfferPage(const LLanguageOfferPageTexts& texts, const LDesktopTask& download)
      : texts(texts), download(download) {}

  void OnCreate() override {
    const LDialogUnits u(this);
    const i32 x = u.W(2), width = iPageWidth - 2 * x;
    CreateStaticText(kLanguageQuestionId, texts.question.c_str());
    // Divides rounding up: a question measuring 450 in a width of 200 gives 649 / 200 = 3 lines.
    const i32 lines = (LMeasureLabelTextWidth(this, texts.question.c_str()) + width - 1) / width;
    const i32 questionHeight = u.H(float(lines) * 1.1f + 0.2f);
    i32 y = u.H(0.94f);
    SetItemRect(kLanguageQuestionId, x, y, width, questionHeight);
    y += questionHeight + u.H(2 * 0.94f);
    const i32 linkHeight = u.H(2 * 1.23f);
    LAddCommandLink(this, kLanguageDownloadId, texts.downloadButton.c_str(), "");
    SetItemRect(kLanguageDownloadId, x, y, width, linkHeight);
    y += linkHeight + u.H(0.59f);
    LAddCommandLink(this, kLanguageContinueId, kContinueText, "");
    SetItemRect(kLanguageContinueId, x, y, width, linkHeight);
  }

  // The page answers with its links only: no OK, Finish or Cancel.
  void OnPageActivated() override {
    bShowBack = bShowNext = bShowFinish = false;
    // Cancel belongs to the wizard rather than to the page, so OnPageLeave has to show it again.
    pWizard->ShowItem(i32(kLCmdCancel), false);
    pWizard->RelayoutButtons();
  }
  void OnPageLeave() override { pWizard->ShowItem(i32(kLCmdCancel), true); }

  bool OnCancel() override {
    // Answer 1 is the first button, "Continue Install", and gives false; "Don't Install" answers 2
    // and gives true.
    return DesktopAsk(View(), "Exit Setup", "This will cancel your Kestrova installation.", "Continue Install",
                      "Don't Install") != 1;
  }

  void OnCommand(u32 command, u32 extraDetail) override {
    if (command == kLanguageContinueId) {
      pWizard->EndDialog(kLCmdOK);
      return;
    }
    if (command == kLanguageDownloadId) {
      Download();
      return;
    }
    LWizardPage::OnCommand(command, extraDetail);
  }

  bool bDownloaded = false;

 private:
  // The other edition in a progress window; once it has taken over the
  // wizard closes, otherwise it stays for another choice.
  void Download() {
    const std::string& status = texts.status;
    const LDesktopTask& task = download;
    const i32 result =
        DesktopRunTaskWindow(View(), texts.title.c_str(), /*bIndeterminate=*/true, [&status, &task](LJobContext* job) {
          job->SetStatusText(status.c_str(), 0);
          return task(job);
        });
    if (result != kLJobDone) return;
    // Must be set here, because the dialog ends with kLCmdCancel even after a finished download.
    bDownloaded = true;
    pWizard->EndDialog(kLCmdCancel);
  }

  // Both members are references, so the caller's texts and task must outlive the page. They do,
  // since DoModal runs within the call that received them.
  const LLanguageOfferPageTexts& texts;
  const LDesktopTask& download;
};

}  // namespace

bool DesktopRunLanguageOffer(QWidget* owner, const LLanguageOfferPageTexts& texts, const LDesktopTask& download) {
  LWizard wizard;
  LanguageOfferPage page(texts, download);
  wizard.AddPage(&page, "Language Selection", "", 325, 166, /*bShowHelp=*/false);
  (void)wizard.DoModal(owner, "Installing Kestrova v 8.04");
  return page.bDownloaded;
}
