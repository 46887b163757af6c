#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/LEmbeddedWindow.h"
#include "gui/LMouseHandler.h"

// Control id of the main window's explorer bar.
inline constexpr i32 kLExplorerBarControlId = 101;

// One task record of an explorer bar's table; the table ends with a record
// whose text is null.
struct LExplorerBarTask {
  u32 topic = 0;  // 0-based topic index
  u32 command = 0;
  const char* text = nullptr;
  const char* secondText = nullptr;  // not used by the bar
};

struct LExplorerBarItem {
  std::string text;
  i32 id = 0;  // its control id and command
  bool visible = true;
};

struct LExplorerBarTopic {
  i32 checkId = 0;  // the disclosure triangle; on = expanded
  i32 titleId = 0;
  std::string title;
  bool visible = true;
  std::vector<LExplorerBarItem> tasks;
};

// The task pane at the side of the main window: a scrolling column of
// topics, each a title with a disclosure triangle over a list of link-like
// tasks. A click on a task sends its command to the hosting window; a click
// on a title or its triangle expands or collapses the topic, and the state
// of every topic is remembered under "ExplorerBar<id>"/"Topic<i>" ("0"
// expanded, "1" collapsed; missing reads as expanded). The task under the
// mouse is drawn black, the others blue. Main thread only.
class LExplorerBar : public LEmbeddedWindow, public LMouseHandler {
 public:
  LExplorerBar();
  ~LExplorerBar() override;

  // topics ends with a null pointer; tasks with a record of null text.
  // Records for a missing topic are dropped.
  void Create(LWindow* parent, i32 controlId, const char* const* topics, const LExplorerBarTask* tasks);
  // Writes every topic's state, then takes the bar out of its window.
  void SaveState();
  void ShowTopic(i32 index, bool bShow);
  void ShowItem(i32 id, bool bShow);
  void RequestLayout();
  void Relayout();
  // A size of 0 is the host window's client size.
  void Resize(i32 width, i32 height);
  bool IsTopicExpanded(i32 index) const;
  // Laying out waits while suspended; a request made meanwhile runs when
  // the bar is resumed.
  void SuspendLayout(bool bSuspend);

  const std::vector<LExplorerBarTopic>& Topics() const { return topics; }
  i32 ControlId() const { return iControlId; }
  i32 HotItemId() const { return iHotItemId; }
  // The laid-out size (device pixels; 0 until the first layout).
  i32 LaidOutWidth() const { return iWidth; }
  i32 LaidOutHeight() const { return iHeight; }

  void OnCreate() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnLayout(i32 x, i32 y, i32 w, i32 h) override;
  void OnPaint(LPaintContext* context) override;
  // Screen pixels of the main screen (the window's mouse monitor).
  void OnMouseMove(i32 x, i32 y) override;

 private:
  struct Measures;
  Measures Measure() const;
  // Places the controls for width; answers the height used.
  i32 LayOut(i32 width);
  LExplorerBarTopic* TopicByCheck(i32 id);
  LExplorerBarTopic* TopicByTitle(i32 id);
  void UpdateLinkColours();

  std::vector<LExplorerBarTopic> topics;
  i32 iControlId = kLExplorerBarControlId;
  i32 iHotItemId = -1;
  i32 iNextControlId = 30000;
  i32 iWidth = 0;
  i32 iHeight = 0;
  bool bLayoutSuspended = false;
  bool bLayoutPending = false;
  bool bLayingOut = false;
};
