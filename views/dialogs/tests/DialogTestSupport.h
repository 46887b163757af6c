#pragma once

#include <functional>
#include <string>

#include "foundation/LTypes.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/WindowTestSupport.h"

class QWidget;
class LCocoaWindowImpl;

// Helpers of the dialog tests: they act on whatever modal window is up, the
// way a person would, from a timer while the dialog's own loop runs.
namespace KDialogTest {

// The application's modal platform window, or null.
LCocoaWindowImpl* ModalWindow();
// Its content view (where controls live by id), or null.
QWidget* ModalContent();
// The control of the modal window with the id (also inside the pages and
// other windows it hosts), or null.
QWidget* ModalControl(i32 id);
// Clicks the control of the modal window (a button, a check box).
void ClickModal(i32 id);
// Replaces the text of a text input of the modal window.
void TypeModal(i32 id, const char* text);
// Saves a picture of the modal window under screens/.
void SaveModal(const char* name);
// Runs fn once a modal window other than `other` is up (checked every 20 ms).
void WhenModal(std::function<void()> fn, QWidget* other = nullptr);
// Drops every WhenModal still waiting (for a test that expects no window).
void CancelWhenModal();
// The texts of the modal window that is up, each followed by "|" ("" when
// none is up).
std::string ModalTexts();
// Runs fn once a modal window showing text is up (checked every 20 ms for at
// most a minute), whatever windows come and go before it.
void WhenShowing(const std::string& text, std::function<void()> fn, int checksLeft = 3000);
// Counts how often the main menu was switched and what it is now; installed
// as the main-menu enabler for the life of the object.
struct MenuWatch {
  MenuWatch();
  ~MenuWatch();
  static bool bEnabled;
  static int iSwitches;
};

}  // namespace KDialogTest
