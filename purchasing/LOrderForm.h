#pragma once

#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;
struct LRefusal;

// What the purchase order dialog (or the browser's order page) holds, and the
// rules that check it and write it into an order record. No window is
// involved: the dialog fills an LOrderForm from its controls, and shows a
// refusal as a tip at the control it names.

// The actions of the order dialog's OK button.
enum class LOrderAction : i32 {
  kRecordAndPrint = 0,
  kRecordAndEmail = 1,
  kRecordAndFax = 2,
  kSaveAsDraft = 3,
  kSaveAsRecurring = 4,
  kRecordAndPreview = 5,
};

// The fields a refusal names (LRefusal::szField; a line refusal's row is
// the line, from 0), and the order dialog's controls they are shown at.
inline constexpr char kOrderFieldSupplier[] = "supplier";
inline constexpr char kOrderFieldLines[] = "lines";
inline constexpr char kOrderFieldIssueDate[] = "issueDate";
inline constexpr char kOrderFieldReceiptDate[] = "receiptDate";
inline constexpr i32 kOrderControlSupplier = 108;
inline constexpr i32 kOrderControlLines = 143;
inline constexpr i32 kOrderControlIssueDate = 213;
inline constexpr i32 kOrderControlReceiptDate = 214;

inline constexpr char kOrderRecordHeading[] = "Record order";
inline constexpr char kOrderRecordReceivedQuestion[] =
    "Stock has been received for this order, would you like to record it anyway?";
inline constexpr char kOrderInvalidDate[] = "Please enter a valid date.";
inline constexpr char kOrderReceiptBeforeIssue[] = "The receipt date must be after the issue date.";
inline constexpr char kOrderSupplierMissing[] = "Please enter the supplier name.";
inline constexpr char kOrderNoLines[] = "Please add items to the order.";
inline constexpr char kOrderNegativeQuantity[] = "Quantity cannot be negative.";
// A line's quantity or unit value that is no number of the business, or one
// the order's record cannot hold; "%s" is the text as typed.
inline constexpr char kOrderQuantityInvalid[] = "The entered value \"%s\" is not valid number.";
inline constexpr char kOrderValueInvalid[] = "The entered value \"%s\" is not valid.";
inline constexpr char kOrderValueTooLarge[] = "The entered value \"%s\" is too large.";
// A quantity the stock rows would receive as 0 (finer than the business's quantity decimals).
inline constexpr char kOrderQuantityTooSmall[] = "The entered value \"%s\" is too small.";
inline constexpr char kOrderUnitValueNegative[] = "The value must be positive.";
// A line whose quantity times unit value, or an order whose sum of lines or
// taxes, is more than an amount of the order holds.
inline constexpr char kOrderLineTotalTooLarge[] = "The line total is too large to be stored.";
inline constexpr char kOrderTotalTooLarge[] = "The order total is too large to be stored.";
inline constexpr char kOrderBlankItemCode[] = "Item code cannot be blank.";
inline constexpr char kOrderBlank[] = "Purchase order cannot be blank. Please add at least one item to this order.";

// The browser's order page words some refusals its own way and checks the
// supplier and the lines before the dates; everything else is the same.
inline constexpr char kWebOrderSupplierMissing[] =
    "Please enter a supplier.  If no suppliers are listed, you can add suppliers from the desktop version.";
inline constexpr char kWebOrderNoLines[] = "The item must have location/quantity values.";
inline constexpr char kWebOrderBlankItemCode[] = "Each item must have an item code.";

// Who fills the form: the desktop order window or the browser's order page.
enum class LOrderFormSource : u8 { kOrderWindow, kBrowser };

// What writing the form does to the supplier's `LastMethod` (its preferred
// way of sending orders): the order window records the method of every
// recording action; the browser page, which has no such choice, leaves an
// existing supplier untouched and gives one it creates kSupplierMethodPreview.
enum class LSupplierMethodRule : u8 { kEveryRecording, kNewSupplierOnly };
inline constexpr i32 kSupplierMethodPreview = 3;

// One row of the order's line list, as texts in the business's formats.
struct LOrderFormLine {
  char szQuantity[kLTextSize] = {};
  char szItemCode[kLTextSize] = {};
  char szDescription[kLTextSize] = {};
  char szTaxName[kLTextSize] = {};  // "Default", "None" or a tax name
  char szUnitValue[kLTextSize] = {};
  char szMeasure[kLTextSize] = {};
  bool bHasKeptRate = false;  // the rate the line was saved with, shown with old rates
  double dKeptRate = 0;
};

