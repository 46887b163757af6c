#pragma once

#include "foundation/LList.h"
#include "gui/LMouseHandler.h"

struct BubbleTip;

// A mouse handler for windows with hot rectangles: a click inside one posts
// its click command to the window; the pointer moving onto one shows the
// pointing hand and posts its hover command once; leaving every hot spot
// brings the arrow back and hides the window's hot-spot balloon (keeping its
// anchor). Rectangles are device pixels of the handler's view; the first hot
// spot in the list that contains a point is the one hit.
class LHotSpotMouseHandler : public LMouseHandler {
 public:
  struct HotSpot {
    HotSpot* next = nullptr;
    i32 id = 0;
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
    i32 clickCommand = 0;
    i32 hoverCommand = 0;
  };

  LHotSpotMouseHandler() = default;
  ~LHotSpotMouseHandler() override;

  // Appends a hot spot (commands of 0 send nothing).
  void AddHotSpot(i32 id, i32 x, i32 y, i32 width, i32 height, i32 clickCommand, i32 hoverCommand);
  void ClearHotSpots();

  void OnLButtonDown(i32 x, i32 y) override;
  void OnMouseMove(i32 x, i32 y) override;

  // The window that receives the commands.
  LWindow* pCommandWindow = nullptr;
  // The balloon of the window's hot spots (not owned; may be null).
  BubbleTip* pBubbleTip = nullptr;
  bool IsHovering() const { return bHovering; }
  i32 CurrentHotSpot() const { return iCurrentId; }

 private:
  // The point in pixels of the handler's view: a window-wide monitor hands
  // screen pixels, which are brought back into the view here.
  void ViewPoint(i32* x, i32* y) const;
  const HotSpot* HitTest(i32 x, i32 y) const;

  HotSpot* pFirst = nullptr;
  bool bHovering = false;
  i32 iCurrentId = 0;
};
