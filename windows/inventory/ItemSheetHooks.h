#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// The windows of other parts of the program that the item sheet opens,
// through what the application installed (InventoryWindowsEntry.h). Each
// does nothing (and answers false) when nothing was installed.
void RunItemHistory(QWidget* parentView, const LProfile* pProfile, const char* itemKey, bool bSales);
[[nodiscard]] bool RunSupplierChooser(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]);
[[nodiscard]] bool RunTaxSetup(QWidget* parentView, const LProfile* pProfile);
