#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// Sending one stored order on its way from a purchasing window: the
// preview, the print run, a PDF file where the user chooses, an e-mail to
// the supplier and a fax. The e-mail and fax ask for the supplier's address
// or number (proposing what the supplier record holds) and store the answer
// with the supplier when its box stays ticked. Each answers whether the
// order went out (a cancelled question answers false and changes nothing).

inline constexpr char kRememberSupplierEmail[] = "Save as supplier email";
inline constexpr char kRememberSupplierFax[] = "Save as supplier fax number";

bool PreviewStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey);
[[nodiscard]] bool PrintStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey);
[[nodiscard]] bool EmailStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey);
[[nodiscard]] bool FaxStoredOrder(QWidget* owner, const LProfile* profile, const char* orderKey);
// The save panel proposing "Order# <key>".
[[nodiscard]] bool SaveStoredOrderPdf(QWidget* owner, const LProfile* profile, const char* orderKey);
// Several orders into one chosen folder as "Order# <key>.pdf", asking once
// whether existing files are overwritten. The number of files written.
i32 SaveStoredOrdersPdfToFolder(QWidget* owner, const LProfile* profile, const char* const* keys, i32 count);
