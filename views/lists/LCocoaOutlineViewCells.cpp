/*
 * Paints the cells and header titles of an outline view and runs the text field that edits a cell
 * in place. Painting picks its path from the index's data roles: a control kind first, then an
 * image, then plain text. An edit passes from createEditor through setEditorData and setModelData
 * to destroyEditor, its state held in mutable members because Qt declares these methods const. A
 * commit waits in endedEdit until reportEndedEdit hands it to the manager. In the header, painting
 * and measuring share titleRectForBounds, so a width computed for a title matches the room it is
 * drawn in.
 */
#include "views/lists/LCocoaOutlineViewCells.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/lists/LCocoaOutlineViewImpl.h"
#include "views/lists/LCocoaOutlineViewManager.h"
#include "views/lists/LCocoaOutlineViewModel.h"

LCocoaOutlineViewCellDelegate::LCocoaOutlineViewCellDelegate(LCocoaOutlineViewImpl* view)
    : QStyledItemDelegate(view->itemView()), pView(view) {}

void LCocoaOutlineViewCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& cellOption,
                                          const QModelIndex& index) const {
  // The focus is shown around the current row, not one of its cells (the
  // view draws it).
  QStyleOptionViewItem option(cellOption);
  option.state &= ~QStyle::State_HasFocus;
  const int kind = index.data(LCocoaOutlineViewModel::kCellKindRole).toInt();
  // Kind 1 is a button, 2 a drop-down and 3 a combo box with typing. A model without the role
  // gives an invalid value that reads as 0, so the cell falls through to the image or text path. A
  // control kind wins over the image role.
  if (kind >= 1 && kind <= 3) {
    PaintControlCell(painter, option, index, kind);
    return;
  }
  if (index.data(LCocoaOutlineViewModel::kImageCellRole).toBool()) {
    PaintImageCell(painter, option, index);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

QSize LCocoaOutlineViewCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const int kind = index.data(LCocoaOutlineViewModel::kCellKindRole).toInt();
  if (kind == 2 || kind == 3) size.setHeight(std::max(size.height(), PullDownHeight(kind)));
  // Check boxes in rows one above the other keep a little room between
  // them instead of touching as one column of frames.
  if (index.data(Qt::CheckStateRole).isValid()) {
    const QWidget* view = pView->itemView();
    const int box = view->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, view);
    // The height only ever grows here: an indicator of 14 pixels asks for a row of at least 18,
    // and a row already taller for its text stays so.
    size.setHeight(std::max(size.height(), box + 4));
  }
  return size;
}

// The base class calls this when it paints a text cell, and the image and control painters call it
// themselves, so the greying reaches each kind of cell. It also fills in the text, font and
// alignment that those painters use.
void LCocoaOutlineViewCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The rows' colour is set for every group of the palette, the disabled
  // one too.
  const QColor disabled = pView->itemView()->palette().color(QPalette::Disabled, QPalette::Text);
  // Black in the disabled group is taken for the rows' plain text colour. Another colour fails the
  // test and is left as it was set.
  if (option->palette.color(QPalette::Disabled, QPalette::Text) == QColor(Qt::black))
    option->palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
}

// Answers from a cache with one height for each of the two kinds, where 0 means not measured yet.
// A changed font clears both, so that a height from the old font is never given for the new one. A
// combo box is therefore built just once per kind and font, not for each row Qt asks about.
int LCocoaOutlineViewCellDelegate::PullDownHeight(int kind) const {
  const QFont font = pView->itemView()->viewport()->font();
  const QString key = font.key();
  if (key != sMeasuredFontKey) {
    sMeasuredFontKey = key;
    iPullDownHeights[0] = iPullDownHeights[1] = 0;
  }
  // A reference into the cache, so the assignment at the end stores the height as well as
  // returning it.
  int& height = iPullDownHeights[kind == 3 ? 1 : 0];
  if (height > 0) return height;
  // Measured on a control made as the list makes the cell's own (no frame,
  // typing allowed in a combo box), in the font of the rows' area, which
  // both it and the drawn cell use.
  QComboBox pullDown;
  pullDown.setFrame(false);
  pullDown.setEditable(kind == 3);
  pullDown.setFont(font);
  pullDown.setStyle(pView->itemView()->style());
  height = pullDown.sizeHint().height();
  return height;
}

