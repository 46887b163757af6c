#pragma once

#include <functional>
#include <string>

#include "foundation/LTypes.h"

class LWindow;
class QWidget;

// Helpers of the preference window tests: they find controls by id in the
// modal window, also inside its pages, and act on them as a person would.
namespace KSettingsTest {

// The window (the modal window itself or one of its pages) that holds the
// control; null when none does.
LWindow* OwnerOf(i32 id);
// The control with the id anywhere in the modal window.
QWidget* Control(i32 id);
// Replaces the text of a one-line input by typing.
void Type(i32 id, const char* text);
// The text of a one-line input or a static text.
std::string Text(i32 id);
// Clicks a button, check box or radio button.
void Click(i32 id);
// Chooses an entry of a pull-down list as a person would (the change command
// goes out).
void Choose(i32 id, i32 index);
// The same for the entry with that text.
void ChooseText(i32 id, const char* text);
// The text of the bubble tip the window holding the control shows, and
// whether it points at that control; "" when none is shown.
std::string TipAt(i32 id);
// The body text of the modal message box.
std::string MessageText();
// Waits until the modal window has the keyboard: it hides a window's tips
// when it gets it, so a tip shown before would be gone.
void WaitUntilActive();
// Runs fn once a modal window is up and has the keyboard.
void WhenUp(std::function<void()> fn);
// Runs fn once a modal window other than the one up now is up (and has the
// keyboard).
void WhenNextModal(std::function<void()> fn);
// The whole text of a file, "" when missing.
std::string FileText(const std::string& path);
// The settings file of the user (the preferences domain's file).
std::string SettingsFileText();

}  // namespace KSettingsTest
