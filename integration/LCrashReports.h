#pragma once

#include <ctime>
#include <string>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Crash reports: finding the newest report of this program among the crash
// reports folder's files, the bug page on the maker's site with what the
// maker needs to know, and the upload of the report to the maker's endpoint.

// The newest report that matches this program (process, path, identifier,
// version, and a readable date/time); false when none does.
[[nodiscard]] bool FindNewestCrashLog(char out[kLTextSize]);
// Opens the bug page and, with a report found (withLog), uploads it in a
// progress window. Failures are silent: the bug page was opened already.
void SendCrashReport(bool withLog);
// The question "Oops! ..." with "Report Bug" and "No"; "Report Bug" sends.
void OfferCrashReport(bool withLog);
// The body of the "-crashhandler" process, started at `started` by the
// program that crashed: waits up to a minute for the crash's report (the
// newest one, born no earlier than a few seconds before the handler was
// started), then offers it.
void RunCrashReporter(time_t started);

// "Mac_Kestrova_<UTC date>-<UTC time>-<0000-9999>.crash".
void MakeCrashUploadName(char out[kLTextSize], time_t now, u32 random);
// The hardware text ("&memphys=...&cpu=...&disp=...") and its URL encoding.
void GetSystemInfoText(std::string* out);
void GetSystemInfoUrlEncoded(char out[8193]);
// The data text of the bug page (before encoding).
void BuildCrashDataText(std::string* out, const char* uploadName);
// "id=...&th=...&cs=" from the RDF settings, encoded; "" without them.
void GetReportDataQuery(char out[kLTextSize]);
// Letters, digits and "!-._~" stay; every other byte becomes %XX.
std::string CrashUrlEncode(const std::string& text, u64 most);

// POSTs the file as multipart/form-data (field "file") over HTTP/1.0; the
// answer's status code in *httpStatus. 0 done, 1 stopped, 2 failed.
[[nodiscard]] int LHttpPostFileMultipart(LJobContext* job, const char* url, const char* filePath,
                                         const char* uploadName, const char* contentType, int* httpStatus,
                                         u32 timeoutMs);

// The crash reporter's waits (a test may shorten them): attempts and the
// pause between them.
void SetCrashReporterWaitForTesting(u32 attempts, u32 pauseMs);
// The program whose reports are looked for (the running one unless a test
// names the program that crashed).
void SetCrashProgramPathForTesting(const char* path);
