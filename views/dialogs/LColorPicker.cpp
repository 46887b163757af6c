/*
 * Runs Qt's colour dialog and reads its colour at the moment it finishes. QDialog emits finished
 * for accept and reject alike, so cancelling also yields the colour shown, not the initial one.
 */
#include "views/dialogs/LColorPicker.h"

#include <QColorDialog>

#include "gui/LAppModal.h"

LCocoaColorPickerDelegate::LCocoaColorPickerDelegate(QColorDialog* panel) : pPanel(panel) {}

LCocoaColorPickerDelegate::~LCocoaColorPickerDelegate() = default;

void LCocoaColorPickerDelegate::windowShouldClose() {
  bIsClosed = true;
  pChosenColor = std::make_unique<QColor>(pPanel->currentColor());
}

bool LRunColorPicker(QWidget* owner, const QColor& initial, QColor* chosen) {
  QColorDialog panel(initial, owner ? owner->window() : nullptr);
  panel.setOption(QColorDialog::DontUseNativeDialog, true);
  panel.setWindowModality(Qt::ApplicationModal);
  LCocoaColorPickerDelegate delegate(&panel);
  // Every way of closing ends the run with the colour shown.
  QObject::connect(&panel, &QDialog::finished, [&delegate](int) { delegate.windowShouldClose(); });
  LBeginAppModal();
  (void)panel.exec();
  LEndAppModal();
  // Copied out because the kept colour dies with the delegate; a null chosen just skips the copy.
  if (delegate.isClosed() && delegate.getChosenColor() && chosen) *chosen = *delegate.getChosenColor();
  return delegate.isClosed();
}
