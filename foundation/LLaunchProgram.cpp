#include "foundation/LLaunchProgram.h"

#include <cstring>

#include "foundation/LTextRoutines.h"

bool LSplitProgramPath(char path[kLTextSize], LStringLong* arguments, const char* commandLine) {
  path[0] = 0;
  arguments->Clear();
  if (!commandLine || !commandLine[0]) return false;
  const char* start = commandLine;
  const char* end;
  const char* rest;
  if (*start == '"') {
    ++start;
    end = std::strchr(start, '"');
    if (!end) end = start + std::strlen(start);
    rest = *end ? end + 1 : end;
  } else {
    end = std::strchr(start, ' ');
    if (!end) end = start + std::strlen(start);
    rest = *end ? end + 1 : end;
  }
  const u64 length = static_cast<u64>(end - start);
  if (length == 0) return false;
  LStrCopyN(path, start, length + 1 < kLTextSize ? length + 1 : kLTextSize);
  arguments->Assign(rest);
  return true;
}
