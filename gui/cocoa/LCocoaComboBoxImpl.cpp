/*
 * Editable combo box whose list is kept twice: the manager's arrItems is the master, and Reload
 * copies its texts into the Qt box after rows are added or removed. Several methods take an index
 * that skips separators, which RowOfEntry turns into a row. iSelectedRow is the manager's own
 * record of the selection and has to move with insertions and deletions. Qt signals from the
 * user's actions become commands to the window, while selection and text changes made by the
 * program block the box's signals.
 */
#include "gui/cocoa/LCocoaComboBoxImpl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>

#include <algorithm>

#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

namespace {

constexpr char kNotANumber[] = "You can only type a number here.";

void CopyOut(const QString& text, char* buf, u32 size) {
  if (buf && size > 0) LStrCopyN(buf, text.toUtf8().constData(), size);
}

// Digits only, as one unsigned 64-bit number; an empty text is fine.
class LCocoaComboBoxNumberFormatter : public QValidator {
 public:
  using QValidator::QValidator;
  // Intermediate is never answered, so a bad keystroke is refused at once and Qt emits
  // inputRejected, which leads to the tip. Empty has to be acceptable or the field could not be
  // cleared.
  State validate(QString& input, int& pos) const override {
    if (input.isEmpty()) return Acceptable;
    bool bOk = false;
    (void)input.toULongLong(&bOk, 10);
    // toULongLong alone would let a sign or blanks through, so "+5" is refused here;
    // 18446744073709551616, one above the 64-bit maximum, has already failed the conversion.
    for (const QChar c : input) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) bOk = false;
    }
    return bOk ? Acceptable : Invalid;
  }
};

}  // namespace

// --- The entries ---

LCocoaComboBoxManager::LCocoaComboBoxManager(LCocoaComboBoxImpl* box) : pBox(box) {}

i32 LCocoaComboBoxManager::addItem(const char* text) {
  return addItemWithData(text, 0);
}

// A text already listed keeps its old data; the new data is dropped.
i32 LCocoaComboBoxManager::addItemWithData(const char* text, u64 data) {
  return Insert(LQStringFromUTF8(text), data, i32(arrItems.size()));
}

i32 LCocoaComboBoxManager::addItemWithImages(const char* text, u64 data, i32 image, i32 selectedImage) {
  if (!pBox->isExtended() && (image >= 1 || selectedImage >= 1)) return -1;
  const i32 position = addItemWithData(text, data);
  if (position >= 0 && pBox->isExtended()) {
    arrItems[size_t(position)].image = image;
    arrItems[size_t(position)].selectedImage = selectedImage;
  }
  return position;
}

i32 LCocoaComboBoxManager::insertItem(const char* text, i32 position) {
  if (position < 0) return -1;
  const bool bAppends = position >= i32(arrItems.size());
  const size_t countBefore = arrItems.size();
  const i32 at = Insert(LQStringFromUTF8(text), 0, position);
  // An entry put in the middle is shown when nothing else is selected.
  if (!bAppends && arrItems.size() > countBefore && iSelectedRow < 0) SelectRow(at);
  return at;
}

i32 LCocoaComboBoxManager::Insert(const QString& text, u64 data, i32 position) {
  for (size_t i = 0; i < arrItems.size(); ++i) {
    if (arrItems[i].text == text) return i32(i);
  }
  if (position > i32(arrItems.size())) position = i32(arrItems.size());
  arrItems.insert(arrItems.begin() + position, Item{text, data});
  if (text == QLatin1String(SeparatorText())) ++nSeparators;
  // The selection follows its entry: with row 2 selected, an insertion at 1 makes it row 3. Reload
  // hands the value to Qt, so it is corrected first.
  if (iSelectedRow >= position) ++iSelectedRow;
  Reload();
  return position;
}

void LCocoaComboBoxManager::addSeparator() {
  (void)addItem(SeparatorText());
}

// Counts entries only: with rows A, separator, B, index 1 passes over row 1 and answers row 2.
int LCocoaComboBoxManager::RowOfEntry(i32 index) const {
  if (index < 0) return -1;
  i32 entry = 0;
  for (size_t row = 0; row < arrItems.size(); ++row) {
    if (arrItems[row].text == QLatin1String(SeparatorText())) continue;
    if (entry++ == index) return int(row);
  }
  return -1;
}

