#pragma once

#include <QTabBar>

// The tab strip of a tab view. When its labels with the style's full side
// padding are wider than the tab view, every tab gives up the same share of
// its padding (down to one average character width on each side of its
// label), so that each label stays whole and the strip needs no scroll
// buttons. Labels too wide even then scroll as usual.
class LFittingTabBar : public QTabBar {
 public:
  explicit LFittingTabBar(QWidget* parent);

  // The width the strip may take changed: the tabs are laid out again.
  void Refit();

 protected:
  QSize tabSizeHint(int index) const override;
};
