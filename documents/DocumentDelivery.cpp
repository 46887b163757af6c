/*
 * Delivers a document as a PDF by email, by fax or into a chosen file. Email and fax share one
 * path: check for a stop request, write a temporary PDF in the caches folder, and send a message
 * with it attached; a fax is an email addressed to the number at the configured gateway. Both
 * return 1 when stopped and 2 when the PDF cannot be written, otherwise the result of sending.
 * Saving writes straight to the chosen path, without a temporary file.
 */
#include "documents/DocumentDelivery.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LEmailMessage.h"
#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LMiscRecords.h"

namespace {

// Removes the temporary PDF when the delivery returns, however it ends.
class TempFileRemover {
 public:
  // Only the pointer is kept, so the path buffer must be declared before the remover and stay
  // unchanged until it is destroyed.
  explicit TempFileRemover(const char* path) : path_(path) {}
  TempFileRemover(const TempFileRemover&) = delete;
  TempFileRemover& operator=(const TempFileRemover&) = delete;
  ~TempFileRemover() {
    if (path_[0]) (void)unlink(path_);
  }

 private:
  const char* path_;
};

// Sends the message with the document's PDF attached (when path is set),
// the reply-to address of the settings and their first-use defaults.
i32 SendWithAttachment(LJobContext* task, LEmailMessage* message, const char* path) {
  // The message points at this local array, so it must be sent before this function returns and
  // not be used with its attachments afterwards.
  const char* attachments[] = {path};
  if (path && *path) {
    message->ppszAttachments = attachments;
    message->iAttachmentCount = 1;
  }
  LPreferencesStore::ReadUserString("Email", "ReplyToEmail", "", message->szReplyTo);
  LEnsureEmailDefaults();
  return SendEmailBySettings(task, message);
}

// Tells the user about a failure itself; callers only have to return their failure code.
bool WriteAttachment(LJobContext* task, DocumentPdfWriter writePdf, const void* document, const char* path,
                     u32 paperCode) {
  if (writePdf(document, path, paperCode)) return true;
  LogError("The document could not be written to %s", path);
  task->ShowMessage("The document could not be made into a PDF file.");
  return false;
}

}  // namespace

void DocumentTempPdfPath(const char* baseName, const char* suffix, char out[kLTextSize]) {
  char name[kLTextSize];
  if (baseName && *baseName) {
    LStrCopyN(name, baseName, sizeof name);
  } else {
    // The thread id gives documents made at the same time on different threads different names:
    // thread 4711 with suffix "fax" gives Kestrova4711fax. The suffix is used only when there is
    // no base name.
    LFormatToBuffer(name, sizeof name, "Kestrova%zd%s", static_cast<i64>(syscall(SYS_gettid)), suffix);
  }
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  LPathJoin(out, caches, name, ".pdf");
}

i32 EmailDocumentPdf(LJobContext* task, const DocumentEmailJob* job, DocumentPdfWriter writePdf) {
  task->SetStatusText("Sending Email", 0);
  task->SetStatusText(job->to, 1);
  // The stop request is looked at once here, before any file is made.
  if (task->IsStopRequested()) return 1;
  char path[kLTextSize];
  DocumentTempPdfPath(job->baseName, "", path);
  // Stands before the write so that a partly written PDF is removed too when writing fails.
  TempFileRemover remover(path);
  if (!WriteAttachment(task, writePdf, job->document, path, job->paperCode)) return 2;
  LEmailMessage message;
  message.strRecipients.Assign(job->to);
  message.strSubject.Assign(job->subject);
  message.strBody.Assign(job->body);
  return SendWithAttachment(task, &message, path);
}

i32 FaxDocumentPdf(LJobContext* task, const DocumentFaxJob* job, DocumentPdfWriter writePdf) {
  task->SetStatusText("Printing Fax...", 0);
  task->SetStatusText(job->number, 1);
  if (task->IsStopRequested()) return 1;
  char path[kLTextSize];
  DocumentTempPdfPath("", "fax", path);
  TempFileRemover remover(path);
  if (!WriteAttachment(task, writePdf, job->document, path, job->paperCode)) return 2;
  FaxRequest request;
  request.number = job->number;
  request.pdfPath = path;
  // The request borrows the local path, and the PDF is deleted only after this call has returned.
  return SendFaxByGateway(task, &request);
}

// Drops spaces, brackets, commas and dots and keeps the rest, hyphens and plus signs included:
// "(01) 23.45-6" becomes "012345-6". A number too long for the buffer is cut, leaving room for the
// closing NUL.
void CleanFaxNumber(const char* number, char out[kLTextSize]) {
  u64 length = 0;
  for (const char* p = number; *p && length + 1 < kLTextSize; ++p) {
    if (std::strchr(" (),.", *p)) continue;
    out[length++] = *p;
  }
  out[length] = 0;
}

i32 SendFaxByGateway(LJobContext* task, const FaxRequest* request) {
  task->SetStatusText("Sending Fax...", 0);
  task->SetStatusText(request->number, 1);
  char gateway[kLTextSize];
  LPreferencesStore::ReadUserString("Fax", "Gateway", "", gateway);
  // Without a gateway there is no address to send to, so the user is told and the job fails before
  // a message is built.
  if (!gateway[0]) {
    task->ShowMessage(kFaxGatewayMissing);
    return 2;
  }
  char number[kLTextSize];
  CleanFaxNumber(request->number, number);
  LEmailMessage message;
  message.strRecipients.Format("%s@%s", number, gateway);
  message.strSubject.Assign(kFaxSubject);
  message.strBody.Assign(kFaxBody);
  return SendWithAttachment(task, &message, request->pdfPath);
}

void GetSavePdfFolder(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Settings", "SavePDFFolder", "", out);
  // Until a folder has been remembered, the documents folder is offered.
  if (!out[0]) LGetDocumentsFolder(out);
}

bool SaveDocumentPdfAs(LJobContext* task, const char* path, DocumentPdfWriter writePdf, const void* document,
                       u32 paperCode) {
  char folder[kLTextSize];
  // The folder is remembered before the file is tried, so the choice is kept even when the save
  // then fails.
  LGetParentFolder(folder, path);
  (void)LSetPreferenceString("Settings", "SavePDFFolder", folder);
  // A locked target is reported to the user and left untouched; a failed write further down is
  // only logged.
  if (LIsFileLocked(path)) {
    task->ShowMessage(kDocumentInUse);
    return false;
  }
  if (writePdf(document, path, paperCode)) return true;
  LogError("The document could not be written to %s", path);
  return false;
}

void BuildStatementEmailText(const LProfile* pProfile, const char* title, const char* subtitle, const char* note,
                             char subject[kLTextSize], LStringLong* body) {
  // Starts out empty, so that a null profile gives texts without a company name.
  char company[kLTextSize] = {};
  if (pProfile) {
    LRecord record;
    OpenMiscRecord(pProfile, kMiscCompany, &record);
    LCompanyView(record).Name(company);
  }
  LFormatToBuffer(subject, kLTextSize, "%s %s %s", company, title, subtitle);
  if (note && *note) {
    // The note is passed as an argument, not as the format, so percent signs in it come out
    // unchanged.
    body->Format("%s\r\n\r\n", note);
  } else {
    // The body must be emptied here because the closing text is appended to whatever it holds.
    body->Assign("");
  }
  body->AppendFormat(
      "%s %s %s is attached to this email.\r\n\r\nThis statement has been generated automatically by Kestrova Stock "
      "Manager. Please contact the sender if you have any questions about it.",
      company, title, subtitle);
}
