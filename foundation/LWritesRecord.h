#pragma once

// Marks a declaration that changes a record, in memory or in its table: a
// function, or a class whose whole job is changing records (a typed record's
// setters). It expands to nothing.
//
// Only the engine changes records; the browser pages and the desktop windows
// ask an engine operation instead. The layering check (scripts/check_layering.py)
// collects the marked names from the headers and refuses any call of them from
// a page or a window, and refuses there the include of a header whose every
// changing (non-const) function is marked: such a header is of no use but to
// write records.
#define LWRITES_RECORD
