#include "foundation/LCsvLine.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u32 kAppendLockWaitMs = 5000;

// Blanks, tabs, line ends and the other control bytes.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) < 33 && c != 0;
}

}  // namespace

void LCsvLine::Begin(const LStringLong* line) {
  Begin(line ? line->c_str() : "");
}

void LCsvLine::Begin(const char* line) {
  pPosition = line ? line : "";
  field.Clear();
  bAtEnd = false;
  while (IsBlank(*pPosition)) ++pPosition;
  NextField();
}

void LCsvLine::NextField() {
  field.Clear();
  const char* p = pPosition;
  if (!*p) {
    bAtEnd = true;
    return;
  }
  if (*p == '"') {
    const char* start = ++p;
    for (;;) {
      const char* quote = start;
      while (*quote && *quote != '"') ++quote;
      field.Append(start, static_cast<u64>(quote - start));
      if (!*quote) {  // no closing quote: the field runs to the end of the line
        p = quote;
        break;
      }
      if (quote[1] == '"') {
        field.AppendChar('"');
        start = quote + 2;
        continue;
      }
      p = quote + 1;
      while (*p && *p != ',') ++p;
      if (*p == ',') ++p;
      break;
    }
  } else {
    const char* start = p;
    while (*p && *p != ',') ++p;
    const char* last = p;
    while (last > start && static_cast<unsigned char>(last[-1]) < 33) --last;
    field.Append(start, static_cast<u64>(last - start));
    if (*p == ',') ++p;
  }
  while (IsBlank(*p)) ++p;
  pPosition = p;
}

void LCsvLine::GetField(char out[kLTextSize]) {
  LStrCopyN(out, field.c_str(), kLTextSize);
  NextField();
}

void LCsvLine::GetFieldList(char* const* outs) {
  for (; *outs; ++outs) GetField(*outs);
}

LCsvLineBuilder::LCsvLineBuilder() : appender_(&line) {
  line.Reserve(kLTextSize);
  appender_.Terminate();
}

void LCsvLineBuilder::AddField(const char* text) {
  if (line.length > 0) appender_.PutChar(',');
  appender_.PutChar('"');
  for (const char* p = text ? text : ""; *p; ++p) {
    if (IsBlank(*p)) {
      appender_.PutChar(' ');
      continue;
    }
    if (*p == '"') appender_.PutChar('"');
    appender_.PutChar(*p);
  }
  appender_.PutChar('"');
  appender_.Terminate();
}

void LCsvLineBuilder::AddText(const char* text) {
  appender_.PutString(text ? text : "");
  appender_.Terminate();
}

bool LAppendCsvLineFields(const char* path, const char* const* fields, u64 count) {
  LCsvLineBuilder builder;
  for (u64 i = 0; i < count && fields[i]; ++i) builder.AddField(fields[i]);
  builder.AddText("\r\n");
  // The lock must be the one of the file the path names when it is granted:
  // a rewrite (LCsvRewriter) replaces the file while appenders wait, and a
  // line written into the replaced file would be lost.
  const LUniqueFd fd = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, kAppendLockWaitMs, nullptr);
  if (!fd) return false;
  return lseek(fd.Get(), 0, SEEK_END) >= 0 && LWriteAll(fd.Get(), builder.line.data, builder.line.length);
}
