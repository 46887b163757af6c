/*
 * Converts multi-line text between edit views and records, asks and warns through message boxes,
 * and reads the names of a table in order. The functions share no state and work on the window or
 * profile passed in.
 */
#include "windows/inventory/WindowControlHelpers.h"

#include <strings.h>

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LWindow.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "views/text/LWindowTextViews.h"

// A null window gives a box without a parent. Any result other than 1 counts as the second choice.
bool AskTwoButtons(LWindow* window, const char* text, const char* heading, const char* first, const char* second) {
  LMessageBox box(window ? window->View() : nullptr, text, heading);
  LStrCopyN(box.szFirstButton, first, sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, second, sizeof box.szSecondButton);
  return box.Run() == 1;
}

void ShowWarning(LWindow* window, const char* text, const char* heading) {
  LMessageBox box(window ? window->View() : nullptr, text, heading);
  box.iAlertStyle = 2;
  (void)box.Run();
}

void GetMultilineText(LWindow* window, i32 id, LStringLongTemplate<char>* out) {
  LStringLongTemplate<char> typed;
  LWindowTextViews::GetItemTextLong(window, id, &typed);
  std::string text;
  // Dropping each CR and writing a new one before each LF keeps existing pairs from doubling: both
  // "a\nb" and "a\r\nb" become "a\r\nb".
  for (const char* p = typed.c_str(); *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') text += '\r';
    text += *p;
  }
  out->Assign(text.c_str());
}

void SetMultilineText(LWindow* window, i32 id, const char* text) {
  std::string shown;
  for (const char* p = text; *p; ++p) {
    if (*p != '\r') shown += *p;
  }
  LWindowTextViews::SetItemText(window, id, shown.c_str());
}

std::vector<std::string> SortedTableNames(const LProfile* pProfile, const char* table) {
  std::vector<std::string> names;
  LRecord record;
  auto records = LRecordTable::Enumerate(pProfile->TablePath(table), &record);
  while (record.IsBound()) {
    char name[kLTextSize];
    record.GetString(kNamedRecordName, "", name);
    // The search runs from the end and stops at an equal name, which keeps equal names in table
    // order: "BOLT" added to "bolt", "Nut" lands between them.
    auto at = names.end();
    while (at != names.begin() && strcasecmp((at - 1)->c_str(), name) > 0) --at;
    names.insert(at, name);
    records->Next(&record);
  }
  return names;
}
