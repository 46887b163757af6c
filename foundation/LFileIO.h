#pragma once

#include "foundation/LTypes.h"

// Small descriptor-level helpers.

// Reads one line byte by byte up to a CR or LF (bytes beyond size - 1 are
// dropped; out is always terminated). A CR LF or LF CR pair counts as one line
// end; any other byte after the line end is left unread. True when a line end
// was met or any byte was read; false at the end of the file with nothing read,
// and for a descriptor of -1.
[[nodiscard]] bool LReadLineFromFd(i32 fd, char* out, u64 size);

// Writes the whole text with one write; true when every byte went out. A
// descriptor of -1 succeeds only for an empty text.
[[nodiscard]] bool LWriteText(i32 fd, const char* text);

// Runs command through the system shell; true when it exited with status 0.
// The command goes through /bin/sh: never build it from names, paths or other
// data (run such programs from an argument vector instead).
[[nodiscard]] bool LSystem(const char* command);

// A node of the name lists that the crash reporter collects.
struct LNameListNode {
  LNameListNode* next = nullptr;
  u64 word = 0;
  char* text = nullptr;  // malloc'ed
};
// Frees every node (allocated with new) and its text; *head becomes null.
void LFreeNameList(LNameListNode** head);
