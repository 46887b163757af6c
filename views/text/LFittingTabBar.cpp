#include "views/text/LFittingTabBar.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

LFittingTabBar::LFittingTabBar(QWidget* parent) : QTabBar(parent) {
  // A label is drawn whole; the padding it keeps is what fitting leaves.
  setElideMode(Qt::ElideNone);
}

void LFittingTabBar::Refit() {
  // The strip lays its tabs out afresh on a font change only.
  QEvent changed(QEvent::FontChange);
  changeEvent(&changed);
}

QSize LFittingTabBar::tabSizeHint(int index) const {
  QSize hint = QTabBar::tabSizeHint(index);
  const QWidget* tabView = parentWidget();
  if (!tabView || count() == 0 || shape() != QTabBar::RoundedNorth) return hint;
  int wanted = 0;
  for (int i = 0; i < count(); i++) wanted += QTabBar::tabSizeHint(i).width();
  const int excess = wanted - tabView->width();
  if (excess <= 0) return hint;
  // Each tab gives up the same share, the share rounded up.
  const int cut = (excess + count() - 1) / count();
  const QFontMetrics metrics = fontMetrics();
  const int label = metrics.size(Qt::TextShowMnemonic, tabText(index)).width() +
                    (tabIcon(index).isNull() ? 0 : iconSize().width() + 4);
  const int least = label + 2 * metrics.averageCharWidth();
  hint.setWidth(std::max(std::min(least, hint.width()), hint.width() - cut));
  return hint;
}
