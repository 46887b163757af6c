#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// The comma-separated dialect of the history, import and export files.
//
// Reading (LCsvLine): fields are separated by ","; a field that starts with a
// double quote runs to the closing quote, with "" standing for one quote
// inside it, and anything after the closing quote up to the next "," is
// dropped; an unquoted field loses its trailing blanks and control bytes;
// blanks before a field are skipped. A trailing empty field cannot be told
// from the end of the line.
//
// Writing (LCsvLineBuilder): every field is quoted, inner quotes doubled, and
// tabs, line ends and other control bytes turned into blanks, so a line written
// here always reads back as the same fields on one line.

// A field cursor over one line; the line must outlive the cursor.
class LCsvLine {
 public:
  const char* pPosition = "";
  LStringLong field;
  bool bAtEnd = false;

  // Starts at the line's first byte (a null line reads as ""), skips blanks
  // and control bytes and reads the first field.
  void Begin(const LStringLong* line);
  void Begin(const char* line);
  // Reads the next field into `field`; at the end of the line the field is
  // empty and bAtEnd is set.
  void NextField();
  // Copies the current field cut to 259 bytes, then moves to the next field.
  void GetField(char out[kLTextSize]);
  // GetField into each 260-byte buffer in turn, stopping at a null pointer.
  template <class... Outs>
  void GetFields(Outs... outs) {
    char* const list[] = {outs..., nullptr};
    GetFieldList(list);
  }
  void GetFieldList(char* const* outs);
};

// Builds one line of quoted fields.
class LCsvLineBuilder {
 public:
  LStringLong line;

  LCsvLineBuilder();
  LCsvLineBuilder(const LCsvLineBuilder&) = delete;
  LCsvLineBuilder& operator=(const LCsvLineBuilder&) = delete;

  // Appends "," (unless the line is empty) and the quoted field; a null text is "".
  void AddField(const char* text);
  // Appends raw text after the fields (the line end, for instance).
  void AddText(const char* text);

 private:
  LStringAppender appender_;
};

// Appends one line of quoted fields ending in CR LF to the file, under an
// exclusive lock awaited for 5000 ms; the fields end at the first null pointer
// (or at the last argument). True when the whole line was written.
[[nodiscard]] bool LAppendCsvLineFields(const char* path, const char* const* fields, u64 count);
template <class... Fields>
[[nodiscard]] bool LAppendCsvLine(const char* path, Fields... fields) {
  const char* const list[] = {static_cast<const char*>(fields)..., nullptr};
  return LAppendCsvLineFields(path, list, sizeof...(Fields));
}
