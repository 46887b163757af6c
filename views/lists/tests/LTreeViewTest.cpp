// The tree view in a shown window: items added at their places, numbered in
// display order (rows under collapsed parents have none), sibling walks,
// selection that opens the way to an item, check boxes and label edits.
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "gui/tests/ControlTestSupport.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LCocoaOutlineViewModel.h"
#include "views/lists/LCocoaTreeView.h"
#include "views/lists/LTreeNode.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kTree = 951;
constexpr u32 kCmdChecked = 4601;

std::string TextOf(LCocoaTreeViewManager* tree, LTreeNode* item) {
  char buf[kLTextSize];
  tree->getText(buf, item);
  return buf;
}

struct TreeWindow {
  LCocoaTreeViewImpl* view = nullptr;
  // Declared after view on purpose: the callback that sets view runs while dialog is being
  // constructed, and a view initialised later would be reset to null.
  ShownControlDialog dialog;

  explicit TreeWindow(u32 style)
      : dialog([this, style](ControlDialog* d) {
          view = new LCocoaTreeViewImpl(d->View(), QRect(10, 10, 300, 220), kTree, style);
          view->show();
        }) {}
  LCocoaTreeViewManager* tree() { return view->manager(); }
};

// Keeps each finished edit as "id text" and accepts it with true, without touching the item, so a
// test can tell what the tree itself does with the text.
class RecordingLabels : public LTreeViewLabelEditHandler {
 public:
  std::vector<std::string> edits;
  bool LabelEdited(i32 id, LTreeNode* item, const char* text) override {
    edits.push_back(std::to_string(id) + " " + text);
    return true;
  }
};

TEST_F(WindowTest, ItemsGoWhereTheyAreAskedAndSiblingsWalk) {
  TreeWindow w(0);
  LCocoaTreeViewManager* tree = w.tree();
  // Built out of order to try each way of placing: North and South are appended, East goes in
  // after North, West goes in front. Other is a second top-level item, so it cannot serve as a
  // place among the children of Stores. The last argument is the data word read back below.
  LTreeNode* stores = tree->addItemLast("Stores", nullptr, -1, 1);
  LTreeNode* north = tree->addItemLast("North", stores, -1, 2);
  LTreeNode* south = tree->addItemLast("South", stores, -1, 3);
  LTreeNode* east = tree->addItem("East", stores, north, -1, 4);
  LTreeNode* west = tree->addItemFirst("West", stores, -1, 5);
  LTreeNode* other = tree->addItemLast("Other", nullptr, -1, 6);
  // After an item of another parent: appended.
  LTreeNode* last = tree->addItem("Last", stores, other, -1, 7);

  std::vector<std::string> children;
  for (LTreeNode* c = tree->firstChildOfItem(stores); c; c = tree->nextSiblingOfItem(c))
    children.push_back(TextOf(tree, c));
  EXPECT_EQ(children, std::vector<std::string>({"West", "North", "East", "South", "Last"}));
  EXPECT_EQ(tree->previousSiblingOfItem(west), nullptr);
  EXPECT_EQ(tree->previousSiblingOfItem(last), south);
  EXPECT_EQ(tree->nextSiblingOfItem(last), nullptr);
  EXPECT_EQ(tree->getRoot(), stores);
  EXPECT_EQ(tree->dataForItem(east), 4u);
  // TextOf hands over an uninitialised buffer, so this holds only if getText writes an empty
  // string for a null item.
  EXPECT_EQ(TextOf(tree, nullptr), "");
  EXPECT_EQ(tree->imageForItem(east), 0) << "no image reads as the first";

  // Collapsed: the children have no rows, though the tree counts them.
  EXPECT_EQ(tree->getItemIndex(north), -1);
  EXPECT_EQ(tree->getItemIndex(other), 1);
  // Two top-level items and five children, whether or not they have a row.
  EXPECT_EQ(tree->rowCount(), 7);
  // Once open, the rows run Stores 0, West 1, North 2, East 3, South 4, Last 5, Other 6.
  tree->expandTreeRoot();
  EXPECT_EQ(tree->getItemIndex(north), 2);
  EXPECT_EQ(tree->getItemIndex(other), 6);
  EXPECT_EQ(tree->getItem(3), east);
  EXPECT_EQ(tree->getItem(-1), nullptr);
  SaveScreen(w.dialog->View(), "tree_view");

  // The rows below close up, so East moves from 3 to 2. The north pointer is not used after this.
  tree->deleteItem(north);
  EXPECT_EQ(tree->getItemIndex(east), 2);
}