void LCocoaOutlineViewCellDelegate::PaintImageCell(QPainter* painter, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The panel goes first, as it paints the selection's background; drawn later it would cover the
  // picture and the text.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  const bool bSelected = opt.state & QStyle::State_Selected;
  QVariant picture = bSelected ? index.data(LCocoaOutlineViewModel::kSelectedImageRole) : QVariant();
  // A selected row without a selected image falls back to the ordinary one.
  if (!picture.isValid()) picture = index.data(LCocoaOutlineViewModel::kImageRole);
  const QRect cell = opt.rect;
  if (picture.isValid()) {
    const QImage image = picture.value<QImage>();
    // The image is fitted into 16 pixels by the cell's height, keeping its proportions. One of 32
    // by 32 in a cell 20 high becomes 16 by 16 and is drawn 2 pixels down, which centres it.
    const QSize size = image.size().scaled(QSize(16, cell.height()), Qt::KeepAspectRatio);
    const QRect target(cell.x() + 10, cell.y() + (cell.height() - size.height()) / 2, size.width(), size.height());
    painter->drawImage(target, image);
  }
  // The text starts here with or without a picture, so texts in a column line up. A picture ends
  // at 26 at the widest, which leaves 5 pixels between them.
  const QRect textRect = cell.adjusted(31, 0, 0, 0);
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
  const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideMiddle, textRect.width());
  painter->drawText(textRect, int(opt.displayAlignment), text);
  painter->restore();
}

// Draws a picture of the control through the style; no widget exists until the cell is edited. The
// option is filled as for a text cell, then its palette, rectangle and text are carried over to
// the control's own option.
void LCocoaOutlineViewCellDelegate::PaintControlCell(QPainter* painter, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index, int kind) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  // The cell's control takes the list's state and colours: a disabled list
  // shows its buttons and pull-downs as disabled as its texts.
  const QStyle::State enabled = (widget && widget->isEnabled()) ? QStyle::State_Enabled : QStyle::State_None;
  if (kind == 1) {
    QStyleOptionButton button;
    button.palette = opt.palette;
    button.rect = opt.rect;
    button.text = opt.text;
    button.state = enabled;
    button.features = QStyleOptionButton::Flat;
    const QVariant picture = index.data(LCocoaOutlineViewModel::kImageRole);
    if (picture.isValid()) {
      button.icon = QIcon(QPixmap::fromImage(picture.value<QImage>()));
      button.iconSize = QSize(16, 16);
    }
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    return;
  }
  QStyleOptionComboBox combo;
  combo.palette = opt.palette;
  combo.rect = opt.rect;
  combo.currentText = opt.text;
  combo.state = enabled;
  combo.editable = kind == 3;
  combo.frame = false;
  // In the cells' font, as the texts beside it and as its column is sized.
  painter->save();
  painter->setFont(opt.font);
  style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, widget);
  // The complex control covers the field and the arrow but not the current text, which the style
  // draws as a separate label element.
  style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, widget);
  painter->restore();
}

// Lays out a combo box 200 wide and takes away what the style leaves for its edit field. The
// chosen width cancels out as long as the style's arrow and margins do not grow with it: a field
// of 172 gives 200 - 172 + 2 = 30.
int LCocoaOutlineViewCellDelegate::pullDownFrame(const QWidget* widget, int kind, int height) {
  QStyleOptionComboBox combo;
  constexpr int kWidth = 200;
  combo.rect = QRect(0, 0, kWidth, height);
  combo.editable = kind == 3;
  combo.frame = false;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect field = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, widget);
  // The label is drawn a pixel inside the field on each side.
  return kWidth - field.width() + 2;
}

