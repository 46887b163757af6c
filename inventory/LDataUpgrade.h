#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Brings a business's data folder from an older layout version (the
// `DatabaseVersion` of its Options record, missing = 0) to the current one,
// one step at a time, then reloads the business's options:
//
//   0 -> 1  one item record per item (older folders kept one per item and location)
//   1 -> 2  locations, suppliers and categories get numbered keys; items and
//           orders refer to them, and order lines to items, by key
//   2 -> 3  web accounts name their businesses by number (once per installation)
//   3 -> 4  unit measures move from the user's settings into `UnitMeasure`
//
// A step writes every new record before it deletes an old one and notes its
// progress as it goes, so a step that is interrupted runs again from where
// it can without losing or doubling records; the new version is saved as the
// step's last action. A folder at the current version or above is only
// re-read. Nothing is reported: a record that cannot be read or written is
// passed over.
void UpgradeDatabase(LProfile* pProfile);

// The step from version 1 to 2 for one orders table: `Location` and
// `Supplier` names become keys, each line's `Item%dCode` gives `Item%dID`.
void RewriteOrderReferences(const LProfile* pProfile, const char* ordersTablePath);
