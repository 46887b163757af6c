#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class QWidget;
struct LDialogTemplate;

// A full window object (controls by id, its own commands, OnCreate, OnOK ...)
// whose view lives inside another window's view instead of owning a platform
// window: the pages of property sheets and wizards.
class LEmbeddedWindow : public LDialog {
 public:
  LEmbeddedWindow() = default;
  ~LEmbeddedWindow() override;

  // Builds the window from the template inside host (the parent's view when
  // null) for parent: the build function runs without the button row (pages
  // have no OK or Cancel of their own), the view gets the template's size,
  // then OnCreate and UpdateControls run.
  void CreateInParent(LWindow* parent, const LDialogTemplate* dialogTemplate, QWidget* host = nullptr);
  // The same without a template, w x h device pixels.
  void CreateSized(LWindow* parent, i32 width, i32 height, QWidget* host = nullptr);
  // OnDestroy, then the view goes; the object can be created again.
  void DestroyEmbedded();

  LWindow* Owner() const { return pOwnerWindow; }
  i32 iTemplateWidth = 0;   // points
  i32 iTemplateHeight = 0;  // points

 protected:
  LWindow* pOwnerWindow = nullptr;

 private:
  void AttachInParent(LWindow* parent, QWidget* host);
  void FinishCreate(i32 width, i32 height);
};

// A page of a property sheet (or, through LWizardPage, of a wizard): ending
// or closing the page ends its owner.
class LPropertyPage : public LEmbeddedWindow {
 public:
  // Slots 36 and 37: told when the page is shown and left.
  virtual void OnPageActivated() {}
  virtual void OnPageDeactivated() {}

  void EndDialog(u32 code) override;
  void Close() override;
};
