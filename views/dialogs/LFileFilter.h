#pragma once

#include <cstddef>
#include <string_view>

// A file-type filter: a sequence of pairs, a group name and its pattern list
// ("*.jpeg;*.jpg"), every item ended by a zero byte and the whole by an empty
// item ("PDF File\0*.pdf\0", whose last zero is the literal's own). The
// pattern "*.*" stands for all files. A filter is made from a string literal
// or a constant array and keeps the array's whole size, so that reading it
// never runs past its end; one in any other form ("Images|*.jpg") does not
// compile.
class LFileFilter {
 public:
  // No filter: a panel offers every file.
  constexpr LFileFilter() = default;
  constexpr LFileFilter(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <std::size_t N>
  consteval LFileFilter(const char (&filter)[N]) : text(filter, N) {  // NOLINT(google-explicit-constructor)
    if (!IsWellFormed(text)) FilterIsNotPairsOfZeroEndedItemsEndedByAnEmptyOne();
  }

  // The filter with its ending empty item; empty for no filter.
  [[nodiscard]] constexpr std::string_view Text() const { return text; }

  // True when text holds pairs of non-empty zero-ended items up to an empty
  // one, all inside text.
  [[nodiscard]] static constexpr bool IsWellFormed(std::string_view text) {
    // Indexed, not searched: a search compares pointers, which a compiler
    // may not do while compiling when the array is a function's own.
    size_t itemStart = 0;
    size_t items = 0;  // the non-empty items so far
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\0') continue;
      // An empty item ends the filter where a name would start, and is a
      // missing pattern list after a name.
      if (i == itemStart) return items % 2 == 0;
      ++items;
      itemStart = i + 1;
    }
    return false;
  }

 private:
  // Not constexpr: called while a malformed filter is compiled, it stops the
  // build there.
  static void FilterIsNotPairsOfZeroEndedItemsEndedByAnEmptyOne() {}

  std::string_view text;
};
