#pragma once

class QWidget;

// What the main window calls to open the suite dialog of the maker's other
// programs: modally over owner (null: none), on the tab named (a category,
// ignoring case), or the tab shown last when tab is null or empty.
void RunSuiteDialog(QWidget* owner, const char* tab);