void LCocoaComboBoxManager::deleteItemAtIndex(i32 index) {
  const int row = RowOfEntry(index);
  if (row < 0) return;
  // RowOfEntry does not answer a separator's row, so nSeparators stays right without a change.
  arrItems.erase(arrItems.begin() + row);
  if (iSelectedRow == row) iSelectedRow = -1;
  // Rows after the deleted one move up: selected row 3 becomes 2 when row 1 goes.
  if (iSelectedRow > row) --iSelectedRow;
  Reload();
}

void LCocoaComboBoxManager::deleteAllItems() {
  arrItems.clear();
  nSeparators = 0;
  iSelectedRow = -1;
  Reload();
}

void LCocoaComboBoxManager::selectItemWithText(const char* text) {
  const i32 row = getItemWithText(text);
  if (row >= 0) SelectRow(row);
}

void LCocoaComboBoxManager::selectItemAtIndex(i32 index) {
  const int row = RowOfEntry(index);
  if (row >= 0) SelectRow(row);
}

// The row must exist, since arrItems is indexed unchecked. showText runs even when Qt's index does
// not change, so the entry's text replaces whatever was typed. No command is sent from here.
void LCocoaComboBoxManager::SelectRow(int row) {
  iSelectedRow = row;
  const QSignalBlocker quiet(pBox);
  pBox->setCurrentIndex(row);
  pBox->showText(arrItems[size_t(row)].text);
}

// The reverse of RowOfEntry: with rows A, separator, B, selected row 2 has one entry before it and
// answers 1.
i32 LCocoaComboBoxManager::getSelectedItem() const {
  if (iSelectedRow < 0 || iSelectedRow >= int(arrItems.size())) return -1;
  if (arrItems[size_t(iSelectedRow)].text == QLatin1String(SeparatorText())) return -1;
  i32 entry = 0;
  for (int row = 0; row < iSelectedRow; ++row) {
    if (arrItems[size_t(row)].text != QLatin1String(SeparatorText())) ++entry;
  }
  return entry;
}

void LCocoaComboBoxManager::getCurrentText(char* buf, u32 size) const {
  CopyOut(pBox->currentText(), buf, size);
}

void LCocoaComboBoxManager::setCurrentText(const char* text) {
  const QSignalBlocker quiet(pBox);
  pBox->showText(LQStringFromUTF8(text));
}

void LCocoaComboBoxManager::getItemText(char* buf, u32 size, i32 index, bool bSkipSeparators) const {
  CopyOut(QString(), buf, size);
  const int row = bSkipSeparators ? RowOfEntry(index) : index;
  if (row >= 0 && row < int(arrItems.size())) CopyOut(arrItems[size_t(row)].text, buf, size);
}

void LCocoaComboBoxManager::setItemData(u64 data, i32 index) {
  const int row = RowOfEntry(index);
  if (row >= 0) arrItems[size_t(row)].data = data;
}

u64 LCocoaComboBoxManager::getItemDataAtIndex(i32 index) const {
  const int row = RowOfEntry(index);
  return row < 0 ? 0 : arrItems[size_t(row)].data;
}

i32 LCocoaComboBoxManager::getItemWithText(const char* text) const {
  const QString wanted = LQStringFromUTF8(text);
  for (size_t row = 0; row < arrItems.size(); ++row) {
    if (arrItems[row].text == wanted) return i32(row);
  }
  return -1;
}

i32 LCocoaComboBoxManager::getItemCount() const {
  return i32(arrItems.size()) - nSeparators;
}

void LCocoaComboBoxManager::Reload() {
  // The list is filled again; the text being shown stays.
  const QSignalBlocker quiet(pBox);
  // Saved before clear(), because clearing, refilling and setting the index all change the text of
  // an editable box.
  const QString text = pBox->currentText();
  // A field being typed into keeps its cursor.
  QLineEdit* field = pBox->lineEdit();
  const int cursor = field->hasFocus() ? field->cursorPosition() : 0;
  pBox->clear();
  for (const Item& item : arrItems) pBox->addItem(item.text);
  pBox->setCurrentIndex(iSelectedRow);
  pBox->showText(text);
  // Comes last because showText puts the cursor at the start.
  field->setCursorPosition(cursor);
}

void LCocoaComboBoxManager::comboBoxWillPopUp() {
  (void)LWindowSpecific::SendCommand(pBox, iDropdownCommand, pBox->llibWindow());
}

// Runs when the user picks a row, even the one already current. The selection is updated before
// the command, so a receiver asking for the selected entry gets the new one.
void LCocoaComboBoxManager::rowChosen(int row) {
  if (row < 0 || row >= int(arrItems.size())) return;
  SelectRow(row);
  (void)LWindowSpecific::SendCommand(pBox, iSelectionChangeCommand, pBox->llibWindow());
}

