/*
 * Shows a scrolling column of topics whose tasks fold away under their titles. Create fills the
 * topic list before it opens the view, because OnCreate makes the controls from that list and
 * restores the fold states. Whether a topic is expanded is kept only in its triangle control, so
 * layout, painting, hover and saving all ask that control. Changes go through RequestLayout, which
 * waits while suspended, and on through Relayout and Resize to OnLayout, where LayOut places the
 * controls and returns the content height. OnPaint works out its panels again with the same gaps.
 */
#include "gui/frame/LExplorerBar.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/frame/LFrameText.h"
#include "views/LGuiColor.h"
#include "views/LPaintContext.h"

namespace {

const QColor kBackground(223, 228, 234);
const QColor kLine(156, 156, 156);
const QColor kPanel(246, 246, 246);

void SectionName(char out[kLTextSize], i32 controlId) {
  LFormatToBuffer(out, kLTextSize, "ExplorerBar%d", controlId);
}

void TopicKey(char out[kLTextSize], i32 index) {
  LFormatToBuffer(out, kLTextSize, "Topic%d", index);
}

}  // namespace

// Sizes derived from the character metrics, in device pixels. Measure fills all but the two
// widths, which depend on the bar's width.
struct LExplorerBar::Measures {
  i32 margin = 0;
  i32 x = 0;
  i32 y = 0;
  i32 taskGap = 0;
  i32 box = 0;
  // Width at which task text wraps; LayOut and OnPaint each set it after Measure.
  i32 textWidth = 0;
  // Width of the title and task controls to the right of the triangle; set only in LayOut.
  i32 columnWidth = 0;
  i32 titleGap = 0;
  i32 topicGap = 0;
};

LExplorerBar::LExplorerBar() : LEmbeddedWindow(/*bHScroll=*/false, /*bVScroll=*/true) {}

LExplorerBar::~LExplorerBar() {
  // Needed for a bar that is destroyed without SaveState having detached it.
  LMouseHandler::Detach();
}

// Does nothing without a parent or while a view exists, so the topic list can't be replaced under
// live controls.
void LExplorerBar::Create(LWindow* parent, i32 controlId, const char* const* topicTitles,
                          const LExplorerBarTask* tasks) {
  if (!parent || View()) return;
  iControlId = controlId;
  topics.clear();
  for (u64 i = 0; topicTitles && topicTitles[i]; ++i) {
    LExplorerBarTopic topic;
    // Ids are dealt in pairs: the first topic gets title 30000 and triangle 30001, the second
    // 30002 and 30003. A task's command is also its control id, so it must stay out of this range:
    // OnCommand looks for topics first and would fold one instead of sending the command.
    topic.titleId = iNextControlId;
    topic.checkId = iNextControlId + 1;
    iNextControlId += 2;
    topic.title = LCutText(topicTitles[i]);
    topics.push_back(std::move(topic));
  }
  for (u64 i = 0; tasks && tasks[i].text; ++i) {
    // The index is unsigned, so this one test catches every record without a topic.
    if (tasks[i].topic >= topics.size()) continue;
    topics[tasks[i].topic].tasks.push_back(LExplorerBarItem{LCutText(tasks[i].text), i32(tasks[i].command), true});
  }
  if (!Open(parent, 0, -300, 10, 10)) return;
  if (LCustomCocoaScrollView* container = ScrollView()->Container()) LSetViewTag(container, controlId);
  InstallWindowMonitor(parent);
}

