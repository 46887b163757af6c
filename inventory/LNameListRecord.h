#pragma once

// The records of the name lists `SalesPerson`, `ShipBy` and `UnitMeasure`:
// the key is the entry itself and nothing else is needed. A unit of measure
// added from the browser's item form also keeps the entry in this field.
inline constexpr char kNameListEntry[] = "Name";
