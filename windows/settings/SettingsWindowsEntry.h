#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// What the main window opens of the preferences, businesses and first run.
// Each runs modally over parentView's window (none when null) on the
// business of the profile, and reports whether it ended with OK (or
// Finish, or a selected business).

// The preference sheet's tabs.
inline constexpr i32 kPreferencesTabCompany = 0;
inline constexpr i32 kPreferencesTabOrder = 1;
inline constexpr i32 kPreferencesTabTax = 2;
inline constexpr i32 kPreferencesTabOther = 3;
inline constexpr i32 kPreferencesTabItem = 4;
inline constexpr i32 kPreferencesTabWebAccess = 5;
inline constexpr i32 kPreferencesTabWebAccounts = 6;

// "Kestrova Stock Manager Preferences" on the given tab. The pages store
// their values in tab order on OK; the first page that refuses is shown
// and the sheet stays open. The main window re-reads the business's
// options afterwards, whatever the answer.
bool ShowPreferencesSheet(QWidget* parentView, LProfile* pProfile, i32 startTab);
// The same on the Web Accounts tab.
bool ShowWebAccounts(QWidget* parentView, LProfile* pProfile);
// The same on the Web Access tab.
bool ShowWebAccessSettings(QWidget* parentView, LProfile* pProfile);
// The e-mail and fax settings dialogs on their own.
bool ShowEmailSettings(QWidget* parentView);
bool ShowFaxSettings(QWidget* parentView);

// The quick start wizard that names the profile's business; a cancelled
// wizard leaves an unnamed business with a placeholder name.
bool QuickStartWizard(LProfile* pProfile, QWidget* parentView);
// The main window's first run: the wizard, and when it was cancelled the
// notice that a default name was given.
bool RunFirstRunWizard(LProfile* pProfile, QWidget* parentView);

// The business list: select, add, delete and restore businesses. True when
// a business was selected; the profile then points at it and its data was
// brought up to date.
bool ShowBusinessList(QWidget* parentView, LProfile* pProfile);
