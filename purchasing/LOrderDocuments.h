#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LProfile;

// The purchasing side of order documents: the paper code the renderers take,
// the e-mail texts of an order, the names of saved PDF files and the supplier
// contact an order goes to.

// From `PaperSize` of the Options record: 23 gives 3, 1 and 2 stay, anything
// else gives 0.
[[nodiscard]] i32 GetDocumentPaperCode(const LProfile* pProfile);

// Subject "<title> <number> <company>" (cut to 259 characters) and body: the
// note and an empty line when there is a note, then the sentence that the
// order is attached. The title is the Order record's `Title` ("Purchase
// Order" when missing), the company the Company record's `Name`.
void BuildOrderEmailText(const LProfile* pProfile, const char* orderNumber, const char* note, char subject[kLTextSize],
                         LStringLong* body);

// "Order# <key>", the name the order list proposes for a saved PDF.
void MakeOrderPdfName(const char* orderKey, char out[kLTextSize]);
// The file "<name text> <order key>" cleaned for the file system (control
// characters, leading dots, ':', '/' and '\' removed, at most 259
// characters) with ".pdf" in the folder. False when nothing of the name is left.
[[nodiscard]] bool MakeOrderPdfPath(const char* folder, const char* nameText, const char* orderKey,
                                    char out[kLTextSize]);

// Which contact of the order's supplier.
enum class LSupplierContact : u8 { kEmail, kFax };
// The supplier's `Email` or `Fax` for the order of that key; "" when the
// order or its supplier does not exist.
void GetOrderSupplierContact(const LProfile* pProfile, const char* orderKey, LSupplierContact which,
                             char out[kLTextSize]);
// Stores value as that contact of the order's supplier (under the supplier's
// lock). False when the order or supplier does not exist or the write failed.
[[nodiscard]] bool StoreOrderSupplierContact(const LProfile* pProfile, const char* orderKey, LSupplierContact which,
                                             const char* value);
