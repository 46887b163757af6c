#pragma once

#include <type_traits>

#include "foundation/LTypes.h"

template <class C>
class LStringLongTemplate;

// One argument of the library's printf-style formatter, captured with its
// type so that a conversion never reads a value of another size (an int is
// never read as 64 bits). Integer conversions take any integer, enum, char,
// bool or pointer; %e/%f/%g take a double or long double; %s/%H/%U/%Q take a
// text (a null text writes nothing).
class LFormatArg {
 public:
  enum class Kind : u8 { None, Signed, Unsigned, Double, LongDouble, Text, Pointer };

  LFormatArg() : kind(Kind::None) { value.i = 0; }
  LFormatArg(const char* text) : kind(Kind::Text) { value.text = text; }
  LFormatArg(char* text) : kind(Kind::Text) { value.text = text; }
  LFormatArg(const LStringLongTemplate<char>& text);
  LFormatArg(std::nullptr_t) : kind(Kind::Text) { value.text = nullptr; }
  LFormatArg(float d) : kind(Kind::Double) { value.d = d; }
  LFormatArg(double d) : kind(Kind::Double) { value.d = d; }
  LFormatArg(long double d) : kind(Kind::LongDouble) { value.ld = d; }
  LFormatArg(bool b) : kind(Kind::Signed) { value.i = b ? 1 : 0; }
  template <class T>
  requires std::is_integral_v<T> LFormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      value.i = static_cast<i64>(v);
    } else {
      kind = Kind::Unsigned;
      value.u = static_cast<u64>(v);
    }
  }
  template <class T>
  requires std::is_enum_v<T> LFormatArg(T v) : LFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>) LFormatArg(T* p) : kind(Kind::Pointer) {
    value.p = reinterpret_cast<const void*>(p);
  }
  Kind kind;
  union {
    i64 i;
    u64 u;
    double d;
    long double ld;
    const char* text;
    const void* p;
  } value;
};

// The arguments of one formatting call, in order.
struct LFormatArgList {
  const LFormatArg* items = nullptr;
  u64 count = 0;
};
