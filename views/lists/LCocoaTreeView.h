#pragma once

#include <QRect>

#include <memory>
#include <vector>

#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaRowsView.h"
#include "views/lists/LTreeNode.h"

class LCocoaTreeViewManager;

// One item of a tree: one cell that answers for every column; looked up by
// any key it answers its cell, whose text is what the tree sorts by.
class LCocoaTreeViewRowModel : public LCocoaOutlineViewRowModel {
 public:
  LCocoaTreeViewRowModel() { canHaveChildRows = true; }
  LCocoaOutlineViewItemModel* itemForColumn(const QString&) override { return &item; }

  LCocoaOutlineViewItemModel item;
};

// Receives a finished label edit: the tree's control id, the item and the
// new text (the tree leaves the item's text to the handler).
class LTreeViewLabelEditHandler {
 public:
  virtual ~LTreeViewLabelEditHandler() = default;
  virtual void Reserved0() {}
  virtual void Reserved1() {}
  virtual bool LabelEdited(i32 id, LTreeNode* item, const char* text) { return true; }
};

// Makes the items draggable when set.
class LTreeViewDragHandler {
 public:
  virtual ~LTreeViewDragHandler() = default;
  i32 value = 0;
  void* object = nullptr;
};

// The one-column hierarchical control: items with a text, an image of the
// tree's image list, a data value and an optional check box, under parents
// that expand and collapse. Items are addressed by their node (the item
// handle). 0x8 in the style makes labels editable, 0x100 gives check boxes.
class LCocoaTreeViewImpl : public LCocoaRowsView<QTreeView> {
 public:
  LCocoaTreeViewImpl(QWidget* parent, const QRect& frame, i64 id, u32 style);
  ~LCocoaTreeViewImpl() override;

  LCocoaTreeViewManager* manager() const { return pTreeManager.get(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<LCocoaTreeViewManager> pTreeManager;
};

class LCocoaTreeViewManager : public LCocoaOutlineViewManager {
 public:
  explicit LCocoaTreeViewManager(LCocoaTreeViewImpl* view);

  LCocoaTreeViewImpl* treeView;

  // imageIndex outside the image list: no image.
  std::unique_ptr<LCocoaTreeViewRowModel> createItem(const char* text, i32 imageIndex, u64 data);
  // After the sibling among the parent's children (appended without one, or
  // when it is not there); parent null: the top level.
  LTreeNode* addItem(const char* text, LTreeNode* parent, LTreeNode* after, i32 imageIndex, u64 data);
  LTreeNode* addItemFirst(const char* text, LTreeNode* parent, i32 imageIndex, u64 data);
  LTreeNode* addItemLast(const char* text, LTreeNode* parent, i32 imageIndex, u64 data);
  void setText(const char* text, LTreeNode* item);
  // buf: 260 bytes.
  void getText(char* buf, LTreeNode* item) const;
  void setImage(i32 imageIndex, LTreeNode* item);
  void setSelectedImage(i32 imageIndex, LTreeNode* item);
  // 0 without an image (as for the first image).
  i32 imageForItem(LTreeNode* item) const;
  void setData(u64 data, LTreeNode* item);
  u64 dataForItem(LTreeNode* item) const;
  // Shown at the next reload.
  void deleteItem(LTreeNode* item);
  LTreeNode* getSelectedItem() const;
  // Expands its collapsed parents, selects it alone and scrolls to it.
  void selectItem(LTreeNode* item);
  i32 getItemIndex(LTreeNode* item) const;
  // Device pixels, y given as -(y + height).
  QRect getItemRect(LTreeNode* item) const;
  LTreeNode* getItem(i32 row) const;
  LTreeNode* firstChildOfItem(LTreeNode* item) const;
  LTreeNode* nextSiblingOfItem(LTreeNode* item) const;
  LTreeNode* previousSiblingOfItem(LTreeNode* item) const;
  LTreeNode* getRoot() const;
  void expandTreeRoot();
  void expandItem(LTreeNode* item);
  void collapseItem(LTreeNode* item);
  void changeCheckState(i32 row, bool bCheck);
  bool isRowChecked(i32 row) const;
  void setEditHandler(LTreeViewLabelEditHandler* handler) { pEditHandler = handler; }
  LTreeViewLabelEditHandler* editHandler() const { return pEditHandler; }
  void setTvDragHandler(LTreeViewDragHandler* handler) { pDragHandler = handler; }
  LTreeViewDragHandler* tvDragHandler() const { return pDragHandler; }

  bool isExpandable(LTreeNode* node) const override { return node && !node->isLeaf(); }
  QVariant cellData(LTreeNode* node, int column, int role) override;
  bool setCellData(LTreeNode* node, int column, const QVariant& value, int role) override;
  Qt::ItemFlags cellFlags(LTreeNode* node, int column) const override;
  void handleEndEditing(LTreeNode* node, int column, const std::string& text) override;
  bool canDragRows() const override { return pDragHandler != nullptr; }

 private:
  LTreeNode* Insert(const char* text, LTreeNode* parent, i64 index, i32 imageIndex, u64 data);
  LCocoaTreeViewRowModel* Row(LTreeNode* item) const;
  void ItemChanged(LTreeNode* item);

  LTreeViewLabelEditHandler* pEditHandler = nullptr;
  LTreeViewDragHandler* pDragHandler = nullptr;
};
