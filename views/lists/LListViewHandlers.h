#pragma once

#include "foundation/LTypes.h"

class LCocoaListViewManager;
class QWidget;

// What a window derives to hear from the drop-down cells of its list: fill
// the pull-down that is opening (with AddItem), and the entry the user chose.
class LListViewDropDownHandler {
 public:
  LListViewDropDownHandler() = default;
  virtual ~LListViewDropDownHandler();

  virtual void Fill(i32 listId, i32 column, i32 row) {}
  virtual void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) {}
  virtual void Spare() {}

  // Adds an entry to the pull-down open now; nothing for an empty text or
  // when none is open.
  void AddItem(const char* text);
  // Refills the open pull-down from the remembered entries of a settings
  // group: "Count", then "Item 1" ... (empty ones skipped).
  void FillFromHistory(const char* group);

  LCocoaListViewManager* manager = nullptr;
};

// The handler of a list's cell controls: edits of editable cells, button
// clicks, and (as a drop-down handler) the pull-down and combo-box cells.
class LListViewExtColumnHandler : public LListViewDropDownHandler {
 public:
  virtual void EditEnded(i32 listId, i32 row, i32 column, const char* text, QWidget* windowView) {}
  virtual void ButtonClicked(i32 row, i32 column) {}
  virtual void EditBegan(i32 listId, i32 column, i32 row) {}
  // After an edit began, at every change, and when a cell's field takes the
  // focus.
  virtual void Text(i32 listId, i32 row, i32 column, const char* text) {}
};

// Told when a label edit of a list begins and ends.
class LListViewLabelEditHandler {
 public:
  virtual ~LListViewLabelEditHandler() = default;
  virtual void EditBegan(i32 listId) {}
  virtual void EditEnded(i32 listId, const char* text) {}
};

// Makes a list's rows draggable and hears the drag: where it began, moved
// (device pixels of the window) and ended (the row under the end point: 0
// above the rows, the row count below them).
class LListViewDragHandler {
 public:
  virtual ~LListViewDragHandler();
  virtual void EndedAtRow(i32 listId, i32 row) {}
  virtual void Began(i32 listId) {}
  virtual void EndedAtPoint(i32 listId, i32 x, i32 y) {}
  virtual void Moved(i32 listId, i32 x, i32 y) {}

  i32 listId = -1;
  LCocoaListViewManager* manager = nullptr;
};
