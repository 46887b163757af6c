#pragma once

#include <QPointer>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/frame/LToolBar.h"

class LCocoaToolbarItemImpl;
class LWindow;

// The toolbar of one window on the platform: a QToolBar in the band above the
// window's content view (the platform window owns it), with one item view per
// record of the toolbar's item vector (separators make none). Items are found
// by their command; clicks send the item's command (a drop-down item's
// drop-down command) to the window. Main thread only.
class LCocoaToolbarImpl {
 public:
  LCocoaToolbarImpl(LWindow* window, const char* toolbarId);
  ~LCocoaToolbarImpl();
  LCocoaToolbarImpl(const LCocoaToolbarImpl&) = delete;
  LCocoaToolbarImpl& operator=(const LCocoaToolbarImpl&) = delete;

  void setItems(const std::vector<std::unique_ptr<LToolBar::Item>>* items) { pItems = items; }
  // Puts the toolbar into the window's band and an item for every record.
  void createItems();
  // The item view of the record at index (null for a separator).
  LCocoaToolbarItemImpl* createItem(u64 index);
  // Flexible space, separator, or the toolbar id followed by
  // "_<label>_<command>".
  std::string getItemIdentifier(const LToolBar::Item& item) const;
  // Removes every item.
  void resetItems();
  void destroyToolbar();
  void showToolbar(bool bShow);
  bool isVisible() const;
  void enableItem(i32 command, bool bEnable);
  void showItem(i32 command, bool bVisible);
  void setDropDownCommand(i32 command, i32 dropDownCommand);
  // A right click anywhere on the toolbar sends command (0: nothing happens).
  void setRightClickCommand(i32 command);
  // The item's rectangle in points of the window's content view: its x and
  // width, y 0 and the height of the toolbar band; empty when none.
  QRect getDropDownItemBounds(i32 command) const;
  void handleItemClick(LCocoaToolbarItemImpl* sender);

  QToolBar* toolbar() const { return tlbr; }
  // The items in the toolbar's order (flexible spaces not counted).
  std::vector<LCocoaToolbarItemImpl*> currentItems() const;
  LCocoaToolbarItemImpl* findItem(i32 command) const;

 private:
  void insertAt(QWidget* view, int position);

  QPointer<QToolBar> tlbr;
  LWindow* pWindow;
  std::string strToolbarId;
  const std::vector<std::unique_ptr<LToolBar::Item>>* pItems = nullptr;
};
