#pragma once

#include <atomic>

// Set while the library has hidden the mouse cursor (a blank override cursor
// pushed by the window layer).
extern std::atomic<bool> gbCursorHiddenByLibrary;

// Shows the cursor again when the library had hidden it, then makes the
// arrow the current cursor. Main thread only.
void LSetArrowCursor();

// An entry of a list whose entries restore the arrow cursor when destroyed
// (the task entries of the explorer bar derive from it).
struct LCursorNode {
  LCursorNode* pNext = nullptr;
  virtual ~LCursorNode() { LSetArrowCursor(); }
};

// Deletes every entry of the list (one arrow restore per entry); the head
// becomes null.
void FreeCursorNodeList(LCursorNode** head);
