#pragma once

#include <cstring>

#include "foundation/LTypes.h"

// The answer of an engine operation that a person asked for (a sale, a
// receipt, saving an item or an order ...): either it was done, or it was
// refused and nothing was changed.
//
// A refusal carries the message the person sees, exactly as the screen shows
// it, and the field it belongs to, so that a browser page can put it beside
// its form control and a desktop dialog beside its control. The field is a
// short name that the operation's header lists (for example "quantity",
// "customer", "location"); an empty field means the form as a whole. iRow
// names the row of a list field (0-based), -1 for none.
//
// Operations take an `LRefusal*` and return false when they refuse; callers
// never decide a business rule themselves, they only show the refusal.
struct LRefusal {
  char szMessage[kLTextSize] = {};
  char szField[64] = {};
  i32 iRow = -1;

  void Set(const char* message, const char* field = "", i32 row = -1) {
    CopyBounded(szMessage, sizeof szMessage, message);
    CopyBounded(szField, sizeof szField, field);
    iRow = row;
  }

  [[nodiscard]] bool IsRefused() const { return szMessage[0] != 0; }
  [[nodiscard]] bool IsField(const char* field) const { return std::strcmp(szField, field) == 0; }

 private:
  static void CopyBounded(char* out, u64 size, const char* text) {
    if (text == nullptr) text = "";
    const u64 length = std::strlen(text);
    const u64 copied = length < size ? length : size - 1;
    std::memcpy(out, text, copied);
    out[copied] = 0;
  }
};
