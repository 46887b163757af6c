/*
 * Walks a command line once from left to right, each call building one argument in token and
 * leaving position behind it. The token is overwritten by the next call.
 */
#include "foundation/LCommandLineTokenizer.h"

bool LCommandLineTokenizer::Next() {
  token.Reserve(kLTextSize);
  token.Clear();
  while (*position && static_cast<u8>(*position) < 33) ++position;
  if (!*position) return false;

  bool bQuoted = false;
  while (*position) {
    const char c = *position++;
    if (c == ' ' && !bQuoted) break;
    if (c == '"') {
      // Text right after a closing quote starts a new argument: "a b"c reads as a b, then c.
      if (bQuoted) break;
      bQuoted = true;
      continue;
    }
    if (c == '\\' && *position == ' ') {
      token.AppendChar(' ');
      ++position;
      continue;
    }
    token.AppendChar(c);
  }
  return !token.IsEmpty();
}

u64 LCountCommandLineArgs(const char* text) {
  LCommandLineTokenizer tokenizer(text);
  // The program itself is not counted: prog a "b c" gives 2.
  if (!tokenizer.Next()) return 0;
  u64 count = 0;
  while (tokenizer.Next()) ++count;
  return count;
}
