#pragma once

#include <QColor>

#include <memory>

class QColorDialog;
class QWidget;

// A modal colour choice on Qt's colour dialog: the delegate watches the
// dialog while it runs, and when the user closes it (by any button or the
// close box) keeps the colour the dialog shows at that moment and ends the
// run. The caller then asks whether it was closed and for the colour.
class LCocoaColorPickerDelegate {
 public:
  explicit LCocoaColorPickerDelegate(QColorDialog* panel);
  ~LCocoaColorPickerDelegate();
  LCocoaColorPickerDelegate(const LCocoaColorPickerDelegate&) = delete;
  LCocoaColorPickerDelegate& operator=(const LCocoaColorPickerDelegate&) = delete;

  // The dialog is closing: keep its colour (again on a second close).
  void windowShouldClose();
  [[nodiscard]] bool isClosed() const { return bIsClosed; }
  // The kept colour; null before the dialog closed.
  [[nodiscard]] const QColor* getChosenColor() const { return pChosenColor.get(); }

 private:
  bool bIsClosed = false;
  QColorDialog* pPanel;
  std::unique_ptr<QColor> pChosenColor;
};

// Runs the colour dialog modally over owner's window starting from initial;
// true when it was closed, with the colour it showed in *chosen.
[[nodiscard]] bool LRunColorPicker(QWidget* owner, const QColor& initial, QColor* chosen);
