#pragma once

#include <string>

#include "foundation/LTypes.h"

// Walks a text for tokens written between two percent signs ("%period%"),
// copying everything else to an output of at most 16383 characters (further
// characters are dropped while the scan goes on). "%%" puts one '%' into the
// output; a '%' without a closing '%' is copied as it is.
class LPercentTokenScanner {
 public:
  static constexpr u64 kCapacity = 16383;

  explicit LPercentTokenScanner(const char* source) : pSource_(source ? source : "") {}

  // Copies up to the next token and returns true with its name in Token()
  // (at most 259 characters kept); false at the end of the text.
  [[nodiscard]] bool Next();
  const char* Token() const { return szToken_; }
  // Appends text to the output (the caller's replacement for a token).
  void Append(const char* text);
  const std::string& Output() const { return out_; }

 private:
  void Put(char c);

  const char* pSource_;
  std::string out_;
  char szToken_[kLTextSize] = {};
};
