#pragma once

#include "gui/LKeyDialog.h"
#include "gui/LResizable.h"

// A dialog the user may resize, whose size is remembered under its
// placement name; each run opens centred on its screen at the remembered
// size. Closing a panel-style one with its close button accepts it ('ok  '),
// any other one is cancelled. The placement name must outlive the run.
class LResizableDialog : public LKeyDialog, public LResizable {
 public:
  LResizableDialog() = default;
  ~LResizableDialog() override;

  using LWindow::RunModal;
  // Sizes in character units; true when it ended with 'ok  '. A dialog
  // already created is only shown (false).
  bool RunModal(QWidget* parentView, const char* placementName, i32 width, i32 height, i32 minWidth, i32 minHeight);

  // Slot 6: remembers the size, then ends.
  void EndDialog(u32 code) override;
  // Slot 7: the close button.
  void Close() override;

  const char* PlacementName() const { return pszPlacementName; }

 private:
  const char* pszPlacementName = "";
};
