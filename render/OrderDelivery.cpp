/*
 * Connects the order document to its ways out: e-mail, fax, a file in a folder and, through
 * DocumentOrderSender, the steps after a recurring order is recorded. The sender's methods build a
 * job from the order's key alone, with no record, so the renderer looks the order up itself.
 */
#include "render/OrderDelivery.h"

#include "gui/print/LPrintSource.h"
#include "purchasing/LOrderDocuments.h"
#include "render/OrderDocument.h"

i32 EmailOrderPdf(LJobContext* task, const OrderEmailJob* job) {
  return EmailDocumentPdf(task, job, OrderDocumentKind::WritePdf);
}

i32 FaxOrderPdf(LJobContext* task, const OrderFaxJob* job) {
  return FaxDocumentPdf(task, job, OrderDocumentKind::WritePdf);
}

bool SaveOrderPdfToFolder(const OrderDocumentJob* job, const char* nameText, const char* folder) {
  char path[kLTextSize];
  if (!MakeOrderPdfPath(folder, nameText, job->key, path)) return false;
  // The path is made first, so nothing is written when no file name can be formed.
  return WriteOrderPdf(job, path, static_cast<u32>(GetDocumentPaperCode(job->profile)));
}

i32 DocumentOrderSender::PrintOrder(LJobContext* /*job*/, const LProfile* pProfile, const char* orderKey,
                                    i32 /*paperCode*/) {
  if (!printRun_) return kRecurringFailed;
  OrderDocumentJob document{pProfile, orderKey, nullptr};
  // The print source only points at document, and both live in this call, so the print run must be
  // finished with them when it returns.
  OrderPrintDocument printable(&document);
  return printRun_(&printable) ? kRecurringDone : kRecurringFailed;
}

i32 DocumentOrderSender::EmailOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey,
                                    const char* addresses, const char* subject, const char* body, i32 paperCode) {
  OrderDocumentJob document{pProfile, orderKey, nullptr};
  OrderEmailJob email;
  email.to = addresses;
  email.subject = subject;
  email.body = body;
  // The job borrows document and the caller's texts, which need to last just until EmailOrderPdf
  // returns.
  email.document = &document;
  email.paperCode = static_cast<u32>(paperCode);
  return EmailOrderPdf(job, &email);
}

i32 DocumentOrderSender::FaxOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey,
                                  const char* faxNumber, i32 paperCode) {
  OrderDocumentJob document{pProfile, orderKey, nullptr};
  OrderFaxJob fax;
  fax.number = faxNumber;
  fax.document = &document;
  fax.paperCode = static_cast<u32>(paperCode);
  return FaxOrderPdf(job, &fax);
}
