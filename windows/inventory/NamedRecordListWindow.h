#pragma once

#include "foundation/LTextRoutines.h"
#include "foundation/LTypes.h"
#include "gui/frame/LListFrameWindow.h"
#include "views/lists/LListViewSorter.h"

class LProfile;
class QWidget;

// Runs a list window modally under its placement; true, with the row text
// chosen in it, when the user chose one with Select.
inline bool RunListWindowForChoice(LListFrameWindow* window, QWidget* parentView, const char* placement, i32 width,
                                   i32 height, i32 minWidth, i32 minHeight, char chosen[kLTextSize]) {
  window->RunModal(parentView, placement, width, height, minWidth, minHeight);
  if (!window->Chosen()[0]) return false;
  LStrCopyN(chosen, window->Chosen(), kLTextSize);
  return true;
}

// A list of the records of one business table known by their names
// (categories, locations): add, delete, edit and, when choosing, Select,
// sorted by the list's sorter. Derived names its commands kCmdDelete,
// kCmdEdit and kCmdSelect.
template <class Derived>
class NamedRecordListWindow : public LListFrameWindow {
 public:
  void UpdateControls() override {
    EnableByCount(Derived::kCmdDelete, 1, -1);
    EnableByCount(Derived::kCmdEdit, 1, 1);
    EnableByCount(Derived::kCmdSelect, 1, 1);
  }

 protected:
  NamedRecordListWindow(const LListFrameLayout* layout, const LProfile* profile, bool bChoose)
      : LListFrameWindow(layout, bChoose), pProfile(profile) {}

  LListViewSorter* Sorter() override { return &sorter; }

  const LProfile* pProfile;
  LListViewSorter sorter;
};