TEST_F(WindowTest, SelectingADeepItemOpensItsParents) {
  TreeWindow w(0);
  LCocoaTreeViewManager* tree = w.tree();
  LTreeNode* a = tree->addItemLast("Warehouse", nullptr, -1, 0);
  LTreeNode* b = tree->addItemLast("Aisle 3", a, -1, 0);
  LTreeNode* c = tree->addItemLast("Shelf 12", b, -1, 0);
  EXPECT_EQ(tree->getItemIndex(c), -1);
  // Both parents start collapsed. Opening them gives Warehouse row 0, Aisle 3 row 1 and Shelf 12
  // row 2.
  tree->selectItem(c);
  EXPECT_EQ(tree->getItemIndex(c), 2);
  EXPECT_EQ(tree->getSelectedItem(), c);
  // The vertical axis is flipped: a row 20 high at y 40 would give y -60, so a visible row reads
  // as negative.
  const QRect rect = tree->getItemRect(c);
  EXPECT_LT(rect.y(), 0) << "y is given as -(y + height)";
  EXPECT_GT(rect.height(), 0);
  tree->collapseItem(a);
  EXPECT_EQ(tree->getItemIndex(b), -1);
}

TEST_F(WindowTest, CheckBoxesAndLabelEdits) {
  TreeWindow w(0x100 | 0x8);
  LCocoaTreeViewManager* tree = w.tree();
  tree->setCheckStateChangeCommand(kCmdChecked);
  RecordingLabels labels;
  tree->setEditHandler(&labels);
  LTreeNode* parent = tree->addItemLast("Hardware", nullptr, -1, 0);
  LTreeNode* child = tree->addItemLast("Bolts", parent, -1, 0);
  // The child needs a row of its own before its box can be clicked. The commands so far are then
  // taken, leaving only those of the click for the check below.
  tree->expandItem(parent);
  (void)w.dialog->TakeCommands();

  // A click on the box of the child changes that item alone.
  const QModelIndex index = tree->model()->indexOfNode(child);
  QStyleOptionViewItem option;
  option.rect = w.view->visualRect(index);
  // The option carries little more than the row's rectangle, so the style may give no valid box;
  // the click then goes 8 pixels in from the row's left edge, at half its height.
  const QRect box = w.view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w.view);
  QTest::mouseClick(w.view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    box.isValid() ? box.center() : option.rect.topLeft() + QPoint(8, option.rect.height() / 2));
  // Check states go by display row: the parent is 0 and the child 1. Row -1 below stands for no
  // item and reads as unchecked.
  EXPECT_TRUE(tree->isRowChecked(1));
  EXPECT_FALSE(tree->isRowChecked(0));
  EXPECT_EQ(w.dialog->TakeCommands(), std::vector<u32>({kCmdChecked}));
  tree->changeCheckState(0, true);
  EXPECT_TRUE(tree->isRowChecked(0));
  EXPECT_FALSE(tree->isRowChecked(-1));

  // The edited label goes to the handler; the tree leaves the text to it.
  tree->selectItem(child);
  // The index taken before the click still holds, since no row was added or removed in between.
  w.view->edit(index);
  QLineEdit* editor = w.view->cellDelegate()->editor();
  ASSERT_NE(editor, nullptr);
  // With the old label selected, typing replaces "Bolts" instead of adding to it.
  editor->selectAll();
  QTest::keyClicks(editor, "Hex bolts");
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor may close only after the key event has returned, so the event loop has to run
  // before the results are read.
  EXPECT_TRUE(WaitFor([&] { return w.view->cellDelegate()->editor() == nullptr; }));
  EXPECT_EQ(labels.edits, std::vector<std::string>({std::to_string(kTree) + " Hex bolts"}));
  EXPECT_EQ(TextOf(tree, child), "Bolts");
  SaveScreen(w.dialog->View(), "tree_view_check_boxes");
}

}  // namespace
