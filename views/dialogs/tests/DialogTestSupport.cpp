/*
 * Drives whichever modal window is up while the dialog's own event loop blocks the test. A test
 * registers a callback with WhenModal or WhenShowing, then opens the dialog. Timers poll until the
 * window appears and run the callback inside that loop, where it finds controls by id, clicks,
 * types or saves a picture. Waiting callbacks share a generation counter that CancelWhenModal
 * advances, and MenuWatch records main-menu switches in static members.
 */
#include "DialogTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "gui/LAppModal.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlTag.h"
// The dialogs show the pictures the program ships (the task window's box,
// the about box's picture, the print preview's toolbar), as a person sees them.
#include "resources/desktop/tests/ShippedPictures.h"

namespace KDialogTest {

LCocoaWindowImpl* ModalWindow() {
  return dynamic_cast<LCocoaWindowImpl*>(QApplication::activeModalWidget());
}

QWidget* ModalContent() {
  LCocoaWindowImpl* window = ModalWindow();
  return window ? window->contentView() : nullptr;
}

QWidget* ModalControl(i32 id) {
  QWidget* content = ModalContent();
  if (!content) return nullptr;
  if (QWidget* control = LWindow::FindControlById(content, id)) return control;
  // The controls of the pages and other windows the modal window hosts.
  for (QWidget* view : content->findChildren<QWidget*>()) {
    // Hosted views are matched by their tag, and the first match wins, so an id found directly in
    // the content view hides the same id inside a page.
    if (LGetViewTag(view) == id) return view;
  }
  return nullptr;
}

void ClickModal(i32 id) {
  QWidget* control = ModalControl(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
}

void TypeModal(i32 id, const char* text) {
  QWidget* control = ModalControl(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  auto* edit = qobject_cast<QLineEdit*>(control);
  // The id may belong to a container, in which case the text goes to the first line edit inside
  // it.
  if (!edit) edit = control->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr) << "control " << id << " takes no text";
  edit->selectAll();
  edit->del();
  QTest::keyClicks(edit, QString::fromUtf8(text));
}

void SaveModal(const char* name) {
  LCocoaWindowImpl* window = ModalWindow();
  ASSERT_NE(window, nullptr);
  KWindowTest::SaveScreen(window, name);
}

namespace {
int giWaitGeneration = 0;
}  // namespace

void CancelWhenModal() {
  ++giWaitGeneration;
}

std::string ModalTexts() {
  std::string all;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return all;
  for (QObject* child : modal->findChildren<QObject*>()) {
    const QVariant text = child->property("text");
    if (text.isValid()) all += text.toString().toStdString() + "|";
  }
  return all;
}

void WhenShowing(const std::string& text, std::function<void()> fn, int checksLeft) {
  QTimer::singleShot(20, QCoreApplication::instance(), [text, fn, checksLeft] {
    if (ModalTexts().find(text) != std::string::npos) {
      fn();
      return;
    }
    // With 3000 checks left, polling every 20 ms gives up after about 60 seconds without calling
    // fn, so callers must check that fn ran.
    if (checksLeft > 0) WhenShowing(text, fn, checksLeft - 1);
  });
}

void WhenModal(std::function<void()> fn, QWidget* other) {
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  auto check = std::make_shared<std::function<void()>>();
  // The generation is copied at registration. A waiter that holds 0 stops at its next poll once
  // CancelWhenModal has made the counter 1, while waiters registered later hold 1 and go on.
  const int generation = giWaitGeneration;
  *check = [shared, check, other, generation] {
    if (generation != giWaitGeneration) {
      *check = nullptr;
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != other && modal->isVisible()) {
      (*shared)();
      *check = nullptr;  // breaks the cycle
      return;
    }
    QTimer::singleShot(20, QCoreApplication::instance(), [check] {
      if (*check) (*check)();
    });
  };
  QTimer::singleShot(20, QCoreApplication::instance(), [check] { (*check)(); });
}

// The enabler is a lambda without captures, so its results live in statics; two watches alive
// together would share and reset them.
bool MenuWatch::bEnabled = true;
int MenuWatch::iSwitches = 0;

MenuWatch::MenuWatch() {
  bEnabled = true;
  iSwitches = 0;
  LSetMainMenuEnabler([](bool bEnable) {
    bEnabled = bEnable;
    ++iSwitches;
  });
}

MenuWatch::~MenuWatch() {
  LSetMainMenuEnabler(nullptr);
}

}  // namespace KDialogTest
