#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LWindow;
template <class C>
class LStringLongTemplate;

// Small control operations the item windows share.

// The text of a multi-line edit view with its line breaks as CR LF, the way
// records keep multi-line texts; and setting one from such a text.
void GetMultilineText(LWindow* window, i32 id, LStringLongTemplate<char>* out);
void SetMultilineText(LWindow* window, i32 id, const char* text);
// Asks a question in a message box with two buttons over the window; true
// when the first (first) was chosen.
[[nodiscard]] bool AskTwoButtons(LWindow* window, const char* text, const char* heading, const char* first,
                                 const char* second);
// A warning with one "OK" button over the window.
void ShowWarning(LWindow* window, const char* text, const char* heading);

// The `Name` of every record of a table of the business, sorted ignoring
// case (equal names keep the table's order): the choice lists of the item
// windows.
[[nodiscard]] std::vector<std::string> SortedTableNames(const LProfile* pProfile, const char* table);
