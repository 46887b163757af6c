#pragma once

#include "foundation/LFormatArgs.h"
#include "foundation/LTypes.h"

template <class C>
class LStringLongTemplate;

// The growable, zero-terminated byte string of the library.
//
// Contract: a null `data` reads as "" everywhere; after every completed
// operation on a string with data, data[length] is zero and length < capacity.
// Appends grow to max(needed + capacity, 260) bytes; exact copies (Assign,
// copy construction and assignment) allocate length + 1 bytes. No operation
// reports failure: memory is assumed to be available.
template <>
class LStringLongTemplate<char> {
 public:
  char* data = nullptr;
  u64 length = 0;
  u64 capacity = 0;

  LStringLongTemplate() = default;
  explicit LStringLongTemplate(const char* text) { Assign(text); }
  LStringLongTemplate(const LStringLongTemplate& other);
  LStringLongTemplate(LStringLongTemplate&& other) noexcept;
  LStringLongTemplate& operator=(const LStringLongTemplate& other) { return CopyFrom(other); }
  LStringLongTemplate& operator=(LStringLongTemplate&& other) noexcept;
  ~LStringLongTemplate();

  // The text, never null.
  const char* c_str() const { return data ? data : ""; }
  bool IsEmpty() const { return length == 0; }

  void Reserve(u64 size);
  u64 Append(const char* text);
  u64 Append(const char* text, u64 count);
  void AppendChar(char c);
  void AppendString(const LStringLongTemplate& other);
  LStringLongTemplate& Assign(const char* text);
  LStringLongTemplate& CopyFrom(const LStringLongTemplate& other);
  void ReplaceAll(const char* find, const char* replace);
  u64 AssignUntil(const char* text, char stop);
  void AssignUtf16(const u16* text);

  // Empties the text but keeps the buffer (length 0, data "" when allocated).
  void Clear();
  // Sets the length after the buffer was filled directly; terminates.
  void SetLength(u64 newLength);
  // Releases the buffer; the string becomes all-zero.
  void Free();
  // Hands the buffer to the caller, who frees it with free(); the string becomes all-zero.
  char* Detach();

  // Replaces the text by the formatted text (LFormatAppendV); capacity stays >= 260.
  template <class... A>
  void Format(const char* fmt, const A&... args) {
    const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
    FormatList(fmt, LFormatArgList{list, sizeof...(A)}, /*bAppend=*/false);
  }
  // Appends the formatted text after the current text.
  template <class... A>
  void AppendFormat(const char* fmt, const A&... args) {
    const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
    FormatList(fmt, LFormatArgList{list, sizeof...(A)}, /*bAppend=*/true);
  }
  void FormatList(const char* fmt, LFormatArgList args, bool bAppend);

 private:
  void GrowFor(u64 need);
};

using LStringLong = LStringLongTemplate<char>;

// An append cursor over one string. A put stores the byte at data[length],
// then, when length reaches capacity, reserves four times the capacity.
// Puts never terminate: whoever ends a run of puts writes data[length] = 0
// (Terminate). Use only on a string whose capacity exceeds its length.
class LStringAppender {
 public:
  explicit LStringAppender(LStringLong* target) : target_(target) {}

  LStringAppender& PutChar(char c) {
    target_->data[target_->length++] = c;
    if (target_->length >= target_->capacity) target_->Reserve(target_->capacity * 4);
    return *this;
  }
  LStringAppender& PutString(const char* s);
  LStringAppender& PutBytes(const char* s, u64 count);
  void Terminate() { target_->data[target_->length] = 0; }
  LStringLong* Target() const { return target_; }

 private:
  LStringLong* target_;
};
