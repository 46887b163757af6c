#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "foundation/LTypes.h"
#include "gui/frame/LToolBar.h"

class QLabel;

// The button of a drop-down item: its icon with a small arrow at the right,
// custom drawn. Every drop-down button of the program is of the whole type: a
// press anywhere on it opens the drop-down. While pressed with the mouse
// inside it shows a framed gradient and the darkened icon; disabled it shows
// the washed icon and a faint arrow. A release outside sends nothing.
class LCocoaDropDownButton : public QAbstractButton {
 public:
  LCocoaDropDownButton(QWidget* parent, const QRect& frame, bool bWholeType);

  void setIconID(i32 id);
  i32 dropDownCommand() const { return iDropDownCommand; }
  void setDropDownCommand(i32 command) { iDropDownCommand = command; }
  // The last press counts as a click on the arrow (always, for the whole
  // type).
  bool isSplitTypeArrowClicked() const { return bSplitTypeArrowClicked; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool bWholeType;
  bool bSplitTypeArrowClicked = false;
  i32 iIconId = 0;
  i32 iDropDownCommand = 0;
  QImage imgNormal;
  QImage imgHighlighted;
  QImage imgDisabled;
};

// One item of a toolbar: a view holding the icon button and, in a row of 14
// points under it, its own label. Its width follows the label (at least 48
// points, 58 for a drop-down item). A click reaches fnClick with the item.
class LCocoaToolbarItemImpl : public QWidget {
 public:
  LCocoaToolbarItemImpl(const LToolBar::Item* record, const std::string& identifier,
                        std::function<void(LCocoaToolbarItemImpl*)> fnClick);

  const LToolBar::Item* item() const { return pItem; }
  const std::string& identifier() const { return strIdentifier; }
  QAbstractButton* button() const { return itemButton; }
  QLabel* label() const { return itemLabel; }
  bool isDropDown() const { return bDropDown; }
  i32 commandID() const { return iCommandId; }
  void setCommandID(i32 command);
  void setIconID(i32 id);
  void setItemString(const char* text);
  void setItemEnabled(bool bEnable);
  bool isItemEnabled() const { return bItemEnabled; }
  // The command a click sends: the drop-down command of a drop-down item,
  // else the item's own.
  i32 clickCommand() const;

 private:
  const LToolBar::Item* pItem;
  std::string strIdentifier;
  QAbstractButton* itemButton = nullptr;
  QLabel* itemLabel = nullptr;
  bool bDropDown = false;
  bool bItemEnabled = true;
  i32 iCommandId = -1;
  i32 iIconId = -1;
};

// The image resource with the id, or a null image.
QImage LToolbarResourceImage(i32 id);