// The manager may supply its own control first, and a text field is made only when it gives none.
// Such a control is not recorded in pEditor, so finishEditing and editedNode do not apply to it.
// Without a manager or a node the cell cannot be edited.
QWidget* LCocoaOutlineViewCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  LCocoaOutlineViewManager* manager = pView->outlineManager();
  LTreeNode* node = static_cast<LTreeNode*>(index.internalPointer());
  if (!manager || !node) return nullptr;
  if (QWidget* control = manager->createCellEditor(parent, node, index.column())) return control;
  auto* field = new QLineEdit(parent);
  field->setFrame(false);
  field->setFont(index.data(Qt::FontRole).value<QFont>());
  field->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
  // A commit that Qt never closed is not told: its row may have gone since.
  endedEdit.reset();
  pEditor = field;
  pEditedNode = node;
  iEditedColumn = index.column();
  bEditBegan = false;
  const int column = index.column();
  // Qt sends textEdited for typing but not for setText, so filling the field in setEditorData does
  // not count as the beginning of an edit. The first change is told twice, as the beginning and
  // then as a change, both with the text after it. The field is the connection's context, so the
  // captured pointers are used only while it lives.
  QObject::connect(field, &QLineEdit::textEdited, field, [this, manager, node, column](const QString& text) {
    if (!bEditBegan) {
      bEditBegan = true;
      manager->handleBeginEditing(node, column, text.toStdString());
    }
    manager->handleEditChanging(node, column, text.toStdString());
  });
  return field;
}

void LCocoaOutlineViewCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* field = qobject_cast<QLineEdit*>(editor);
  // A control from the manager that is not a line edit gets nothing from here; setModelData passes
  // it over in the same way.
  if (!field) return;
  field->setText(index.data(Qt::EditRole).toString());
  if (LCocoaOutlineViewManager* manager = pView->outlineManager())
    manager->textFieldReceivedFocus(static_cast<LTreeNode*>(index.internalPointer()), index.column(),
                                    field->text().toStdString());
}

void LCocoaOutlineViewCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                 const QModelIndex& index) const {
  auto* field = qobject_cast<QLineEdit*>(editor);
  if (!field) return;
  const QString text = field->text();
  LTreeNode* node = static_cast<LTreeNode*>(index.internalPointer());
  model->setData(index, text, Qt::EditRole);
  // Qt closes the field after this; the manager hears of the end then.
  endedEdit = EndedEdit{node, index.column(), text.toStdString()};
}

// Does nothing when no commit is waiting, so it can be called after each closed editor, including
// one closed without a commit.
void LCocoaOutlineViewCellDelegate::reportEndedEdit() {
  if (!endedEdit) return;
  const EndedEdit ended = std::move(*endedEdit);
  // Cleared before the manager is called: a nested call then finds nothing to tell twice, and a
  // commit made by the manager's handler is not wiped afterwards.
  endedEdit.reset();
  if (LCocoaOutlineViewManager* manager = pView->outlineManager())
    manager->handleEndEditing(ended.node, ended.column, ended.text);
}

void LCocoaOutlineViewCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Only the field now recorded clears the edit state. The manager's own controls, or an older
  // field destroyed after a new one was opened, leave the current edit alone.
  if (editor == pEditor) {
    pEditor = nullptr;
    pEditedNode = nullptr;
    iEditedColumn = -1;
  }
  QStyledItemDelegate::destroyEditor(editor, index);
}

// The two signals drive the view the way Qt's own end of an edit does. The commit must come first,
// as it leads to setModelData, which reads the field; closing first would lose the typed text.
// NoHint keeps the view from opening the next cell.
void LCocoaOutlineViewCellDelegate::finishEditing() {
  QLineEdit* field = pEditor;
  if (!field) return;
  emit const_cast<LCocoaOutlineViewCellDelegate*>(this)->commitData(field);
  emit const_cast<LCocoaOutlineViewCellDelegate*>(this)->closeEditor(field, QAbstractItemDelegate::NoHint);
}

void LCocoaOutlineViewCellDelegate::closeControl(QWidget* control) {
  if (control)
    emit const_cast<LCocoaOutlineViewCellDelegate*>(this)->closeEditor(control, QAbstractItemDelegate::NoHint);
}

// --- Header ---

