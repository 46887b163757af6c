#pragma once

#include "foundation/LTypes.h"

class LMainWindow;
class QWidget;

// What the main window asks of the desktop integration (the maker's pages,
// the update check, sharing, the suite launcher, the exit-time prompts and
// the usage counters). The desktop start-up fills the hooks of the parts that
// exist; a hook left null takes the main window's own plain course, given
// beside each one. Set on the main thread before the main window is made.
struct LMainWindowHooks {
  // The secure address of a page of the maker's site ("+" in front selects
  // the second site). Null: the built-in addresses of LMakerPageUrl.
  void (*makerPageUrl)(char out[kLTextSize], const char* page) = nullptr;
  // The percent-encoded system information and the report data of the
  // problem report. Null: the kernel's name and release, and nothing.
  void (*systemInfoUrlEncoded)(char* out, u64 size) = nullptr;
  void (*reportDataQuery)(char* out, u64 size) = nullptr;
  // "Check for New Version". Null: nothing happens.
  void (*checkForUpdates)(LMainWindow* window) = nullptr;
  // The share commands of the toolbar's Share menu; true when taken. Null:
  // the Share drop-down shows its menu and the other commands open nothing.
  bool (*shareOnSocialSite)(LMainWindow* window, u32 command) = nullptr;
  // The launcher of the maker's other programs. Null: nothing opens.
  void (*runSuiteDialog)(QWidget* owner, const char* name) = nullptr;
  // The exit-time prompts (survey, thanks, rating). Null: none.
  void (*runExitPrompts)(LMainWindow* window) = nullptr;
  // The usage counters kept between runs. Null: none are kept.
  void (*loadUsageCounters)() = nullptr;
  void (*saveUsageCounters)() = nullptr;
};

void LSetMainWindowHooks(const LMainWindowHooks& hooks);
const LMainWindowHooks& LGetMainWindowHooks();

// The address of a page of the maker's site: "https://<site>/<page>.html",
// the second site when the page begins with "+".
void LMakerPageUrl(char out[kLTextSize], const char* page);
