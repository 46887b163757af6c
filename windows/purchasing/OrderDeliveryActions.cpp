/*
 * Sends stored orders out as a preview, print, e-mail, fax or PDF. Each function wraps the profile
 * and order key in an OrderDocumentJob and passes its address to the matching delivery routine.
 * E-mail and fax first settle the supplier's address or number with the user, and the folder
 * export repeats the PDF step for a list of keys, remembering the folder as a preference.
 */
#include "windows/purchasing/OrderDeliveryActions.h"
#include "windows/purchasing/PurchasingQuestions.h"

#include "documents/DocumentDelivery.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDocuments.h"
#include "render/OrderDelivery.h"
#include "render/OrderDocument.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LPromptDialogs.h"
#include "windows/delivery/DocumentDeliveryWindows.h"

namespace {

// Used both to build the path that is tested for an existing file and to write the PDF, so the
// overwrite check looks at the name that will be written.
constexpr char kOrderPdfNameText[] = "Order#";

}  // namespace

bool PreviewStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey) {
  const OrderDocumentJob job{profile, orderKey, nullptr};
  return PreviewOrder(owner, &job, static_cast<u32>(GetDocumentPaperCode(profile)));
}

bool PrintStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey) {
  const OrderDocumentJob job{profile, orderKey, nullptr};
  return PrintOrder(owner, &job);
}

bool EmailStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey) {
  char addresses[kLTextSize];
  // One buffer carries the address all the way: it is filled with the supplier's stored value,
  // possibly changed in the dialog, then stored and used as the recipient.
  GetOrderSupplierContact(profile, orderKey, LSupplierContact::kEmail, addresses);
  bool remember = true;
  LStringLong comment;
  if (!LEmailAddressDialog::Run(owner, addresses, &remember, &comment, kRememberSupplierEmail)) return false;
  // Stored before sending, so the address is kept even if the sending fails. The result is
  // ignored, so a failed store does not hold back the e-mail.
  if (remember) (void)StoreOrderSupplierContact(profile, orderKey, LSupplierContact::kEmail, addresses);
  char subject[kLTextSize];
  LStringLong body;
  BuildOrderEmailText(profile, orderKey, comment.c_str(), subject, &body);
  const OrderDocumentJob document{profile, orderKey, nullptr};
  DocumentEmailJob job;
  job.to = addresses;
  job.subject = subject;
  job.body = body.c_str();
  // The job holds a pointer to the local document, which has to live until OrderEmailTask returns.
  job.document = &document;
  job.paperCode = static_cast<u32>(GetDocumentPaperCode(profile));
  return OrderEmailTask(owner, &job);
}

bool FaxStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey) {
  char number[kLTextSize];
  GetOrderSupplierContact(profile, orderKey, LSupplierContact::kFax, number);
  bool remember = true;
  if (!LFaxNumberDialog::Run(owner, number, &remember, kRememberSupplierFax)) return false;
  // As with the e-mail, the number is stored before the fax goes out, and a failure to store it
  // does not stop the fax.
  if (remember) (void)StoreOrderSupplierContact(profile, orderKey, LSupplierContact::kFax, number);
  const OrderDocumentJob document{profile, orderKey, nullptr};
  DocumentFaxJob job;
  job.number = number;
  job.document = &document;
  job.paperCode = static_cast<u32>(GetDocumentPaperCode(profile));
  return OrderFaxTask(owner, &job);
}

bool SaveStoredOrderPdf(QWidget* owner, const LProfile* profile, const char* orderKey) {
  const OrderDocumentJob job{profile, orderKey, nullptr};
  char name[kLTextSize];
  MakeOrderPdfName(orderKey, name);
  return SaveDocumentPdf(owner, OrderDocumentKind::WritePdf, &job, static_cast<u32>(GetDocumentPaperCode(profile)),
                         name);
}

i32 SaveStoredOrdersPdfToFolder(QWidget* owner, const LProfile* profile, const char* const* keys, i32 count) {
  char folder[kLTextSize];
  LPreferencesStore::ReadUserString("Order", "SaveFolder", "", folder);
  // Cancelling returns 0 before the preference is touched, so the folder remembered earlier stays.
  if (!LChooseFolderCanCreate(owner, folder, "Locate Save Folder")) return 0;
  (void)LSetPreferenceString("Order", "SaveFolder", folder);
  i32 answer = 0;  // 0 not asked, 1 overwrite, 2 keep
  i32 written = 0;
  for (i32 i = 0; i < count; ++i) {
    // Null and empty keys are passed over and not counted, as are keys for which no path can be
    // made.
    if (!keys[i] || !keys[i][0]) continue;
    char path[kLTextSize];
    if (!MakeOrderPdfPath(folder, kOrderPdfNameText, keys[i], path)) continue;
    if (LFileExists(path)) {
      // Asked at the first file that already exists, and the answer then holds for the rest. With
      // three keys of which the last two exist, the first is written, the question comes at the
      // second, and "Don't overwrite" skips both, giving 1. Any result other than 1 counts as
      // keeping the files.
      if (answer == 0) {
        answer = AskQuestion(owner, "Existing orders with same names will be overwritten.", "Are you sure?",
                             "Overwrite", "Don't overwrite") == 1
                     ? 1
                     : 2;
      }
      if (answer == 2) continue;
    }
    const OrderDocumentJob job{profile, keys[i], nullptr};
    // Only successful writes count, and a failed one does not stop the orders after it.
    if (SaveOrderPdfToFolder(&job, kOrderPdfNameText, folder)) ++written;
  }
  return written;
}
