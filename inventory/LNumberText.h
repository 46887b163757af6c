#pragma once

#include "foundation/LProfileNumberFormat.h"
#include "foundation/LTypes.h"

// Checking and normalising numbers typed by a user, and the small integer
// readers of stored texts.

// Trims blanks, keeps a leading '-', drops a leading '+', and accepts only
// digits with '.', ',', the business's decimal or thousands character as
// separators, of which at most two kinds may appear: a grouping mark (which
// may repeat) and one decimal mark. On success every grouping mark is
// removed and the decimal mark becomes the business's decimal character; the
// text (260 bytes) is rewritten in place. An empty text, or "-", passes.
[[nodiscard]] bool ValidateNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// The same for an amount: a currency symbol in front of the number (after an
// optional sign) or after it is kept where it stands.
[[nodiscard]] bool ValidateMoneyText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// What a number typed by a person, or read from a file or a peer, is to this
// business. Every road that writes an amount or a quantity reads it through
// one of the readers below, so "12,50" in a business with a decimal point,
// "abc", "1O.00", "12.5.3", "0x10", "nan", "inf" or "1e300" never becomes
// another number, and nothing is stored that the records cannot hold exactly.
//
// A text is read in the business's own format: its decimal mark, its
// thousands mark between groups of three (either mark may be several bytes
// long, as U+202F is), '.' or ',' in the place the business's marks would
// stand (ValidateNumberText). A quantity that is no such number but a plain
// one ("2.5": digits with one '.' and no grouping) is read with '.' as the
// decimal mark, whatever the business's marks, as the quantity boxes have
// always taken plain numbers: in a business that writes "1.234,5", "2.5" is
// two and a half, not 25 and not refused, while "1.234" is a thousand and
// more. A leading group of zeros is never a thousands grouping: "0.500" is a
// half wherever it is read, never five hundred, and "0,500" where ',' only
// groups thousands is refused. An amount is read in the business's format
// only ("12.50" is no amount where "." groups thousands). So whatever a
// dialog or page shows (FormatQuantity, FormatMoney, LLocaleFormatFloatToText
// of any business) reads back as the number shown.
enum class LEnteredNumber : u8 {
  kValid,
  kNotANumber,  // not a number written as this business (or the file) writes numbers
  kTooLarge,    // an amount of 10^13 scaled units or more in size, a quantity of 10^13 or more
};

// An amount as typed: the business's money text (ValidateMoneyText, then
// ParseMoney); *value with its digits. An empty text (or a sign alone) is 0.
[[nodiscard]] LEnteredNumber ReadEnteredAmount(const LProfileNumberFormat* pProfile, const char* text, i64* value,
                                               u64* digits);
// A quantity as typed: the business's number (ValidateNumberText), else a
// plain number. An empty text (or a sign alone) is 0.
[[nodiscard]] LEnteredNumber ReadEnteredQuantity(const LProfileNumberFormat* pProfile, const char* text, double* value);
// The same quantity as a plain text, as files write numbers: digits
// with at most one '.', a leading '-' when negative ("1.234,5" in a business
// writing so gives "1234.5"; "0" for an empty text). plain holds "0" when the
// text is refused.
[[nodiscard]] LEnteredNumber ReadEnteredQuantityText(const LProfileNumberFormat* pProfile, const char* text,
                                                     char plain[kLTextSize]);

// A quantity typed for a stock row, a movement or an order line: read as
// ReadEnteredQuantity reads it and rounded there, once, to the business's
// quantity decimals (halves away from zero on the digits as typed:
// FitStoredQuantityText), the decimals a stock row keeps.
// A non-zero quantity that rounds to 0 is no quantity the record could keep.
enum class LQuantityReading : u8 {
  kValid,
  kNotANumber,
  kTooLarge,
  kRoundsToZero,
};
[[nodiscard]] LQuantityReading ReadQuantityAsStored(const LProfileNumberFormat* pProfile, const char* text,
                                                    double* value);
// The dialogs' words for a number they cannot take.
inline constexpr char kWrongNumberFormat[] = "Wrong number format!";
inline constexpr char kEnteredValueTooSmall[] = "The entered value \"%s\" is too small.";
inline constexpr char kEnteredValueInvalid[] = "The entered value \"%s\" is not valid.";

// A quantity typed into a dialog's box (a sale, receipt, return, order line,
// stock row or part of a bill): ReadQuantityAsStored, and on a refusal the
// dialog's message in message: "Wrong number format!" for a text that is no
// quantity (or none a record holds), kEnteredValueTooSmall for one that
// rounds to nothing.
[[nodiscard]] bool ReadDialogQuantity(const LProfileNumberFormat* pProfile, const char* text, double* quantity,
                                      char message[kLTextSize]);
// A typed quantity shown again, as a box carries it on or a dialog opens on
// it: rounded as ReadQuantityAsStored rounds it ("1.005" is 1.01 at two
// decimals) and written as the business writes numbers; one it refuses (no
// quantity, or one that rounds to nothing) as it stands, for the check that
// reads it next to refuse rather than to take the 0 it would have shown.
void ShowQuantityAsStored(const LProfileNumberFormat* pProfile, const char* typed, char out[kLTextSize]);
// An amount typed into a dialog's box: ReadEnteredAmount, brought to the
// currency digits (halves upward) into *minorUnits; kEnteredValueInvalid
// for a text that is no amount or one a record cannot hold.
[[nodiscard]] bool ReadDialogAmount(const LProfileNumberFormat* pProfile, const char* text, i64* minorUnits,
                                    char message[kLTextSize]);

// A number of a file or a peer's request, written with '.' and no grouping
// (IsNumericText), read whatever the locale; the same size limit as a
// quantity.
[[nodiscard]] LEnteredNumber ReadPlainNumber(const char* text, double* value);
// An amount already read (imports that take a double): finite and below 10^13
// scaled units in size at the given digits.
[[nodiscard]] bool AmountFitsRecords(i64 value);

// A plain number text: leading blanks, an optional '-' or '+', then digits
// with at most one '.' and nothing else. Null, "" and a sign alone are not.
[[nodiscard]] bool IsNumericText(const char* text);

// Drops the business's thousands character, keeps the first '.' or decimal
// character as it is, and fails on any other character that is not a digit
// (a sign or a second decimal mark included). Rewrites text in place.
[[nodiscard]] bool NormalizeNumberText(const LProfileNumberFormat* pProfile, char text[kLTextSize]);

// Leading blanks skipped, one sign, then every digit to the end of the text
// (other characters skipped); saturates at the 64-bit range. Null or "" is 0.
[[nodiscard]] i64 ParseIntegerText(const char* text);

// An order line's tax field: an empty text or a text with '/' is a custom
// rate (the number before the '/', 0 when empty) and gives -1 with the rate
// in *pCustomRate; any other text gives its decimal value, the tax choice.
[[nodiscard]] i32 ParseTaxRateField(const char* text, double* pCustomRate);
