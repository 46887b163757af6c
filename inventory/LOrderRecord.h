#pragma once

#include "foundation/LTypes.h"

// The record of the order tables, shared by recorded orders (`Orders`),
// drafts (`OrdersDrafts`) and recurring templates (`OrdersRecurring`): its
// field names and the names of its numbered line and tax fields. The typed
// views, numbering rules and look-ups are in purchasing/POrderRecord.h; the
// data upgrade below purchasing names the same fields from here.
//
// Amounts are 64-bit counts at the scale of the order's unit values;
// quantities are stored in the invariant "%.6lf" form; dates as
// "%.4d-%.2d-%.2d". Lines are numbered 1..ItemCount; fields of lines beyond
// ItemCount may remain from earlier saves and are ignored.

inline constexpr char kOrderSupplier[] = "Supplier";
inline constexpr char kOrderShipBy[] = "ShipBy";
inline constexpr char kOrderDate[] = "Date";
inline constexpr char kOrderReceiptDate[] = "Receipt Date";
inline constexpr char kOrderTaxRate[] = "TaxRate";
inline constexpr char kOrderAddress[] = "Address";
inline constexpr char kOrderLocation[] = "Location";
inline constexpr char kOrderShippingAddress[] = "ShippingAddress";
inline constexpr char kOrderTrackingRef[] = "TrackingRef";
inline constexpr char kOrderNotes[] = "Notes";
inline constexpr char kOrderNotesInternal[] = "NotesIternal";
inline constexpr char kOrderType[] = "OrderType";
inline constexpr char kOrderSameAsBillTo[] = "SameAsBillTo";
inline constexpr char kOrderIsTaxInclusive[] = "IsTaxInclusive";
inline constexpr char kOrderIsDraft[] = "IsDraft";
inline constexpr char kOrderItemCount[] = "ItemCount";
inline constexpr char kOrderTaxAmountCount[] = "TaxAmountCount";
inline constexpr char kOrderTotal[] = "Total";
inline constexpr char kOrderStockReceived[] = "StockReceived";
inline constexpr char kOrderStockPartial[] = "StockPartial";
inline constexpr char kOrderRecurStart[] = "RecurStart";
inline constexpr char kOrderRecurInterval[] = "RecurInterval";
inline constexpr char kOrderRecurLast[] = "RecurLast";
inline constexpr char kOrderRecurAction[] = "RecurAction";
inline constexpr char kOrderRecurReplaceText[] = "RecurReplaceText";
inline constexpr char kOrderRecurUpdatePrices[] = "RecurUpdatePrices";
// The number shown on the preview of the order settings.
inline constexpr char kOrderDraftTransactionId[] = "DraftTransactionID";

// Suffixes of the per-line fields "Item%d<suffix>".
inline constexpr char kLineId[] = "ID";
// The code typed for a line that no item has yet (its ID is then not
// written): kept apart from ID, which only ever holds an item's key, so a
// code that happens to equal another item's key never links to that item.
inline constexpr char kLineCode[] = "Code";
inline constexpr char kLineDescription[] = "Description";
inline constexpr char kLineQty[] = "Qty";
inline constexpr char kLineQtyRecd[] = "QtyRecd";
inline constexpr char kLineUnitValue[] = "UnitValue";
inline constexpr char kLineUnitValueDigits[] = "UnitValueDigits";
inline constexpr char kLineMeasure[] = "Measure";
inline constexpr char kLineTaxName[] = "TaxName";
inline constexpr char kLineTaxRate[] = "TaxRate";

// Longest field name built here ("Item%d" + suffix, "TaxAmountName%d").
inline constexpr u64 kOrderFieldNameSize = 64;

// "Item%d%s" of the 1-based line and the suffix.
void OrderLineField(char out[kOrderFieldNameSize], i32 line, const char* suffix);
// "TaxAmount%d" and "TaxAmountName%d" of the 1-based tax group.
void OrderTaxAmountField(char out[kOrderFieldNameSize], i32 group);
void OrderTaxAmountNameField(char out[kOrderFieldNameSize], i32 group);
