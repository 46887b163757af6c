#pragma once

#include "foundation/LFormat.h"
#include "foundation/LTypes.h"

// Where the lower library layers report failures that have no other channel
// (a record that could not be locked in time, for instance). Until the program
// installs its daily log as the sink, lines go to standard error. Levels as the
// log's: 0 information, 1 error, 2 warning.

using LLogSinkFunction = void (*)(i32 level, const char* text);

// Installs the sink (null restores the standard-error sink); returns the old one.
LLogSinkFunction LSetLogSink(LLogSinkFunction sink);

// Hands one line (at most 511 bytes of text) to the sink.
void LLogSeamWrite(i32 level, const char* text);

template <class... A>
void LLogSeamFormat(i32 level, const char* fmt, const A&... args) {
  char line[512];
  LFormatToBuffer(line, sizeof line, fmt, args...);
  LLogSeamWrite(level, line);
}
