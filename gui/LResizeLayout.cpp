/*
 * Snapshots a control's rectangle through the window as it is added; with a null window the node
 * keeps zeros.
 */
#include "gui/LResizeLayout.h"

#include "gui/LWindow.h"

void LResizeLayout::AddControl(i32 id, i32 horizontalMode, i32 verticalMode) {
  Node node;
  node.id = id;
  node.horizontalMode = horizontalMode;
  node.verticalMode = verticalMode;
  if (pWindow) (void)pWindow->GetItemRect(id, &node.x, &node.y, &node.w, &node.h);
  listNodes.insert(listNodes.begin(), node);
}
