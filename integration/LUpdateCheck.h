#pragma once

#include <ctime>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class QWidget;

// The update check: the version file "/versions/kestrova_mac.txt" on the
// maker's version host ("version=<number>&info=<address>&download=<address>"),
// fetched over HTTP/1.0 on request and, rate-limited, at start-up. Nothing is
// ever downloaded or run: a newer version only leads to its information page
// (an http or https address) in the browser. Nothing refuses to start on
// this system: the operating-system requirement of other systems never
// applies here.

// The program's own version, compared as a number.
inline constexpr double kProgramVersion = 8.04;

struct LVersionInfo {
  double version = 0;
  char info[kLTextSize] = {};
};

// Fetches and reads the version file: 0 done, 1 stopped, 2 failed (no
// answer, or a key missing or empty).
[[nodiscard]] int FetchVersionInfo(LJobContext* job, LVersionInfo* info);
// The newest version known: Settings/NewerVersion when it names a newer one,
// else fetched (in the "Checking for Updates" window) and remembered.
[[nodiscard]] int GetLatestVersion(double* out);
// The main window's update command.
void CheckForUpdates(QWidget* owner);
// The start-up check; true lets the start-up go on.
[[nodiscard]] bool StartupVersionCheck(bool osCheckRequired);
// The release date of the running operating system version (the largest
// 32-bit time for a version the table does not know).
[[nodiscard]] time_t GetOSReleaseDate();

// The fetch's time limit (a test may shorten it).
void SetVersionCheckTimeoutForTesting(u32 ms);
