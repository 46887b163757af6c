#pragma once

#include <mutex>

class LWindow;
class QWidget;

// What a post from any thread may read of a window: its current content
// view and the window object, both cleared (under the lock) when the window
// is destroyed or deleted. A post carries the view it was made for and is
// dropped on arrival when the target's view is no longer that view.
struct LWindowPostTarget {
  std::mutex lock;
  QWidget* pView = nullptr;
  LWindow* pWindow = nullptr;
};

// Tells the destroy observers that the window of view is being destroyed.
void LNotifyWindowDestroyObservers(QWidget* view);

// A placement restored before the window built its content (frame windows
// make their status bar in OnCreate): once the content is there, the view is
// given the restored height again with the status bar's band on top, as the
// saved height leaves the band out. Nothing when the window was sized
// otherwise in between, or when no placement waits.
void LKeepRestoredHeight(LWindow* window);
