#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The list of recurring templates: one row per template with its supplier,
// total, interval and dates; templates are deleted by key (the orders they
// generated stay).

enum LRecurringListColumn : i32 {
  kRecurListRef,
  kRecurListSupplier,
  kRecurListAmount,
  kRecurListInterval,
  kRecurListFirst,
  kRecurListLastRecorded,
  kRecurListColumnCount,
};

struct LRecurringListRow {
  char columns[kRecurListColumnCount][kLTextSize] = {};
};

inline constexpr char kRecurringDeleteTitle[] = "Delete Items";
inline constexpr char kRecurringDeleteQuestion[] = "Are you sure you want to delete the selected orders(s)?";

// The rows in table order. Each template's totals are recomputed with the
// current tax settings first and saved when they changed. The amount is the
// total at the digits of line 1 (the currency's for a template without lines)
// with the currency symbol and a trailing blank; an interval outside 0-7 shows "?".
void ListRecurringTemplates(const LProfile* pProfile, std::vector<LRecurringListRow>* rows);

// Removes the templates of the keys; returns the number removed.
i32 DeleteRecurringTemplates(const LProfile* pProfile, const char* const* keys, i32 count);
