/*
 * Gives five PDF writers one common signature, so that a delivery can hold any of them as a plain
 * function pointer beside an untyped job. Path, paper code and result pass through unchanged.
 */
#include "documents/render/DocumentWriters.h"

#include "documents/render/HistoryDocument.h"
#include "documents/render/OrderDocument.h"
#include "documents/render/ReportDocument.h"
#include "documents/render/SupplierListDocument.h"
#include "documents/render/TransferDocument.h"

bool ReportPdfWriter(const void* job, const char* path, u32 paperCode) {
  // The cast checks nothing: job must point to a ReportJob, and a pointer to another job type
  // would still compile. The same holds for each writer below with its own type.
  return WriteReportPdf(static_cast<const ReportJob*>(job), path, paperCode);
}

bool OrderPdfWriter(const void* job, const char* path, u32 paperCode) {
  return WriteOrderPdf(static_cast<const OrderDocumentJob*>(job), path, paperCode);
}

bool TransferPdfWriter(const void* job, const char* path, u32 paperCode) {
  return WriteTransferPdf(static_cast<const TransferDocumentJob*>(job), path, paperCode);
}

bool SupplierListPdfWriter(const void* job, const char* path, u32 paperCode) {
  return WriteSupplierListPdf(static_cast<const SupplierListJob*>(job), path, paperCode);
}

bool HistoryDocumentPdfWriter(const void* job, const char* path, u32 paperCode) {
  return WriteHistoryDocumentPdf(static_cast<const HistoryDocumentJob*>(job), path, paperCode);
}
