/*
 * Adds, subtracts and multiplies 64-bit amounts, turning every overflow into a flag that no method
 * clears. Products are computed as doubles and checked for range before they join the integer sum.
 */
#include "inventory/LAmountSum.h"

#include <cmath>

#include "inventory/LMoneyFormat.h"

namespace {

// 2^63: the first magnitude a 64-bit amount does not hold.
constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

bool MultiplyAmount(i64 amount, double quantity, i64* product) {
  *product = 0;
  // Halves round upwards: 5 x 0.5 = 2.5 gives 3, while -5 x 0.5 = -2.5 gives -2.
  const double exact = std::floor(static_cast<double>(amount) * quantity + 0.5);
  // Converting a double outside the 64-bit range is undefined, so it is refused first; -2^63
  // itself still fits.
  if (!std::isfinite(exact) || exact >= kTwoTo63 || exact < -kTwoTo63) return false;
  *product = static_cast<i64>(exact);
  return true;
}

void LAmountSum::Add(i64 amount) {
  if (bTooLarge_) return;
  if (__builtin_add_overflow(value_, amount, &value_)) bTooLarge_ = true;
}

void LAmountSum::Add(const LAmountSum& other) {
  // With the flag set first, the Add below returns without using the other sum's meaningless
  // value.
  if (other.bTooLarge_) bTooLarge_ = true;
  Add(other.value_);
}

void LAmountSum::Subtract(const LAmountSum& other) {
  if (other.bTooLarge_) bTooLarge_ = true;
  if (bTooLarge_) return;
  if (__builtin_sub_overflow(value_, other.value_, &value_)) bTooLarge_ = true;
}

void LAmountSum::AddProduct(i64 amount, double quantity) {
  i64 product = 0;
  if (!MultiplyAmount(amount, quantity, &product)) {
    bTooLarge_ = true;
    return;
  }
  Add(product);
}

LAmountSum LAmountSum::Rescaled(i32 fromDigits, i32 toDigits) const {
  if (bTooLarge_) return *this;
  LAmountSum rescaled(RescaleAmount(value_, fromDigits, toDigits));
  // RescaleAmount stops at the ends of the 64-bit range.
  if (rescaled.value_ == INT64_MAX || rescaled.value_ == INT64_MIN) rescaled.bTooLarge_ = true;
  return rescaled;
}
