#pragma once

#include "foundation/LTypes.h"

// The creation flags of a list view, one byte each: 0 the headers sort when
// clicked; 3 cells can be edited where the column allows; 4 single
// selection; 5 the selection never becomes empty once a row is selected.
// Bytes 1, 2, 6 and 7 are carried for the callers and have no effect.
struct LListFlags {
  u8 bytes[8] = {};
};

// One column of a list; arrays end with an entry whose title is null. The
// width counts average character widths; alignment 0 left, 1 right,
// 2 centred, 4 natural; a stretch column shares the free width.
struct LVColDynamicGlobal {
  const char* title;
  i32 width;
  u64 alignment;
  bool stretch;
};

// A column with controls in its cells, by the position at which the table
// shows it (after the check-box column when there is one); arrays end at a
// negative column. Kinds: 1 button, 2 pull-down list, 3 combo box,
// 4 editable text.
struct LVExtCol {
  i32 column;
  i32 kind;
};

// A pull-down column, by its shown position; the flag is not read.
struct LVDropDownCol {
  i32 column;
  bool flag;
};

// Colours of the list operations: the high byte of each channel counts.
struct LRGBColor;
