#pragma once

#include "documents/DocumentDelivery.h"
#include "foundation/LTypes.h"

class LPrintSource;
class LProfile;
class QWidget;
struct OrderDocumentJob;
struct ReportJob;
struct LRecurringJob;

// How a document leaves the desktop: shown in the print preview (printed
// from there), printed through the print dialog, saved as a PDF where the
// user chooses, or e-mailed and faxed from a task window that keeps the
// interface alive and whose Cancel stops the delivery. Every function runs
// on the main thread over the owner's window and answers whether the
// document went out (a preview answers true once shown).

// --- Any document, by its print source or PDF writer ---
bool PreviewDocument(QWidget* owner, LPrintSource* source, u32 paperCode, bool noPrint);
// The save panel ("Save As PDF", "PDF File", in the folder of the last save)
// proposing name; on return name holds the chosen path. False when
// cancelled, or when the file is in use or could not be written (the user
// is told).
[[nodiscard]] bool SaveDocumentPdf(QWidget* owner, DocumentPdfWriter writePdf, const void* document, u32 paperCode,
                                   char name[kLTextSize]);
// The e-mail ("Sending") and fax ("Faxing") tasks; true when the send
// answered 0.
[[nodiscard]] bool RunDocumentEmailTask(QWidget* owner, const DocumentEmailJob* job, DocumentPdfWriter writePdf);
[[nodiscard]] bool RunDocumentFaxTask(QWidget* owner, const DocumentFaxJob* job, DocumentPdfWriter writePdf);
// Asks for the addresses (with a comment, which becomes the statement's
// note) and sends the document with the statement text of title and
// subtitle; addresses (260 bytes) is in/out and remember tells the caller
// to keep them. False when the prompt was cancelled or the send failed.
[[nodiscard]] bool EmailDocumentAsked(QWidget* owner, const LProfile* profile, const char* title, const char* subtitle,
                                      DocumentPdfWriter writePdf, const void* document, u32 paperCode,
                                      char addresses[kLTextSize], bool* remember, const char* rememberLabel);
// Asks for the fax number, then faxes the document.
[[nodiscard]] bool FaxDocumentAsked(QWidget* owner, DocumentPdfWriter writePdf, const void* document, u32 paperCode,
                                    char number[kLTextSize], bool* remember, const char* rememberLabel);

// --- Reports ---
bool PrintReport(QWidget* owner, const ReportJob* job, int flag);
[[nodiscard]] bool SaveReportPdf(QWidget* owner, const ReportJob* job, char name[kLTextSize]);
[[nodiscard]] bool ReportEmailTask(QWidget* owner, const ReportJob* job, const char* to, const char* subject,
                                   const char* body, const char* baseName);
[[nodiscard]] bool ReportFaxTask(QWidget* owner, const ReportJob* job, const char* number);

// --- Orders ---
bool PreviewOrder(QWidget* owner, const OrderDocumentJob* job, u32 paperCode);
[[nodiscard]] bool PrintOrder(QWidget* owner, const OrderDocumentJob* job);
[[nodiscard]] bool OrderEmailTask(QWidget* owner, const DocumentEmailJob* job);
[[nodiscard]] bool OrderFaxTask(QWidget* owner, const DocumentFaxJob* job);
// Records the due order of a recurring template and performs its action
// (print through the print dialog, e-mail or fax) in the task window
// "Running Recurring Order"; the job's message tells what failed.
[[nodiscard]] i32 OrderActionTask(QWidget* owner, LRecurringJob* job);
// The action alone for an order a template generated already (printed, or
// sent to its supplier's stored address or number), in the same task
// window; message tells what failed.
[[nodiscard]] i32 RecurringOrderSendTask(QWidget* owner, const LProfile* profile, const char* orderKey,
                                         char message[kLTextSize]);

// Titles of the task windows.
inline constexpr char kSendingTitle[] = "Sending";
inline constexpr char kFaxingTitle[] = "Faxing";
inline constexpr char kRecurringTitle[] = "Running Recurring Order";
