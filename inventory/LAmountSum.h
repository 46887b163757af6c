#pragma once

#include "foundation/LTypes.h"

// Sums and products of money amounts that notice when they pass what a
// 64-bit amount holds. A sum of large stock values or order lines must not
// wrap round to a negative number, nor stop at the largest value as if that
// were the sum: it is known to be too large, and whoever shows it says so.

// floor(amount x quantity + 0.5) in *product (the amount's digits); false,
// with *product 0, when the result is not a 64-bit amount or not a number.
[[nodiscard]] bool MultiplyAmount(i64 amount, double quantity, i64* product);

// A running sum of amounts of one scale. Once too large it stays too large,
// and its value means nothing.
class LAmountSum {
 public:
  LAmountSum() = default;
  explicit LAmountSum(i64 value) : value_(value) {}

  void Add(i64 amount);
  void Add(const LAmountSum& other);
  void Subtract(const LAmountSum& other);
  // Adds floor(amount x quantity + 0.5).
  void AddProduct(i64 amount, double quantity);
  // Becomes too large (a part of the sum could not be computed).
  void SetTooLarge() { bTooLarge_ = true; }

  // The sum of amounts at fromDigits brought to toDigits (RescaleAmount),
  // too large when it no longer fits.
  [[nodiscard]] LAmountSum Rescaled(i32 fromDigits, i32 toDigits) const;

  [[nodiscard]] bool IsTooLarge() const { return bTooLarge_; }
  // The sum; only meaningful while it is not too large.
  [[nodiscard]] i64 Value() const { return value_; }

 private:
  i64 value_ = 0;
  bool bTooLarge_ = false;
};
