#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/cocoa/LControlTag.h"

// Checks of what a person sees in a window's controls, for the window tests:
// texts that do not show whole and controls that lie on top of each other.
// Only the window's own controls count (those with a control id), shown
// ones, in the content view given; each finding reads as a sentence naming
// the control, empty when there is nothing to find.
namespace KWindowTest {

inline std::vector<QWidget*> ShownControls(QWidget* view) {
  std::vector<QWidget*> controls;
  for (QWidget* child : view->findChildren<QWidget*>()) {
    if (LGetViewTag(child) > 0 && child->isVisibleTo(view)) controls.push_back(child);
  }
  return controls;
}

inline std::string ControlName(const QWidget* control) {
  return "control " + std::to_string(LGetViewTag(control));
}

// Labels (wrapping ones in their height, the others in their width) and the
// captions of buttons and check boxes.
inline std::vector<std::string> CutControlTexts(QWidget* view) {
  std::vector<std::string> cut;
  for (QWidget* control : ShownControls(view)) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
      const QString text = label->text();
      if (text.isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QRect room = label->contentsRect();
      // A wrapping label shows as many lines as its height holds (at least
      // one); a word wider than the label is cut either way.
      const QFontMetrics metrics = label->fontMetrics();
      const QRect need = label->wordWrap()
                             ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text)
                             : QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
      const bool bCut = need.width() > room.width() || need.height() > std::max(room.height(), metrics.height());
      if (bCut) cut.push_back(ControlName(label) + " cuts \"" + text.toStdString() + "\"");
      continue;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) continue;
    // The caption, with a check box's box and the space after it, or a push
    // button's margins on both sides.
    const QStyle* style = button->style();
    const int caption = button->fontMetrics().horizontalAdvance(button->text());
    const bool bBox = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const int need = bBox ? caption + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button)
                          : caption + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (need > button->width()) {
      cut.push_back(ControlName(button) + " cuts \"" + button->text().toStdString() + "\" (" + std::to_string(need) +
                    " px wanted, " + std::to_string(button->width()) + " px given)");
    }
  }
  return cut;
}

// Pairs of shown controls whose areas overlap; group boxes, which frame
// others, are left out.
inline std::vector<std::string> OverlappingControls(QWidget* view) {
  std::vector<QWidget*> controls;
  for (QWidget* control : ShownControls(view)) {
    if (!qobject_cast<QGroupBox*>(control) && control->parentWidget() == view) controls.push_back(control);
  }
  std::vector<std::string> overlaps;
  for (size_t i = 0; i < controls.size(); i++) {
    for (size_t j = i + 1; j < controls.size(); j++) {
      if (controls[i]->geometry().intersects(controls[j]->geometry())) {
        overlaps.push_back(ControlName(controls[i]) + " overlaps " + ControlName(controls[j]));
      }
    }
  }
  return overlaps;
}

}  // namespace KWindowTest
