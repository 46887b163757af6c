#pragma once

#include <initializer_list>

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"
#include "views/dialogs/LPropertyPage.h"

class LWindow;
class QWidget;

// Small things the preference windows share: putting an operation's refusal
// beside its control, and the questions with two named buttons.

// Where a refusal's field is shown.
struct LRefusalControl {
  const char* field;
  i32 id;
};

// Shows the refusal's message as a bubble tip at the control of its field
// (fallbackId for a field the table does not name); an empty message shows
// nothing.
void ShowRefusalAt(LWindow* window, const LRefusal& refusal, std::initializer_list<LRefusalControl> controls,
                   i32 fallbackId);

// The control of the refusal's field (fallbackId for a field the table does
// not name).
[[nodiscard]] i32 RefusalControl(const LRefusal& refusal, std::initializer_list<LRefusalControl> controls,
                                 i32 fallbackId);

// A preference page. A page that refuses while it is not the one shown (the
// sheet checks every page on OK) shows its tip once the sheet brings it to
// the front.
class LSettingsPage : public LPropertyPage {
 public:
  void OnPageActivated() override;

 protected:
  // Shows the refusal at its control now, or when the page is shown.
  void ShowRefusal(const LRefusal& refusal, std::initializer_list<LRefusalControl> controls, i32 fallbackId);

 private:
  i32 iPendingTipId = 0;
  char szPendingTip[kLTextSize] = {};
};

// A question over the owner's window: true when the first button was chosen.
[[nodiscard]] bool AskFirstButton(QWidget* owner, const char* heading, const char* text, const char* first,
                                  const char* second);

// A notice with one "OK" button.
void ShowNotice(QWidget* owner, const char* heading, const char* text);
