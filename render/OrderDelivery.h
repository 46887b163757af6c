#pragma once

#include "documents/DocumentDelivery.h"
#include "foundation/LTypes.h"
#include "purchasing/LRecurringOrders.h"

class LJobContext;
class LPrintSource;
struct OrderDocumentJob;

// The order's e-mail and fax deliveries: the document deliveries with the
// order document (an OrderDocumentJob as the job's document).
using OrderEmailJob = DocumentEmailJob;
using OrderFaxJob = DocumentFaxJob;
[[nodiscard]] i32 EmailOrderPdf(LJobContext* task, const OrderEmailJob* job);
[[nodiscard]] i32 FaxOrderPdf(LJobContext* task, const OrderFaxJob* job);

// Writes the order into "<name text> <order key>.pdf" (cleaned for the file
// system) in the folder, replacing a file of that name; the page format is
// the business's. False when no file name is left or the file could not be
// written.
[[nodiscard]] bool SaveOrderPdfToFolder(const OrderDocumentJob* job, const char* nameText, const char* folder);

// Runs a print job of the document with the print run's default set-up
// (the print panel on the desktop); true when it printed.
using PrintRunFunction = bool (*)(LPrintSource* source);

// What follows a recurring order's recording: printing through the print run
// given (none where there are no windows, as in the service process: the
// print action then fails and its message tells the user to print the order
// by hand), e-mailing or faxing the order's PDF.
class DocumentOrderSender : public LRecurringOrderSender {
 public:
  explicit DocumentOrderSender(PrintRunFunction printRun = nullptr) : printRun_(printRun) {}
  i32 PrintOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, i32 paperCode) override;
  i32 EmailOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* addresses,
                 const char* subject, const char* body, i32 paperCode) override;
  i32 FaxOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* faxNumber,
               i32 paperCode) override;

 private:
  PrintRunFunction printRun_;
};
