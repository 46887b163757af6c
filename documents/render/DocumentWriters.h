#pragma once

#include "foundation/LTypes.h"

// The PDF writers of the documents in the form the e-mail and fax deliveries
// take (documents/DocumentDelivery.h); each job is the document's own job type.
[[nodiscard]] bool ReportPdfWriter(const void* job, const char* path, u32 paperCode);           // ReportJob
[[nodiscard]] bool OrderPdfWriter(const void* job, const char* path, u32 paperCode);            // OrderDocumentJob
[[nodiscard]] bool TransferPdfWriter(const void* job, const char* path, u32 paperCode);         // TransferDocumentJob
[[nodiscard]] bool SupplierListPdfWriter(const void* job, const char* path, u32 paperCode);     // SupplierListJob
[[nodiscard]] bool HistoryDocumentPdfWriter(const void* job, const char* path, u32 paperCode);  // HistoryDocumentJob
