#pragma once

#include "foundation/LTypes.h"

class LProfile;

// The paper a report is printed on through the print dialog, from the
// business's Options PaperSize: 1 Letter (paper 18), 2 Legal (19), 23 (28),
// anything else A4 (5).
[[nodiscard]] u32 ReportPrintPaperId(const LProfile* pProfile);