void LExplorerBar::OnCreate() {
  LHyperlinkFormat plain;
  plain.underline = false;
  char section[kLTextSize];
  SectionName(section, iControlId);
  for (u64 i = 0; i < topics.size(); ++i) {
    LExplorerBarTopic& topic = topics[i];
    CreateHyperlinkWithFormat(topic.titleId, topic.title.c_str(), &plain);
    if (QWidget* title = FindControlById(View(), topic.titleId)) {
      QFont font = title->font();
      font.setBold(true);
      title->setFont(font);
    }
    CreateDisclosureTriangle(topic.checkId);
    // The triangle shows no caption: a screen reader names it by its topic.
    if (QWidget* triangle = FindControlById(View(), topic.checkId)) {
      triangle->setAccessibleName(QString::fromUtf8(topic.title.c_str()));
    }
    for (const LExplorerBarItem& task : topic.tasks) {
      CreateHyperlinkWithFormat(task.id, task.text.c_str(), &plain);
      // The layout gives a task the height of its text wrapped to the bar's
      // width: a long one goes on over a second line instead of breaking off.
      if (auto* link = qobject_cast<QLabel*>(FindControlById(View(), task.id))) {
        link->setWordWrap(true);
        link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
    }
    char key[kLTextSize];
    TopicKey(key, i32(i));
    char state[kLTextSize];
    LPreferencesStore::ReadUserString(section, key, "0", state);
    // Only the first character counts: "0" or an empty value turns the triangle on, anything else
    // leaves the topic collapsed.
    SetButtonState(topic.checkId, state[0] == '0' || state[0] == 0 ? 1 : 0);
  }
  UpdateLinkColours();
}

LExplorerBarTopic* LExplorerBar::TopicByCheck(i32 id) {
  for (auto& topic : topics) {
    if (topic.checkId == id) return &topic;
  }
  return nullptr;
}

LExplorerBarTopic* LExplorerBar::TopicByTitle(i32 id) {
  for (auto& topic : topics) {
    if (topic.titleId == id) return &topic;
  }
  return nullptr;
}

// Answers false for an index out of range, just as for a collapsed topic.
bool LExplorerBar::IsTopicExpanded(i32 index) const {
  if (index < 0 || u64(index) >= topics.size()) return false;
  return IsButtonStateOn(topics[u64(index)].checkId);
}

// Tells the bar's own controls from tasks by id. A triangle's command only needs a new layout,
// while a title's must flip the triangle first. Other non-zero commands go to the parent, except
// the window-ready one, which stops here; 0 refreshes the controls.
void LExplorerBar::OnCommand(u32 command, u32 extraDetail) {
  if (TopicByCheck(i32(command))) {
    RequestLayout();
    return;
  }
  if (LExplorerBarTopic* topic = TopicByTitle(i32(command))) {
    SetButtonState(topic->checkId, IsButtonStateOn(topic->checkId) ? 0 : 1);
    RequestLayout();
    return;
  }
  if (command == kLCmdWindowReady) return;
  if (command != 0) {
    if (Parent()) Parent()->SendCommand(command);
    return;
  }
  if (IsVisible()) UpdateControls();
}

// A flag, not a counter: one resume ends the suspension however often it was requested. Many
// requests made meanwhile end in a single layout.
void LExplorerBar::SuspendLayout(bool bSuspend) {
  bLayoutSuspended = bSuspend;
  if (!bSuspend && bLayoutPending) {
    bLayoutPending = false;
    RequestLayout();
  }
}

void LExplorerBar::RequestLayout() {
  if (bLayoutSuspended) {
    bLayoutPending = true;
    return;
  }
  Relayout();
}

// Repeats the last layout at its width; before the first one the sizes are 0 and nothing happens.
// It doesn't look at the suspension, so callers that should wait use RequestLayout.
void LExplorerBar::Relayout() {
  if (iWidth > 0 && iHeight > 0) Resize(iWidth, iHeight);
}

void LExplorerBar::Resize(i32 width, i32 height) {
  if (!IsCreated()) return;
  // Each zero side is replaced separately, so a caller can fix the width and leave the height to
  // the parent.
  if (width == 0 || height == 0) {
    i32 w = 0;
    i32 h = 0;
    if (Parent()) Parent()->GetClientSize(&w, &h);
    if (width == 0) width = w;
    if (height == 0) height = h;
  }
  if (width <= 0) return;
  OnLayout(0, 0, width, height);
}

// Adding 0.5 before the cast rounds to the nearest pixel. With characters 8 wide and 16 high:
// margin 30, x 8, y 16, taskGap 9, box 14, titleGap 8, topicGap 16.
LExplorerBar::Measures LExplorerBar::Measure() const {
  Measures m;
  const float c = CharWidth();
  const float h = CharHeight();
  m.margin = i32(c * 3.75f + 0.5f);
  m.x = i32(c + 0.5f);
  m.y = i32(h + 0.5f);
  m.taskGap = i32(h * 0.59f + 0.5f);
  m.box = i32(h * 0.9f + 0.5f);
  m.titleGap = i32(h * 0.5f + 0.5f);
  m.topicGap = i32(h + 0.5f);
  return m;
}

// Walks down the topics with y as the next free position. With those sizes, a title and two tasks
// 16 high each, an expanded topic starts at 16, its tasks at 40 and 65, and the next topic at 106;
// if it is the last, the answer is 115. A collapsed topic takes only its title and titleGap, a
// hidden one nothing.
i32 LExplorerBar::LayOut(i32 width) {
  Measures m = Measure();
  const i32 W = std::max(m.margin, width);
  m.textWidth = W - m.margin - m.box;
  m.columnWidth = std::max(width - m.x - m.box, 0);
  i32 y = m.y;
  // One sample text gives the height for all titles, so they take equal room whatever they say.
  const i32 titleHeight = MeasureLabelTextHeight("MYTEXT", m.textWidth);
  for (u64 i = 0; i < topics.size(); ++i) {
    const LExplorerBarTopic& topic = topics[i];
    if (!topic.visible) {
      // The base class must be named: this class's own ShowItem changes a task's visible flag and
      // requests a layout, and would not hide the control.
      LWindowControls::ShowItem(topic.checkId, false);
      LWindowControls::ShowItem(topic.titleId, false);
      for (const auto& task : topic.tasks) LWindowControls::ShowItem(task.id, false);
      continue;
    }
    LWindowControls::ShowItem(topic.checkId, true);
    LWindowControls::ShowItem(topic.titleId, true);
    SetItemRect(topic.checkId, m.x, y, m.box, m.box);
    SetItemRect(topic.titleId, m.x + m.box, y, m.columnWidth, titleHeight);
    y += titleHeight + m.titleGap;
    const bool bExpanded = IsButtonStateOn(topic.checkId);
    for (const auto& task : topic.tasks) {
      const bool bShow = bExpanded && task.visible;
      LWindowControls::ShowItem(task.id, bShow);
      if (!bShow) continue;
      i32 height = std::max(1, MeasureItemTextHeight(task.id, m.textWidth));
      // The measure counts lines in points; this platform's lines are taller
      // than that, and a wrapped task would lose the foot of its last line.
      // It wraps where it was measured, inside the topic's panel.
      if (auto* link = qobject_cast<QLabel*>(FindControlById(View(), task.id)); link && link->wordWrap()) {
        // Qt works in points, the layout in device pixels. At width 200 the column is 178 and the
        // text 156, so the right margin is 22 pixels, or 11 points at scale 2. The height is
        // measured in points and scaled back, rounded up.
        const double scale = GetScale();
        link->setContentsMargins(0, 0, std::max(0, int((m.columnWidth - m.textWidth) / scale)), 0);
        height = std::max(height, i32(std::ceil(link->heightForWidth(int(m.columnWidth / scale)) * scale)));
      }
      SetItemRect(task.id, m.x + m.box, y, m.columnWidth, height);
      y += height + m.taskGap;
    }
    if (bExpanded) y += m.topicGap;
  }
  return y + m.taskGap;
}

// Only the width is used; the height kept is that of the content, which the scroll view needs. A
// call arriving while a layout runs is dropped, not queued, so placing controls can't start it
// again from within.
void LExplorerBar::OnLayout(i32 x, i32 y, i32 w, i32 h) {
  if (bLayingOut || !IsCreated()) return;
  bLayingOut = true;
  iWidth = w;
  iHeight = LayOut(w);
  ScrollView()->SetContentSize(w, iHeight);
  if (View()) View()->update();
  bLayingOut = false;
}

// Walks the topics as LayOut does, so a change to the gaps there has to be made here too.
void LExplorerBar::OnPaint(LPaintContext* context) {
  QPainter* painter = context->pCGContext;
  if (!painter || !View()) return;
  const double scale = GetScale();
  // The view's size is in points, while everything painted is in device pixels.
  const i32 width = i32(View()->width() * scale);
  const i32 height = i32(View()->height() * scale);
  QLinearGradient gradient(0, 0, width, 0);
  gradient.setColorAt(0, kBackground);
  gradient.setColorAt(1, kLine);
  painter->fillRect(QRect(0, 0, width, height), gradient);
  // A light panel behind each visible topic: its title, and its tasks while
  // it is expanded.
  Measures m = Measure();
  const i32 W = std::max(m.margin, iWidth);
  m.textWidth = W - m.margin - m.box;
  const i32 titleHeight = MeasureLabelTextHeight("MYTEXT", m.textWidth);
  const float c = CharWidth();
  const i32 panelX = i32(c + 0.5f);
  const i32 panelW = width - i32(2 * c + 0.5f);
  i32 y = m.y;
  for (const LExplorerBarTopic& topic : topics) {
    if (!topic.visible) continue;
    const bool bExpanded = IsButtonStateOn(topic.checkId);
    i32 block = titleHeight + m.titleGap;
    i32 panel = titleHeight;
    if (bExpanded) {
      for (const auto& task : topic.tasks) {
        if (!task.visible) continue;
        const i32 taskHeight = std::max(1, MeasureItemTextHeight(task.id, m.textWidth));
        block += m.taskGap + taskHeight;
      }
      // The panel ends at the foot of the last task. In LayOut's example block is 74 and panel 65;
      // with half a titleGap added above, it runs from 12 to 81. The next topic starts at 16 + 74
      // + 16 = 106.
      panel = block - m.taskGap;
    }
    painter->fillRect(QRect(panelX, y - m.titleGap / 2, panelW, panel + m.titleGap / 2), kPanel);
    y += block + (bExpanded ? m.topicGap : 0);
  }
}

void LExplorerBar::UpdateLinkColours() {
  const LRGBColor hot = LRgb8(0, 0, 0);
  const LRGBColor normal = LRgb8(0, 0, 238);
  for (const auto& topic : topics) {
    for (const auto& task : topic.tasks) SetHyperlinkColor(task.id, task.id == iHotItemId ? &hot : &normal);
  }
}

// Finds the visible task under the mouse by comparing screen positions, and repaints the colours
// only when that task changes.
void LExplorerBar::OnMouseMove(i32 x, i32 y) {
  if (!IsCreated()) return;
  i32 hot = -1;
  for (const auto& topic : topics) {
    if (!topic.visible || !IsButtonStateOn(topic.checkId)) continue;
    for (const auto& task : topic.tasks) {
      QWidget* link = FindControlById(View(), task.id);
      if (!task.visible || !link || link->isHidden()) continue;
      const double scale = GetScale();
      const QPoint origin = link->mapToGlobal(QPoint(0, 0));
      const i32 left = i32(origin.x() * scale);
      const i32 top = i32(origin.y() * scale);
      const i32 textWidth = MeasureTextWidth(task.id, task.text.c_str());
      const i32 textHeight = i32(link->height() * scale);
      // Tested against the width of the text, as the control itself spans the whole column and
      // would react far to the right of a short task.
      if (x >= left && x < left + textWidth && y >= top && y < top + textHeight) {
        hot = task.id;
        break;
      }
    }
    if (hot != -1) break;
  }
  // Mouse moves come often; without this test each would run a full layout.
  if (hot == iHotItemId) return;
  iHotItemId = hot;
  UpdateLinkColours();
  RequestLayout();
}

void LExplorerBar::ShowTopic(i32 index, bool bShow) {
  if (index < 0 || u64(index) >= topics.size() || topics[u64(index)].visible == bShow) return;
  topics[u64(index)].visible = bShow;
  RequestLayout();
}

// Changes the first task with this id and stops there; an unknown id does nothing. The control
// itself is shown or hidden by the layout that follows, which also needs the topic to be visible
// and expanded.
void LExplorerBar::ShowItem(i32 id, bool bShow) {
  for (auto& topic : topics) {
    for (auto& task : topic.tasks) {
      if (task.id != id) continue;
      if (task.visible == bShow) return;
      task.visible = bShow;
      RequestLayout();
      return;
    }
  }
}

// The states are read from the triangles, so they must be written before Destroy.
void LExplorerBar::SaveState() {
  char section[kLTextSize];
  SectionName(section, iControlId);
  for (u64 i = 0; i < topics.size(); ++i) {
    char key[kLTextSize];
    TopicKey(key, i32(i));
    (void)LSetPreferenceString(section, key, IsButtonStateOn(topics[i].checkId) ? "0" : "1");
  }
  // Detached before the view goes, so that no mouse move reaches a bar being taken down.
  LMouseHandler::Detach();
  if (View()) Destroy();
}
