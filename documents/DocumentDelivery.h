#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// Documents leave the program as PDF attachments: e-mailed through the
// sending method of the user's e-mail settings, or faxed as an e-mail to the
// user's fax-to-e-mail gateway. The PDF is made in the caches folder just
// before the send and deleted as soon as the send returns, whatever its
// result. Results: 0 sent, 1 stopped before anything was made, 2 failed.

// Writes one document of the job as a PDF file of the page format; false
// when the file could not be written.
using DocumentPdfWriter = bool (*)(const void* job, const char* path, u32 paperCode);

struct DocumentEmailJob {
  const char* to = "";  // the recipients as typed
  const char* subject = "";
  const char* body = "";
  const char* baseName = "";  // attachment name without ".pdf"; "" for "Kestrova<thread>.pdf"
  const void* document = nullptr;
  u32 paperCode = 0;
};

struct DocumentFaxJob {
  const char* number = "";  // as typed
  const void* document = nullptr;
  u32 paperCode = 0;
};

struct FaxRequest {
  const char* number = "";
  const char* pdfPath = nullptr;  // null: no attachment
};

inline constexpr char kFaxGatewayMissing[] = "Fax gateway server has not been set.";
inline constexpr char kFaxSubject[] = "Kestrova Stock Manager AutoFax";
inline constexpr char kFaxBody[] = "Automated fax by: Kestrova Stock Manager";

// Status "Sending Email" and the recipients; the document as a PDF
// attachment; reply-to from the setting Email/ReplyToEmail. A PDF that could
// not be written is reported through the job and fails the send (2).
[[nodiscard]] i32 EmailDocumentPdf(LJobContext* task, const DocumentEmailJob* job, DocumentPdfWriter writePdf);
// Status "Printing Fax..." and the number; the document rendered into
// "Kestrova<thread>fax.pdf" and sent with SendFaxByGateway.
[[nodiscard]] i32 FaxDocumentPdf(LJobContext* task, const DocumentFaxJob* job, DocumentPdfWriter writePdf);
// Sends the fax e-mail to "<cleaned number>@<gateway>" (setting Fax/Gateway).
// No gateway: the message kFaxGatewayMissing through the job and 2.
[[nodiscard]] i32 SendFaxByGateway(LJobContext* task, const FaxRequest* request);

// The number as the gateway takes it: blanks, "(", ")", "," and "." dropped,
// every other character kept in its order.
void CleanFaxNumber(const char* number, char out[kLTextSize]);

// The temporary attachment path in the caches folder: "<baseName>.pdf", or
// "Kestrova<thread number><suffix>.pdf" for an empty base name.
void DocumentTempPdfPath(const char* baseName, const char* suffix, char out[kLTextSize]);

// Saving a document as a PDF file the user chose (the save panel proposes
// the folder of the last save, else the Documents folder). The file's folder
// is remembered for the next save; a file another program holds locked is
// left alone with kDocumentInUse (title kSaveToPdfTitle) through the job.
inline constexpr char kDocumentInUse[] = "The document is in use by another application and cannot be accessed";
inline constexpr char kSaveToPdfTitle[] = "Save to PDF";
void GetSavePdfFolder(char out[kLTextSize]);
[[nodiscard]] bool SaveDocumentPdfAs(LJobContext* task, const char* path, DocumentPdfWriter writePdf,
                                     const void* document, u32 paperCode);

// Subject "<company> <title> <subtitle>" (at most 259 characters) and the
// body: the note and an empty line when there is a note, then the sentence
// that the statement is attached.
void BuildStatementEmailText(const LProfile* pProfile, const char* title, const char* subtitle, const char* note,
                             char subject[kLTextSize], LStringLong* body);
