/*
 * Carries a document out through one of several channels, with a common path for each. E-mail, fax
 * and recurring-order functions wrap their work in a lambda and give it to RunDelivery, which runs
 * it inside a task window and hands back its code; the bool functions then turn 0 into true.
 * Reports go through the generic document functions with WriteReport as their PDF writer, while
 * orders call order-specific senders or print sources. The lambdas capture job pointers rather
 * than copies, so a job has to stay alive until the function returns.
 */
#include "windows/delivery/DocumentDeliveryWindows.h"

#include <functional>

#include "documents/Report.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "gui/print/LPrintRun.h"
#include "purchasing/LRecurringOrders.h"
#include "render/OrderDelivery.h"
#include "render/OrderDocument.h"
#include "render/PageGeometry.h"
#include "render/ReportDocument.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/LShowMessage.h"
#include "views/dialogs/LTaskProgressWindow.h"

namespace {

// A delivery run in a task window: the work gets the window as its job
// context; the result stays 2 until the work has run.
class DeliveryTask : public LTaskProgressWindow {
 public:
  DeliveryTask(const char* title, std::function<i32(LJobContext*)> work)
      : LTaskProgressWindow(title), fnWork(std::move(work)) {}
  // The code is both kept and returned, because RunDelivery reads the member and drops what Run
  // answers.
  i32 RunTask() override {
    iResult = fnWork(this);
    return iResult;
  }
  // Any start value other than 0 makes a window that closes before its work ran count as a failure
  // in the bool functions.
  i32 iResult = 2;

 private:
  std::function<i32(LJobContext*)> fnWork;
};

i32 RunDelivery(QWidget* owner, const char* title, std::function<i32(LJobContext*)> work) {
  DeliveryTask task(title, std::move(work));
  (void)task.Run(owner);
  return task.iResult;
}

// Shows what the save reports, under the save's own title.
class SaveMessages : public LJobContext {
 public:
  explicit SaveMessages(QWidget* owner) : pOwner(owner) {}
  // A save has no task window and so no Cancel: nothing ever asks it to stop, and the sleep and
  // both waits answer at once instead of waiting.
  bool IsStopRequested() override { return false; }
  bool Sleep(u32) override { return false; }
  int WaitReadable(int, u32) override { return kLWaitTimedOut; }
  int WaitReadableAny(LPollSet*, u32) override { return kLWaitTimedOut; }
  void ShowMessage(const char* text) override { LShowMessage(pOwner, text, kSaveToPdfTitle); }

 private:
  QWidget* pOwner;
};

// All four report channels take their paper from here, so preview, PDF, e-mail and fax agree on
// it. Any nonzero landscape value counts as landscape.
u32 ReportPaperCode(const ReportJob* job) {
  return PaperCodeFromOptions(job->profile, job->landscape != 0);
}

// Fits the untyped DocumentPdfWriter signature. The cast is right only for a ReportJob, so pair
// this writer with no other kind of document.
bool WriteReport(const void* job, const char* path, u32 paperCode) {
  return WriteReportPdf(static_cast<const ReportJob*>(job), path, paperCode);
}

}  // namespace

bool PreviewDocument(QWidget* owner, LPrintSource* source, u32 paperCode, bool noPrint) {
  // PrintReport and PreviewOrder pass a source on their own stack, so Show must be finished with
  // it by the time it returns.
  LPrintPreviewWindow::Show(owner, source, paperCode, noPrint);
  return true;
}

bool SaveDocumentPdf(QWidget* owner, DocumentPdfWriter writePdf, const void* document, u32 paperCode,
                     char name[kLTextSize]) {
  char folder[kLTextSize];
  GetSavePdfFolder(folder);
  // The filter holds a label and a pattern, each ended by a zero byte; the literal's own
  // terminator adds the second zero that closes the list.
  if (!LSaveFileDialog(owner, name, "Save As PDF", folder, "PDF File\0*.pdf\0", "pdf")) return false;
  SaveMessages messages(owner);
  return SaveDocumentPdfAs(&messages, name, writePdf, document, paperCode);
}

bool RunDocumentEmailTask(QWidget* owner, const DocumentEmailJob* job, DocumentPdfWriter writePdf) {
  return RunDelivery(owner, kSendingTitle,
                     [job, writePdf](LJobContext* task) { return EmailDocumentPdf(task, job, writePdf); }) == 0;
}

bool RunDocumentFaxTask(QWidget* owner, const DocumentFaxJob* job, DocumentPdfWriter writePdf) {
  return RunDelivery(owner, kFaxingTitle,
                     [job, writePdf](LJobContext* task) { return FaxDocumentPdf(task, job, writePdf); }) == 0;
}

