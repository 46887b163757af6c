#pragma once

#include <memory>

#include "foundation/LTypes.h"

class LJobContext;

// Variable-width LZW compression with a 4096-code dictionary, as GIF uses it:
// a clear code first, codes growing by one bit whenever the next code would
// not fit, a clear code (and a fresh dictionary) once code 4094 is taken,
// and an end code last.
struct LLzwParams {
  u32 initialWidth = 0;  // minimum code size + 1
  u32 endCode = 0;       // 2^minimum + 1
  u32 clearCode = 0;     // 2^minimum
  i32 earlyChange = 0;
  static LLzwParams ForMinimumCodeSize(u32 minimum) { return {minimum + 1, (1u << minimum) + 1, 1u << minimum, 0}; }
};

struct LLzwOutput {
  std::unique_ptr<u8[]> data;
  u64 size = 0;
};

// The dictionary: a string is a code, its one-byte extensions its children in
// a first-child / next-sibling list.
class LLzwDictionary {
 public:
  static constexpr u32 kCodes = 4096;
  void Reset(u32 firstFree);
  // The code of prefix + byte when known (true); otherwise it becomes the
  // next code (false).
  bool FindOrAdd(u16* code, u32 prefix, u8 byte);
  u32 NextCode() const { return nextCode_; }

 private:
  struct Node {
    u16 byte;
    u16 firstChild;
    u16 nextSibling;
  };
  Node nodes_[kCodes] = {};
  u32 nextCode_ = 0;
};

// Compresses count bytes; codes are packed least significant bit first (GIF)
// or most significant first. 0 done, 1 stopped through the job, 2 no input
// or memory short.
int LLzwEncode(const LLzwParams* params, LJobContext* job, LLzwOutput* output, const u8* input, u64 count,
               bool lsbFirst);