// Adds the typed text without selecting it: iSelectedRow keeps its entry while the field shows the
// new text. A text already listed changes nothing.
void LCocoaComboBoxManager::handleEndEditing() {
  const QByteArray text = pBox->currentText().toUtf8();
  if (!text.isEmpty()) (void)addItem(text.constData());
}

// --- The box ---

LCocoaComboBoxImpl::LCocoaComboBoxImpl(QWidget* parent, const QRect& frame)
    : QComboBox(parent), pManager(std::make_unique<LCocoaComboBoxManager>(this)) {
  setGeometry(frame);
  // Creates the line edit that the connections below and Reload need, so it comes before them.
  setEditable(true);
  // The manager decides what joins the list.
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::activated, this, [this](int row) { pManager->rowChosen(row); });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { TextEdited(); });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { EditingFinished(); });
  connect(lineEdit(), &QLineEdit::inputRejected, this, [this] { InputRejected(); });
}

LCocoaComboBoxImpl::~LCocoaComboBoxImpl() = default;

LWindow* LCocoaComboBoxImpl::llibWindow() const {
  return LWindow::FromView(const_cast<LCocoaComboBoxImpl*>(this));
}

void LCocoaComboBoxImpl::setID(i32 id) {
  LSetViewTag(this, id);
}

void LCocoaComboBoxImpl::setIsNumeric(bool b) {
  bNumeric = b;
  lineEdit()->setValidator(b ? new LCocoaComboBoxNumberFormatter(this) : nullptr);
}

void LCocoaComboBoxImpl::setPrompt(const char* text) {
  const QString prompt = LQStringFromUTF8(text);
  lineEdit()->setPlaceholderText(prompt);
  if (prompt.isEmpty()) return;
  // The box is never narrower than its hint needs in the font of its text
  // field: the field's own margins (two pixels a side), its text margins,
  // and what the box keeps around the field (frame and arrow).
  QStyleOptionComboBox option;
  initStyleOption(&option);
  constexpr int kProbeWidth = 1000;
  option.rect = QRect(0, 0, kProbeWidth, std::max(height(), 1));
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QMargins margins = lineEdit()->textMargins();
  // The trial width shows what the style keeps for itself: a field of 970 in 1000 means 30 around
  // it. A prompt 100 wide with no text margins then needs 100 + 4 + 30 + 1 = 135.
  const int need = lineEdit()->fontMetrics().horizontalAdvance(prompt) + 2 * 2 + margins.left() + margins.right() +
                   (kProbeWidth - field.width()) + 1;
  // The minimum is only raised here; a shorter or empty prompt set later leaves it.
  if (need > minimumWidth()) setMinimumWidth(need);
}

void LCocoaComboBoxImpl::showText(const QString& text) {
  setEditText(text);
  lineEdit()->setCursorPosition(0);
}

void LCocoaComboBoxImpl::TextEdited() {
  LWindow* window = llibWindow();
  if (window) window->HideBubbleTip();
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kTextChanged, window);
}

// Return raises this signal too, not just leaving the field. The command goes out before the text
// joins the list, so a receiver acting at once still finds the list without it.
void LCocoaComboBoxImpl::EditingFinished() {
  // The list dropping down takes the focus for a moment; editing goes on.
  if (QApplication::activePopupWidget() || view()->isVisible()) return;
  (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kLostFocus, llibWindow());
  pManager->handleEndEditing();
}

void LCocoaComboBoxImpl::InputRejected() {
  LWindow* window = llibWindow();
  if (!window) return;
  if (window->IsCreated() && window->IsVisible())
    window->ShowBubbleTipAtControl(i32(LGetViewTag(this)), kNotANumber);
  else
    window->HideBubbleTip();
}

// The command goes first, so entries it adds at once are there when Qt opens the list.
void LCocoaComboBoxImpl::showPopup() {
  pManager->comboBoxWillPopUp();
  QComboBox::showPopup();
}

// The arrow counts as the last 20 pixels whatever the style draws: in a box 200 wide, x from 180
// on.
void LCocoaComboBoxImpl::mousePressEvent(QMouseEvent* event) {
  // A click on the arrow ends the editing elsewhere before the list opens.
  if (event->position().x() >= width() - 20) LWindowSpecific::LoseEditControlFocus(this);
  if (event->button() == Qt::RightButton) LWindowSpecific::LoseEditControlFocus(this);
  QComboBox::mousePressEvent(event);
}
