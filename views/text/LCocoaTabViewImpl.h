#pragma once

#include <QTabWidget>

#include "foundation/LTypes.h"

class LWindow;

// The tabbed control: labelled tabs, each optionally showing an embedded
// page, addressed by index from 0. Before a change of tab it sends its
// selecting command, after it its selected command (-1: none), to the
// window it is in. The first tab added is selected (and so reported).
class LCocoaTabViewImpl : public QTabWidget {
 public:
  // frame in points of the parent view.
  LCocoaTabViewImpl(QWidget* parent, const QRect& frame, i64 id);

  // Labels are UTF-8; null adds a tab without a label.
  void addTab(const char* label);
  // The page leaves its parent and becomes the tab's view.
  void addTab(const char* label, QWidget* page);
  void insertTab(const char* label, i32 index);
  void insertTab(const char* label, QWidget* page, i32 index);
  void removeTab(i32 index);
  u64 getCurrentTab() const { return u64(std::max(0, currentIndex())); }
  void selectTab(i32 index);
  // buf: 260 bytes.
  void getTabLabel(i32 index, char* buf) const;
  void setTab(i32 index, const char* label);
  u64 count() const { return u64(QTabWidget::count()); }
  // The height the tab strip takes: half of what the frame has beyond the
  // page area.
  i32 getTabHeight() const;
  i32 selectingCmd() const { return iSelectingCmd; }
  void setSelectingCmd(i32 command) { iSelectingCmd = command; }
  i32 selectedCmd() const { return iSelectedCmd; }
  void setSelectedCmd(i32 command) { iSelectedCmd = command; }
  i64 tag() const;
  void setTag(i64 id);
  // The tab whose page holds view (-1 when none), so window code can tell
  // a view on a tab that is not shown.
  i32 tabOfView(const QWidget* view) const;

 protected:
  // The tab strip fits its tabs to the new width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Send(i32 command);

  i32 iSelectingCmd = -1;
  i32 iSelectedCmd = -1;
  i32 iShownIndex = -1;
};
