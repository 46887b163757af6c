#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>
#include <string>

#include "foundation/LTypes.h"

class LCocoaOutlineViewImpl;
class LTreeNode;

// The cells of an outline view, drawn rather than made as views: text cells
// (label font a point below the system size, the column's alignment, long
// texts cut in the middle), image cells (the image 10 points in and 16 wide,
// the text from 31 points; the selected image while the row is selected),
// the list's button and drop-down cells, and the one text field that edits
// a cell in place. It tells the view's manager when editing begins, changes
// and ends, and when the field takes the focus. The end is told only once Qt
// has closed the field (reportEndedEdit, from the view's closeEditor): what
// the window does then may make the rows anew, which must not happen while
// Qt still holds the field it is closing.
class LCocoaOutlineViewCellDelegate : public QStyledItemDelegate {
 public:
  explicit LCocoaOutlineViewCellDelegate(LCocoaOutlineViewImpl* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A row with a drop-down cell is at least as tall as the drop-down that
  // opens in it wants to be, so neither the cell nor the open control clips
  // its text.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // What a pull-down cell (kind 2, or 3 with an edit field) of a row that
  // high takes beside its text: its arrow and the margins of its label.
  static int pullDownFrame(const QWidget* widget, int kind, int height);
  // A disabled list draws the rows' own text colour greyed as the palette
  // greys a text; other colours (a warning's red) stay.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // The cell being edited: its node (null when none) and table column.
  LTreeNode* editedNode() const { return pEditor ? pEditedNode : nullptr; }
  int editedColumn() const { return iEditedColumn; }
  QLineEdit* editor() const { return pEditor; }
  // Ends the edit under way, keeping what was typed.
  void finishEditing();
  // Closes a cell control the manager made (a drop-down whose choice is
  // made).
  void closeControl(QWidget* control);
  // Tells the manager of the edit committed last, if it has not heard of it.
  void reportEndedEdit();

 private:
  void PaintImageCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void PaintControlCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                        int kind) const;
  // The height a cell's drop-down (kind 2) or combo box (kind 3) asks for.
  int PullDownHeight(int kind) const;

  LCocoaOutlineViewImpl* pView;
  mutable QPointer<QLineEdit> pEditor;
  mutable LTreeNode* pEditedNode = nullptr;
  mutable int iEditedColumn = -1;
  mutable bool bEditBegan = false;
  // An edit committed and not yet told to the manager.
  struct EndedEdit {
    LTreeNode* node;
    int column;
    std::string text;
  };
  mutable std::optional<EndedEdit> endedEdit;
  // Drop-down and combo box heights, for the font they were measured in.
  mutable QString sMeasuredFontKey;
  mutable int iPullDownHeights[2] = {0, 0};
};

// The column header: titles in the label font two points below the system
// size, moved 10 points in when left-aligned and 20 points away from the
// right edge when right-aligned (room for the sort indicator), and the sort
// indicator on the column of the view's current sort when the header sorts.
// A right click sends the header's right-click command to the window when
// one is attached, and goes on to Qt otherwise.
class LCocoaOutlineViewHeader : public QHeaderView {
 public:
  LCocoaOutlineViewHeader(LCocoaOutlineViewImpl* view);

  // Where a title is drawn inside a section's rectangle; bArrow: clear of the
  // sort indicator at the section's right end (for a right-aligned title:
  // on a header that sorts).
  static QRect titleRectForBounds(const QRect& bounds, Qt::Alignment alignment, bool bArrow = false);
  // The font of the titles, and the width of a section that shows the title
  // whole (bArrow: beside the sort indicator).
  static QFont titleFont();
  static int titleWidth(const QString& title, Qt::Alignment alignment, bool bArrow = false);
  // A mouse button is down on the header: a section resized now is the
  // user's drag of its edge.
  bool isMouseDown() const { return bMouseDown; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  LCocoaOutlineViewImpl* pView;
  bool bMouseDown = false;
};
