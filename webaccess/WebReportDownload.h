#pragma once

#include "foundation/LTypes.h"

struct LWebRequest;
struct ReportJob;

// The file name a report download is offered under: the base name (cut to
// 259 bytes) with ".pdf", every byte below 32 and every double quote turned
// into "_" so that the reply's disposition header stays one well-formed line.
void MakeReportDownloadName(const char* szBaseName, char out[kLTextSize]);

// A selection value as it is stored in a report session value: bytes 0-9,
// A-Z, a-z and ! - . _ ~ as they are, any other as "%" and two upper-case hex
// digits; at most 259 bytes, an escape that does not fit is left out whole.
void EncodeReportSelection(const char* szValue, char out[kLTextSize]);

// Renders the job's report into a temporary PDF in the caches folder and
// sends it as an attachment; the temporary file is deleted afterwards. A
// report that could not be rendered goes out as an empty document. The
// layout stops when the browser has gone (nothing is sent then) or after
// ReportTimeLimitMs (the pages made so far are sent).
void ReportToPdfResponse(LWebRequest* pRequest, const ReportJob* job, const char* szBaseName);

inline constexpr u32 kReportTimeLimitMs = 300000;
[[nodiscard]] u32 ReportTimeLimitMs();
// Tests: another limit (0 restores the default).
void SetReportTimeLimitForTesting(u32 ms);