bool EmailDocumentAsked(QWidget* owner, const LProfile* profile, const char* title, const char* subtitle,
                        DocumentPdfWriter writePdf, const void* document, u32 paperCode, char addresses[kLTextSize],
                        bool* remember, const char* rememberLabel) {
  LStringLong comment;
  // The prompt fills addresses and remember before anything is sent, so both may have changed even
  // when the send then fails and the answer is false.
  if (!LEmailAddressDialog::Run(owner, addresses, remember, &comment, rememberLabel)) return false;
  char subject[kLTextSize];
  LStringLong body;
  BuildStatementEmailText(profile, title, subtitle, comment.c_str(), subject, &body);
  DocumentEmailJob job;
  job.to = addresses;
  job.subject = subject;
  job.body = body.c_str();
  job.document = document;
  job.paperCode = paperCode;
  return RunDocumentEmailTask(owner, &job, writePdf);
}

bool FaxDocumentAsked(QWidget* owner, DocumentPdfWriter writePdf, const void* document, u32 paperCode,
                      char number[kLTextSize], bool* remember, const char* rememberLabel) {
  if (!LFaxNumberDialog::Run(owner, number, remember, rememberLabel)) return false;
  DocumentFaxJob job;
  job.number = number;
  job.document = document;
  job.paperCode = paperCode;
  return RunDocumentFaxTask(owner, &job, writePdf);
}

// Opens the preview, from which the user prints; a nonzero flag is passed on as noPrint.
bool PrintReport(QWidget* owner, const ReportJob* job, int flag) {
  ReportPrintDocument document(job);
  return PreviewDocument(owner, &document, ReportPaperCode(job), flag != 0);
}

bool SaveReportPdf(QWidget* owner, const ReportJob* job, char name[kLTextSize]) {
  return SaveDocumentPdf(owner, WriteReport, job, ReportPaperCode(job), name);
}

bool ReportEmailTask(QWidget* owner, const ReportJob* job, const char* to, const char* subject, const char* body,
                     const char* baseName) {
  DocumentEmailJob email;
  email.to = to;
  email.subject = subject;
  email.body = body;
  // A null base name becomes an empty string, so the job is never given a null here.
  email.baseName = baseName ? baseName : "";
  email.document = job;
  email.paperCode = ReportPaperCode(job);
  return RunDocumentEmailTask(owner, &email, WriteReport);
}

bool ReportFaxTask(QWidget* owner, const ReportJob* job, const char* number) {
  DocumentFaxJob fax;
  fax.number = number;
  fax.document = job;
  fax.paperCode = ReportPaperCode(job);
  return RunDocumentFaxTask(owner, &fax, WriteReport);
}

bool PreviewOrder(QWidget* owner, const OrderDocumentJob* job, u32 paperCode) {
  OrderPrintDocument document(job);
  return PreviewDocument(owner, &document, paperCode, /*noPrint=*/false);
}

// Skips the preview and passes on the answer of the print call, where PreviewOrder answers true
// however its window was left.
bool PrintOrder(QWidget* owner, const OrderDocumentJob* job) {
  OrderPrintDocument document(job);
  return LPrintDocument(owner, &document);
}

bool OrderEmailTask(QWidget* owner, const DocumentEmailJob* job) {
  return RunDelivery(owner, kSendingTitle, [job](LJobContext* task) { return EmailOrderPdf(task, job); }) == 0;
}

bool OrderFaxTask(QWidget* owner, const DocumentFaxJob* job) {
  return RunDelivery(owner, kFaxingTitle, [job](LJobContext* task) { return FaxOrderPdf(task, job); }) == 0;
}

i32 RecurringOrderSendTask(QWidget* owner, const LProfile* profile, const char* orderKey, char message[kLTextSize]) {
  // Emptied first, so a run that reports nothing leaves no old text. The array parameter is really
  // a pointer, so the lambda's copy of it still writes into the caller's buffer.
  message[0] = 0;
  return RunDelivery(owner, kRecurringTitle, [profile, orderKey, message](LJobContext* task) {
    DocumentOrderSender sender(LPrintDocumentNoOwner);
    return SendRecurringOrder(task, profile, orderKey, &sender, message);
  });
}

// Returns the raw code rather than a bool, as RecurringOrderSendTask does: 0 is not the only value
// of interest, and 2 also comes back when the work never ran.
i32 OrderActionTask(QWidget* owner, LRecurringJob* job) {
  return RunDelivery(owner, kRecurringTitle, [job](LJobContext* task) {
    DocumentOrderSender sender(LPrintDocumentNoOwner);
    return PerformRecurringAction(task, job, &sender);
  });
}
