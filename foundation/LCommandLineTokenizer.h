#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Splits a command line into arguments. Arguments are separated by blanks;
// double quotes group blanks into one argument (a closing quote also ends the
// argument); "\ " is a blank inside an argument. An empty argument ("")
// reads as the end of the arguments. The text must outlive the tokenizer.
class LCommandLineTokenizer {
 public:
  const char* position;
  LStringLong token;  // the current argument

  explicit LCommandLineTokenizer(const char* text) : position(text ? text : "") {}

  // Reads the next argument into token; false when there is none.
  bool Next();
};

// The number of arguments after the first one (the program).
u64 LCountCommandLineArgs(const char* text);
