/*
 * Compresses bytes with LZW in one pass. The main loop holds the longest string the dictionary
 * knows as a code in prefix; when the next byte breaks the match, that code goes to the bit packer
 * and the longer string becomes a new entry. The packer must be flushed before its buffer is
 * taken. The output is filled in on success alone, so a stop or failure leaves it untouched.
 */
#include "imaging/codecs/LLzwEncoder.h"

#include <cstring>
#include <new>

#include "foundation/LJobContext.h"

namespace {

// Packs codes into bytes in either bit order, growing its buffer as needed.
class BitPacker {
 public:
  BitPacker(bool lsbFirst) : lsbFirst_(lsbFirst) {}

  bool Put(u32 code, u32 width) {
    // Fewer than 8 bits wait between calls, so a code of up to 12 bits completes at most two
    // bytes; 4 leave room.
    if (size_ + 4 > capacity_ && !Grow()) return false;
    if (lsbFirst_) {
      bits_ |= static_cast<u64>(code) << count_;
      count_ += width;
      while (count_ >= 8) {
        data_[size_++] = static_cast<u8>(bits_);
        bits_ >>= 8;
        count_ -= 8;
      }
      return true;
    }
    bits_ = (bits_ << width) | code;
    count_ += width;
    while (count_ >= 8) {
      data_[size_++] = static_cast<u8>(bits_ >> (count_ - 8));
      count_ -= 8;
    }
    bits_ &= (u64{1} << count_) - 1;
    return true;
  }

  // The partial last byte: its bits low (least significant first) or high.
  bool Flush() {
    if (count_ == 0) return true;
    if (size_ + 1 > capacity_ && !Grow()) return false;
    // Three waiting bits 101 become 0x05 or 0xA0.
    data_[size_++] = static_cast<u8>(lsbFirst_ ? bits_ : bits_ << (8 - count_));
    count_ = 0;
    bits_ = 0;
    return true;
  }

  std::unique_ptr<u8[]> Take() { return std::move(data_); }
  u64 Size() const { return size_; }

 private:
  bool Grow() {
    const u64 capacity = capacity_ < 8192 ? 8192 : capacity_ * 2;
    std::unique_ptr<u8[]> bigger(new (std::nothrow) u8[capacity]);
    if (!bigger) return false;
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
    return true;
  }

  bool lsbFirst_;
  std::unique_ptr<u8[]> data_;
  u64 size_ = 0;
  u64 capacity_ = 0;
  u64 bits_ = 0;
  u32 count_ = 0;
};

}  // namespace

void LLzwDictionary::Reset(u32 firstFree) {
  std::memset(nodes_, 0, sizeof nodes_);
  nextCode_ = firstFree;
}

bool LLzwDictionary::FindOrAdd(u16* code, u32 prefix, u8 byte) {
  u16 child = nodes_[prefix].firstChild;
  u16 last = 0;
  // 0 can end a list because added codes start above the end code.
  while (child != 0) {
    if (nodes_[child].byte == byte) {
      *code = child;
      return true;
    }
    last = child;
    child = nodes_[child].nextSibling;
  }
  const u16 added = static_cast<u16>(nextCode_++);
  nodes_[added] = {byte, 0, 0};
  if (last == 0) {
    nodes_[prefix].firstChild = added;
  } else {
    nodes_[last].nextSibling = added;
  }
  *code = added;
  return false;
}

int LLzwEncode(const LLzwParams* params, LJobContext* job, LLzwOutput* output, const u8* input, u64 count,
               bool lsbFirst) {
  if (input == nullptr || count == 0) return 2;
  std::unique_ptr<LLzwDictionary> dictionary(new (std::nothrow) LLzwDictionary);
  if (!dictionary) return 2;
  BitPacker packer(lsbFirst);
  u32 width = params->initialWidth;
  if (!packer.Put(params->clearCode, width)) return 2;
  dictionary->Reset(params->endCode + 1);
  u32 prefix = input[0];
  for (u64 i = 1; i < count; ++i) {
    // Asked every few thousand bytes: often enough to stop at once, rarely enough to cost nothing.
    if ((i & 4095) == 0) {
      if (job->IsStopRequested()) return 1;
      job->SetProgress(static_cast<double>(i) / count);
    }
    u16 code = 0;
    if (dictionary->FindOrAdd(&code, prefix, input[i])) {
      prefix = code;
      continue;
    }
    if (!packer.Put(prefix, width)) return 2;
    const i64 next = static_cast<i64>(dictionary->NextCode()) + params->earlyChange;
    if (next == LLzwDictionary::kCodes - 1) {
      // The clear code still goes out at the old width; the narrower one starts with the code
      // after it.
      if (!packer.Put(params->clearCode, width)) return 2;
      dictionary->Reset(params->endCode + 1);
      width = params->initialWidth;
    } else if (next > (i64{1} << width)) {
      // With 9-bit codes and no early change, this happens once code 512 is added, not 511: a
      // decoder builds its entries one code later.
      ++width;
    }
    // The unmatched byte opens the next string. With 8-bit data, 7 7 7 sends 7, adds 7 7 as 258,
    // then sends 258 after the loop.
    prefix = input[i];
  }
  if (!packer.Put(prefix, width) || !packer.Put(params->endCode, width) || !packer.Flush()) return 2;
  output->size = packer.Size();
  output->data = packer.Take();
  return 0;
}
