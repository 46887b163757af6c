#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "foundation/LTypes.h"

class LTreeNode;

// An image of a row control's image list; cells share the list's images and
// are told apart from other images by identity.
using LOutlineImage = std::shared_ptr<const QImage>;

// The content of one cell. The text is kept as the UTF-8 the program gave
// and turned into a Qt string only when the cell is drawn.
struct LCocoaOutlineViewItemModel {
  std::string text;
  bool hasText = false;
  LOutlineImage image;
  // Shown instead of image while the row is selected, when set.
  LOutlineImage selectedImage;
  // The cell is drawn with room for an image.
  bool canShowImage = false;
  // A value the caller keeps with the cell.
  u64 data = 0;

  void setText(std::string value) {
    text = std::move(value);
    hasText = true;
  }
};

// One row of an outline view. The derived row models answer for their cells
// (the list's row keeps one item per column, the tree's row one item for
// every column); the base holds what every row has.
class LCocoaOutlineViewRowModel {
 public:
  virtual ~LCocoaOutlineViewRowModel() = default;

  // The row is expandable.
  bool canHaveChildRows = false;
  // Follows the view's expansion state of the row.
  bool expanded = false;
  bool checkboxState = false;
  bool showCheckBox = true;
  // The node holding this row model (not owned).
  LTreeNode* treeNode = nullptr;
  // Unset: the view's default.
  std::optional<QColor> textColor;
  std::optional<QColor> backgroundColor;

  // The cell of the column (null when the row has none).
  virtual LCocoaOutlineViewItemModel* itemForColumn(const QString& identifier) = 0;
  // Its text; null when there is no cell or no text.
  const std::string* textForColumn(const QString& identifier);
  // What a sort descriptor keyed by key reads from the row: the cell of the
  // column with that identifier.
  virtual const LCocoaOutlineViewItemModel* valueForKey(const QString& key) { return itemForColumn(key); }

  LCocoaOutlineViewItemModel* getColumnItem(const QString& identifier) { return itemForColumn(identifier); }
  const std::string* getColumnText(const QString& identifier) { return textForColumn(identifier); }
};
