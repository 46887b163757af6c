#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LWindow;

// The controls of a resizable window anchored for resizing: each with the
// rectangle it had when it was added (device pixels) and how it follows the
// window horizontally and vertically. Newest first.
class LResizeLayout {
 public:
  struct Node {
    i32 id = 0;
    i32 x = 0, y = 0, w = 0, h = 0;
    i32 horizontalMode = 0;
    i32 verticalMode = 0;
  };

  explicit LResizeLayout(LWindow* window) : pWindow(window) {}

  // Reads the control's current rectangle and puts the node first; a
  // missing control is recorded with an empty rectangle.
  void AddControl(i32 id, i32 horizontalMode, i32 verticalMode);
  const std::vector<Node>& Nodes() const { return listNodes; }

  LWindow* pWindow;

 private:
  std::vector<Node> listNodes;
};
