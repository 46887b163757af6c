#pragma once

#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"

class QWidget;

// A modal dialog drawn from its class's one template (Derived::kTemplate)
// whose help action opens one topic (Derived::kHelpTopic). What stays with
// the dialog is its own behaviour: filling its controls, its commands, its OK.
template <class Derived>
class LTemplateDialog : public LDialog {
 public:
  // Runs the dialog over the window bound to parentView; true on OK.
  bool Run(QWidget* parentView) { return RunModalFromTemplate(parentView, &Derived::kTemplate); }

  void OnHelp() override { LOpenHelpTopic(View(), Derived::kHelpTopic); }
};
