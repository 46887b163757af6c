#pragma once

#include "gui/LDialog.h"
#include "gui/LKeyHandler.h"
#include "gui/LResizable.h"

// A resizable list window whose placement is remembered under its placement
// name: it runs modally, keeps its minimum size, lays out through its
// resize hook (OnResize, supplied by each frame window) and answers the help
// menu's commands. Its content view carries the frame-window mark, so mouse
// monitors of the window see the events of the whole window. Its key handler
// part uses no key. The placement name is the caller's text and must
// outlive the run.
class LFrameWindow : public LDialog, public LResizable, public LKeyHandler {
 public:
  LFrameWindow() = default;
  ~LFrameWindow() override;

  using LWindow::RunModal;
  // Sizes in character units. Nothing when the window already has a view.
  void RunModal(QWidget* parentView, const char* placementName, i32 width, i32 height, i32 minWidth, i32 minHeight);

  // Slot 6: remembers the placement, then ends as every window does.
  void EndDialog(u32 code) override;
  // Slot 9: the help menu's commands (the maker's pages, the problem
  // report form), 801 closes the window; everything else as LWindow.
  void OnCommand(u32 command, u32 extraDetail) override;
  // Slot 35: the client area left between the toolbar band and the status
  // bar (control 800, laid out along the bottom here).
  virtual void GetClientArea(i32* left, i32* top, i32* width, i32* height);
  // Frame windows show no toolbar inside their content here.
  void ShowSmallToolBar() {}

  const char* PlacementName() const { return pszPlacementName; }

 private:
  const char* pszPlacementName = "";
};

// Commands of the help menu that frame windows answer.
inline constexpr u32 kLCmdHomePage = 9005;
inline constexpr u32 kLCmdSupportPage = 9006;
inline constexpr u32 kLCmdSuggestion = 9007;
inline constexpr u32 kLCmdReportProblem = 9008;
inline constexpr u32 kLCmdMakerIndex = 9009;
inline constexpr u32 kLCmdUserForum = 9014;