LCocoaOutlineViewHeader::LCocoaOutlineViewHeader(LCocoaOutlineViewImpl* view)
    : QHeaderView(Qt::Horizontal, view->itemView()), pView(view) {
  // A QHeaderView made by hand does not respond to clicks by default; without this it would send
  // no sectionClicked.
  setSectionsClickable(true);
  setSectionsMovable(false);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect LCocoaOutlineViewHeader::titleRectForBounds(const QRect& bounds, Qt::Alignment alignment, bool bArrow) {
  const QRect title = bounds.adjusted(3, 0, -3, 0);
  // Right-aligned titles leave the indicator's room (kArrowRoom with the
  // margin above) on any header that sorts, so that they stay in place
  // whichever column is sorted; the others only where it shows. A header
  // that never sorts keeps no room for it.
  constexpr int kArrowRoom = 14;
  if (alignment & Qt::AlignRight) return bArrow ? title.adjusted(0, 0, -20, 0) : title;
  const QRect clear = bArrow ? title.adjusted(0, 0, -kArrowRoom, 0) : title;
  if (alignment & Qt::AlignHCenter) return clear;
  // In a section 100 wide from x 0, a left-aligned title starts at 13 and gets 84 pixels, or 70
  // when the arrow shows.
  return clear.adjusted(10, 0, 0, 0);
}

QFont LCocoaOutlineViewHeader::titleFont() {
  QFont font = QApplication::font();
  font.setPointSizeF(font.pointSizeF() - 2);
  return font;
}

int LCocoaOutlineViewHeader::titleWidth(const QString& title, Qt::Alignment alignment, bool bArrow) {
  // Rounded up, since a width cut down to whole pixels could be too narrow and shorten the title.
  const int text = int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title)));
  // What titleRectForBounds takes from a section of that width, added back.
  const QRect bounds(0, 0, 1000, 10);
  return text + bounds.width() - titleRectForBounds(bounds, alignment, bArrow).width();
}

// The style draws just the empty section, with its text and indicator cleared; the title and the
// arrow follow by hand, placed by this class's own rules. Left in the option, the style could draw
// them a second time.
void LCocoaOutlineViewHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logicalIndex;
  opt.text.clear();
  opt.sortIndicator = QStyleOptionHeader::None;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

  const QAbstractItemModel* model = this->model();
  if (!model) return;
  const QString title = model->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
  const auto alignment = Qt::Alignment(model->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
  // The indicator shows only on a sorting header, on the sorted column; the
  // title keeps clear of it.
  LCocoaOutlineViewManager* manager = pView->outlineManager();
  // The tests run in this order because the last one reads the first descriptor and the column's
  // entry, which the earlier ones prove to exist. A negative section turns into a huge unsigned
  // number and fails the range test.
  const bool bSorted = pView->_sortableHeader && manager && !pView->sortDescriptors.empty() &&
                       u64(logicalIndex) < manager->tableColumns.size() &&
                       pView->sortDescriptors.front().key == manager->tableColumns[u64(logicalIndex)].identifier;
  const QFont font = titleFont();
  painter->save();
  painter->setFont(font);
  painter->setPen(palette().color(QPalette::ButtonText));
  const bool bArrowRoom = (alignment & Qt::AlignRight) ? pView->_sortableHeader : bSorted;
  const QRect titleRect = titleRectForBounds(rect, alignment, bArrowRoom);
  const QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, titleRect.width());
  painter->drawText(titleRect, int(alignment | Qt::AlignVCenter), shown);
  painter->restore();

  if (!bSorted) return;
  const LSortDescriptor& sort = pView->sortDescriptors.front();
  QStyleOptionHeader arrow;
  arrow.initFrom(this);
  // In a section from 0 to 99 the arrow takes 83 to 94, and a left-aligned title beside it ends at
  // 82, so the two do not overlap.
  arrow.rect = QRect(rect.right() - 16, rect.top(), 12, rect.height());
  // SortDown for ascending is the same pairing QHeaderView uses for its own indicator.
  arrow.sortIndicator = sort.ascending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
  style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
}

void LCocoaOutlineViewHeader::mousePressEvent(QMouseEvent* event) {
  // When the window takes the command the press ends here, and neither the flag nor Qt's header
  // sees it.
  if (event->button() == Qt::RightButton &&
      LWindowSpecific::SendCommandWithKey(this, LEventKind::kRightClick, LWindow::FromView(this))) {
    return;
  }
  // Set before Qt handles the press, so that whatever the header signals from then on already
  // finds the flag up. Only the left button counts.
  bMouseDown = event->button() == Qt::LeftButton;
  QHeaderView::mousePressEvent(event);
}

void LCocoaOutlineViewHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Qt goes first, so that signals it sends while ending a drag still find the flag set.
  QHeaderView::mouseReleaseEvent(event);
  bMouseDown = false;
}
