/*
 * Drives modal dialogs from tests. OwnerOf finds the window that holds a control id, Control
 * fetches the widget from it, and the helpers that type, click, choose and read build on these
 * two. A modal run blocks its caller, so WhenUp and WhenNextModal have to be called before the
 * window they wait for is opened. A failed ASSERT in a helper leaves only that helper; the calling
 * test goes on.
 */
#include "windows/net/tests/SettingsTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "views/dialogs/tests/DialogTestSupport.h"

namespace KSettingsTest {

LWindow* OwnerOf(i32 id) {
  QWidget* modal = KDialogTest::ModalWindow();
  if (modal == nullptr) return nullptr;
  QWidget* content = KDialogTest::ModalContent();
  if (content != nullptr && LWindow::FindControlById(content, id) != nullptr) return LWindowFromView(content);
  // Pages inside the modal window are views with an LWindow of their own. Hidden ones are passed
  // over, so a control on a page that is not showing counts as absent.
  for (QWidget* view : modal->findChildren<QWidget*>()) {
    LWindow* window = LWindowFromView(view);
    if (window == nullptr || !view->isVisible()) continue;
    if (LWindow::FindControlById(view, id) != nullptr) return window;
  }
  return nullptr;
}

QWidget* Control(i32 id) {
  LWindow* window = OwnerOf(id);
  return window != nullptr ? LWindow::FindControlById(window->View(), id) : nullptr;
}

void Type(i32 id, const char* text) {
  QWidget* control = Control(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  auto* edit = qobject_cast<QLineEdit*>(control);
  // An editable combo box is not a line edit itself but has one as a child, as with the server box
  // of the email settings.
  if (edit == nullptr) edit = control->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr) << "control " << id << " takes no text";
  edit->setFocus();
  edit->selectAll();
  edit->del();
  // Key events make the edit send textEdited as for a person, which setText would not. The old
  // text is deleted beforehand, so an empty text leaves the input empty.
  QTest::keyClicks(edit, QString::fromUtf8(text));
}

std::string Text(i32 id) {
  LWindow* window = OwnerOf(id);
  if (window == nullptr) return "<no control>";
  char text[kLTextSize];
  window->GetItemText(id, text);
  if (text[0] == 0) window->GetLabelText(id, text);
  return text;
}

void Click(i32 id) {
  QWidget* control = Control(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  auto* button = qobject_cast<QAbstractButton*>(control);
  if (button != nullptr) {
    // Qt ignores click() on a disabled button, so nothing happens then and no failure is reported.
    button->click();
    return;
  }
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
}

void Choose(i32 id, i32 index) {
  QWidget* control = Control(id);
  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo == nullptr && control != nullptr) combo = control->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr) << "no list " << id;
  combo->setCurrentIndex(index);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
  // emitted by hand.
  emit combo->activated(index);
}

void ChooseText(i32 id, const char* text) {
  QWidget* control = Control(id);
  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo == nullptr && control != nullptr) combo = control->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr) << "no list " << id;
  // The match is exact and the first one wins: for a provider listed twice, that is the entry in
  // the popular group.
  const int index = combo->findText(QString::fromUtf8(text));
  ASSERT_GE(index, 0) << "no entry " << text;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

std::string TipAt(i32 id) {
  LWindow* window = OwnerOf(id);
  if (window == nullptr) return "<no control>";
  BubbleTip* tip = window->WindowBubbleTip();
  if (!tip->tip || !tip->tip->isShown()) return "";
  if (tip->anchor != LWindow::FindControlById(window->View(), id))
    return "<elsewhere> " + tip->tip->text().toStdString();
  return tip->tip->text().toStdString();
}

std::string MessageText() {
  QWidget* content = KDialogTest::ModalContent();
  LWindow* box = LWindowFromView(content);
  if (box == nullptr) return "<no window>";
  char text[kLTextSize];
  box->GetLabelText(12, text);
  return text;
}

// Gives up after two seconds without failing the test; the callback then runs all the same.
void WaitUntilActive() {
  (void)KWindowTest::WaitFor(
      [] { return KDialogTest::ModalWindow() != nullptr && KDialogTest::ModalWindow()->isActiveWindow(); }, 2000);
}

void WhenUp(std::function<void()> fn) {
  KDialogTest::WhenModal([fn = std::move(fn)] {
    WaitUntilActive();
    fn();
  });
}

// The window to pass over is the one active at the time of this call, so call it while the old
// window is still up.
void WhenNextModal(std::function<void()> fn) {
  KDialogTest::WhenModal(
      [fn = std::move(fn)] {
        WaitUntilActive();
        fn();
      },
      QApplication::activeModalWidget());
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Joins all files of the settings folder, so a search for a password covers each of them.
// XDG_CONFIG_HOME, when set, takes the place of ~/.config.
std::string SettingsFileText() {
  std::string text;
  const QString folder = QDir::homePath() + "/.config/kestrova";
  const char* config = getenv("XDG_CONFIG_HOME");
  const QDir dir(config != nullptr ? QString(config) + "/kestrova" : folder);
  for (const QString& name : dir.entryList(QDir::Files)) text += FileText((dir.path() + "/" + name).toStdString());
  return text;
}

}  // namespace KSettingsTest
