#pragma once

#include "foundation/LTypes.h"

class QColor;

// Rows a list shows straight from its caller's own store, for lists too long
// to copy into the list's row store. The caller keeps each row in a slot
// (a number it chooses, stable while the row lives); the list keeps only
// the order in which it shows the slots and reads a cell when it draws,
// sorts or searches it. The caller tells the list which slots to show and
// when one changes or goes (LCocoaListViewManager's source operations).
// In such a list a row's data word is its slot. Main thread only.
class LListRowSource {
 public:
  virtual ~LListRowSource() = default;

  // The cell's text (UTF-8, never null), by data column; it stays valid
  // until the slot changes.
  virtual const char* CellText(u32 slot, i32 column) const = 0;
  // The row's own text colour; false: the list's.
  virtual bool RowTextColour(u32 slot, QColor* colour) const { return false; }
  // A hint that the slot's cells will be read soon (a sort going through
  // every row): a source whose cells lie in blocks read one after the other
  // may start fetching them, stage 0 first, then 1, then 2, each a few rows
  // before the cells are read.
  virtual void WillRead(u32 slot, int stage) const {}
  // For a pass over many rows, at place `at` of `count`: tells WillRead of the
  // slots ahead, each stage at its distance (slotAt(place) gives a place's slot).
  template <class SlotAt>
  void ReadAhead(u64 at, u64 count, const SlotAt& slotAt) const {
    constexpr u64 kAhead[] = {24, 16, 8};
    for (int stage = 0; stage < 3; stage++) {
      if (at + kAhead[stage] < count) WillRead(slotAt(at + kAhead[stage]), stage);
    }
  }
};
