/*
 * Hosts a complete dialog object in a child view of another window. Both ways of creating it first
 * attach a view, then size it, run OnCreate and show it; DestroyEmbedded undoes this. A property
 * page passes its ending on to the owner.
 */
#include "gui/views/dialogs/LEmbeddedWindow.h"

#include <QWidget>

#include <mutex>

#include "gui/LDialogTemplate.h"
#include "gui/LWindowInternal.h"
#include "gui/cocoa/LCocoaWindowContentView.h"

LEmbeddedWindow::~LEmbeddedWindow() {
  DestroyEmbedded();
}

void LEmbeddedWindow::AttachInParent(LWindow* parent, QWidget* host) {
  // A view left from an earlier creation goes first. The owner is set after that, because
  // DestroyEmbedded clears it.
  if (View()) DestroyEmbedded();
  pOwnerWindow = parent;
  if (!host && parent) host = parent->View();
  auto* content = new LCocoaWindowContentView(host, this);
  content->setIsParentEmbeddedWindow(true);
  content->pBoundWindow = this;
  AttachHostedView(content);
  const std::shared_ptr<LWindowPostTarget> target = PostTarget();
  // The post target is shared, so its view pointer is changed only under its lock.
  std::lock_guard<std::mutex> guard(target->lock);
  target->pView = content;
}

void LEmbeddedWindow::FinishCreate(i32 width, i32 height) {
  const double scale = GetScale();
  // Sizes come in device pixels and the view wants points: 400 pixels at scale 2 become 200.
  View()->setGeometry(0, 0, i32(width / scale), i32(height / scale));
  OnCreate();
  // Built is set only after OnCreate has returned, and the view is shown after that.
  SetBuilt(true);
  View()->show();
  UpdateControls();
}

void LEmbeddedWindow::CreateInParent(LWindow* parent, const LDialogTemplate* dialogTemplate, QWidget* host) {
  AttachInParent(parent, host);
  iTemplateWidth = dialogTemplate ? dialogTemplate->width : 0;
  iTemplateHeight = dialogTemplate ? dialogTemplate->height : 0;
  if (dialogTemplate && dialogTemplate->build) dialogTemplate->build(this, 0, 0, /*flags=*/0);
  // Template sizes are points, so they are scaled up here for FinishCreate to divide again.
  const double scale = GetScale();
  FinishCreate(i32(iTemplateWidth * scale), i32(iTemplateHeight * scale));
}

void LEmbeddedWindow::CreateSized(LWindow* parent, i32 width, i32 height, QWidget* host) {
  AttachInParent(parent, host);
  FinishCreate(width, height);
}

void LEmbeddedWindow::DestroyEmbedded() {
  QWidget* view = View();
  if (!view) return;
  SetClosing(true);
  Destroy();
  view->hide();
  // Deletion waits for the event loop, so a handler running inside this view can still return
  // through it.
  view->deleteLater();
  pOwnerWindow = nullptr;
}

void LPropertyPage::EndDialog(u32 code) {
  // A page without an owner ignores the request.
  if (pOwnerWindow) pOwnerWindow->EndDialog(code);
}

void LPropertyPage::Close() {
  if (pOwnerWindow) pOwnerWindow->EndDialog(kLCmdCancel);
}
