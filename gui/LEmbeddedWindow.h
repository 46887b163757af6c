#pragma once

#include "gui/LDialog.h"
#include "gui/LScrollView.h"

// A window that lives inside a view of another window (property and wizard
// pages, the explorer bar) instead of a platform window of its own. Its
// content view is made in the parent's view, directly or, when it scrolls,
// as the document of a scroll container driven by the window's own scroll
// host. It shares the parent's platform window: its window manager hands it
// the character metrics and destroys it when that window closes. Help
// inside it goes to the window around it. Main thread only.
class LEmbeddedWindow : public LDialog {
 public:
  // bExtra is kept for derived windows and not read here.
  LEmbeddedWindow(bool bHScroll, bool bVScroll, bool bExtra = false);
  ~LEmbeddedWindow() override;

  // Slot 0 has no default: every embedded window builds its own controls.
  void OnCreate() override = 0;
  // Slot 10: the help of the window around it.
  void OnHelp() override;
  // Slots 29 and 30: scrolling needs nothing by default.
  void OnHScroll(i32 code, i32 value) override {}
  void OnVScroll(i32 code) override {}
  // Slot 34: enables or disables the window (its scroll container when it
  // scrolls).
  virtual void Enable(bool bEnable);
  // Slot 35: the layout hook, called with (0, 0, client width, client
  // height) whenever the window is placed.
  virtual void OnLayout(i32 x, i32 y, i32 w, i32 h) {}

  // Makes the content view inside parent's view and binds it to the window;
  // the window joins the parent's window manager when the parent lives in a
  // platform window. Once only.
  void Attach(LWindow* parent);
  // Attaches, builds the controls (OnCreate) and shows the window at the
  // pixel rectangle of the parent's client area.
  bool Open(LWindow* parent, i32 x, i32 y, i32 w, i32 h);
  // Places the window (device pixels of the parent); the layout hook gets
  // the size left beside the scrollers that show.
  void SetRect(i32 x, i32 y, i32 w, i32 h);

  // The content view of an embedded window made inside parent's view: a
  // plain content view, or with either scroller one inside a new scroll
  // container.
  static QWidget* CreateContentView(LEmbeddedWindow* window, LWindow* parent, bool bHScroll, bool bVScroll);

  LWindow* Parent() const { return pParent; }
  LScrollView* ScrollView() { return &scrollView; }
  bool IsOpaque() const { return bOpaque; }

 private:
  bool Scrolls() const { return bHScroll || bVScroll; }
  // The scroller widths (pixels) that show now: vertical, horizontal.
  void ShownScrollers(i32* vertical, i32* horizontal) const;

  LWindow* pParent = nullptr;
  LScrollView scrollView;
  bool bHScroll;
  bool bVScroll;
  bool bExtra;
  bool bOpaque = true;
};
