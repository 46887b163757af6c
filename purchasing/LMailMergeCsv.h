#pragma once

#include <functional>
#include <initializer_list>

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

class LProfile;
class LRecord;

// The mail-merge export files of suppliers and customers: one header line and
// one line per partner, every field quoted (control bytes as blanks), lines
// ending in CR LF, with a UTF-8 byte order mark in front when the business's
// Options ask for one (`CSVBOMInclued`).

inline constexpr char kMailMergeOpenFailed[] =
    "Cannot open the file you selected for writing. Check you have write access.";
inline constexpr char kMailMergeDoneTitle[] = "Export Complete";
inline constexpr char kMailMergeDone[] =
    "The csv data file has been exported, please run Mail Merge on your wordprocessor now to import the data";

// The file being written. Open creates it (mode 0666, umask applied) or opens
// the existing file, takes its exclusive lock (waiting up to 1000 ms) and only
// then empties it, so a file another program is writing is never cut short.
class LMailMergeCsv {
 public:
  LMailMergeCsv() = default;
  LMailMergeCsv(const LMailMergeCsv&) = delete;
  LMailMergeCsv& operator=(const LMailMergeCsv&) = delete;
  ~LMailMergeCsv() { Close(); }

  // False (nothing written) when the file cannot be opened, locked or emptied.
  [[nodiscard]] bool Open(const LProfile* pProfile, const char* path);
  // Writes one line of count fields; false when a write failed (later lines
  // are then refused too).
  bool WriteLine(const char* const* fields, u64 count);
  // Writes a partner's line: name, contact, first name (contactFirst, or the
  // contact when that is empty), the first four lines of the address (see
  // SplitAddressLines), then the extra fields; as WriteLine.
  bool WritePartnerLine(const char* name, const char* contact, const char* contactFirst, const char* address,
                        std::initializer_list<const char*> extra);
  // Closes the file; false when any write failed.
  bool Close();

 private:
  LUniqueFd fd_;
  bool bFailed_ = false;
};

// Writes a whole export: the file opened (message set to kMailMergeOpenFailed
// when it cannot be), the header line, then writeRow called with each record
// of tablePath named by keys (null or empty keys and records that cannot be
// read are skipped). False when the file could not be opened or a write
// failed.
[[nodiscard]] bool ExportMailMergeCsv(const LProfile* pProfile, const char* path, const char* tablePath,
                                      std::initializer_list<const char*> header, const char* const* keys, i32 count,
                                      const std::function<void(const LRecord&, LMailMergeCsv*)>& writeRow,
                                      char message[kLTextSize]);

// The first four lines of an address text. A line ends at CR, LF or the end
// of the text; CR LF and LF CR count as one break; each line keeps at most
// 259 characters; missing lines are empty and further lines are dropped.
void SplitAddressLines(const char* text, char lines[4][kLTextSize]);
