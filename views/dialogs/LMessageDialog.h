#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class QWidget;

// One option of a message dialog; an array of them ends with an id <= 0.
struct LMessageDialogButton {
  i32 id = 0;  // above 0, what Run answers when the option is chosen
  const char* title = nullptr;
  const char* note = nullptr;  // the smaller second line, or null
};

// A choice among several options, each a command link with a note under a
// bold heading and an optional body, and a Cancel button. The texts and the
// options are not copied: they must outlive the dialog. Return chooses
// nothing; Cancel and Escape end the dialog with -1.
class LMessageDialog : public LDialog {
 public:
  LMessageDialog(QWidget* ownerView, const char* title, const char* heading, const char* body,
                 const LMessageDialogButton* options);

  // Runs the dialog modally over the owner; the chosen option's id, or -1.
  [[nodiscard]] i32 Run();

  void OnCreate() override;
  bool OnOK() override { return true; }
  bool OnCancel() override { return true; }
  void OnCommand(u32 command, u32 extraDetail) override;

  // Controls: the heading, the body, and the links from 200 on.
  static constexpr i32 kHeadingId = 101;
  static constexpr i32 kBodyId = 102;
  static constexpr i32 kFirstLinkId = 200;
  // The widest the content may grow, in pixels.
  static constexpr i32 kMaxContentWidth = 100000;

 private:
  QWidget* pOwnerView;
  const char* pTitle;
  const char* pHeading;
  const char* pBody;
  i32 iOptionCount = 0;
  const LMessageDialogButton* pOptions;
  i32 iResult = -1;
};