struct LOrderForm {
  char szKey[kLTextSize] = {};  // the order being edited, or the draft reserved for a new one
  bool bNewOrder = false;       // opened without a key (the key is the reserved draft)
  LOrderAction action = LOrderAction::kRecordAndPrint;
  LOrderFormSource source = LOrderFormSource::kOrderWindow;  // whose words and check order refusals follow
  LSupplierMethodRule supplierMethod = LSupplierMethodRule::kEveryRecording;
  bool bPurchase = true;   // a purchase order (OrderType 1), else a sales order (0)
  bool bOldRates = false;  // shown with the rates it was saved with
  char szSupplier[kLTextSize] = {};
  char szIssueDate[kLTextSize] = {};    // "%.4d-%.2d-%.2d"
  char szReceiptDate[kLTextSize] = {};  // "%.4d-%.2d-%.2d"
  i32 iOrderTax = 0;                    // 0 Default, 1 Exempt
  LStringLong strBillTo;
  LStringLong strShipTo;
  bool bSameAsBillTo = false;
  char szLocation[kLTextSize] = {};  // location name
  char szShipBy[kLTextSize] = {};
  char szTracking[kLTextSize] = {};
  std::vector<LOrderFormLine> lines;
  LStringLong strNotes;
  LStringLong strNotesInternal;
};

enum class LOrderCheck : u8 {
  kPassed,
  kAskRecordReceived,  // ask kOrderRecordReceivedQuestion; check again with the answer
  kRefused,            // refusal says what and where; nothing was written
};

// The checks before recording or saving as recurring, in order; the first
// failure ends them. Trailing lines with neither item code nor description
// are removed from the form first. Writes nothing. bRecordReceived is the
// answer to the received-stock question (asked only when the form's order has
// stock received). The form's source picks the words of the refusals.
[[nodiscard]] LOrderCheck ValidateOrderForm(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived,
                                            LRefusal* refusal);

// A line's numbers as recording reads them.
struct LOrderLineNumbers {
  double dQuantity = 0;  // rounded to the quantity decimals, as the line stores it
  i64 iUnitValue = 0;
  u64 uDigits = 0;  // of the unit value
  i64 iNet = 0;     // floor(quantity x unit value + 0.5) at those digits
};

// Reads the quantity and unit value texts of a line as recording does:
// false, with the refusal naming the line (row), for a quantity or unit value
// that is no number of the business or one the order's record cannot hold,
// a negative one, a quantity that rounds to nothing at the business's
// quantity decimals, or a line total no amount of an order holds. The live
// totals of a form count only the lines this reads.
[[nodiscard]] bool ReadOrderLineNumbers(const LProfile* pProfile, const char* quantityText, const char* unitValueText,
                                        i32 row, LOrderLineNumbers* out, LRefusal* refusal);

// The numbers of the form's lines alone, as ValidateOrderForm checks them: a
// quantity or unit value that is no number of the business, one the order's
// record cannot hold, a negative one, or a line total too large refuses
// (naming the line); then an order whose totals no amount holds
// (kOrderTotalTooLarge, on the lines without a row). The saves
// that take a form without its other checks (drafts, printing, the draft kept
// on Cancel) run it, so that no amount is stored cut or changed. Lines
// without code, description, quantity and value are passed over.
[[nodiscard]] bool CheckOrderFormNumbers(const LProfile* pProfile, const LOrderForm& form, LRefusal* refusal);

// What a line of tax "Default" (or none) stores as its tax name. A recorded
// order fixes the name of the tax that is the default as it is recorded; a
// draft, a template or an order saved only to be printed keeps the text
// "Default", so it follows a later change of the business's default tax
// (every reader takes "Default" as the default tax).
enum class LDefaultTaxName : u8 { kResolve, kKeep };

// Writes the form into the order record (the caller saves it): the supplier
// record (found ignoring case or created, named as typed), the ship-by entry,
// dates, addresses, location, lines, notes and flags, then the totals, and the
// preferred method of the `Order` record for the order window's recording
// actions (a form of the browser leaves it alone).
LWRITES_RECORD void WriteOrderForm(const LProfile* pProfile, const LOrderForm& form, LRecord* order,
                                   LDefaultTaxName defaultTax);

// Writes only the form's lines (quantity, description, tax, unit value,
// measure) and `ItemCount` into the record, linking no item and touching no
// other record: what the totals of a form being edited are computed from.
LWRITES_RECORD void WriteOrderFormLineValues(const LProfile* pProfile, const LOrderForm& form, LRecord* order);
