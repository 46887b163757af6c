#pragma once

#include <ctime>

#include "foundation/LTypes.h"

// Scheduled launches of the program: one pair of user units per schedule
// name in the user's systemd folder ("$XDG_CONFIG_HOME/systemd/user"), a
// service that runs the program with "-scheduled_launch" (and an extra
// argument) and a timer that starts it at the schedule's calendar times,
// enabled through `systemctl --user`. Where no user service manager answers,
// loading reports that scheduled launches are unavailable and answers false.
//
// While the program runs because of a schedule, no systemctl command is run
// directly: loads and unloads are collected and run after the program has
// ended, by a second instance started with "-call_launchctl_script".

// The schedule record.
struct LLaunchSchedule {
  u8 reserved = 0;  // not read
  u8 bDaily = 0;    // every day at the hour and minute
  u8 bWeekly = 0;   // (not daily) on the days of dwDays at the hour and minute
  u32 dwDays = 0;   // bit 0 Sunday ... bit 6 Saturday; higher bits ignored
};

// The text logged when a load finds no user service manager.
inline constexpr char kLScheduledLaunchUnavailable[] =
    "Scheduled launches are unavailable: no user service manager answers.";

// Set when the first argument is "-scheduled_launch" (RunDesktopSpecialMode).
extern bool gbScheduledLaunch;

namespace LLaunchAgent {

// "com.orrindalesoftware.kestrova.schedule.<name>".
void GetLabel(char out[kLTextSize], const char* name);
// "$XDG_CONFIG_HOME/systemd/user" (no trailing slash).
void GetFolder(char out[kLTextSize]);
// The service unit's text and the timer unit's text of a schedule (the
// calendar fields from the local time of when).
void BuildServiceUnit(char* out, u64 size, const char* label, const char* exePath, const char* extraArgument);
void BuildTimerUnit(char* out, u64 size, const char* label, const LLaunchSchedule* schedule, time_t when);

// Writes and loads the schedule's units; true whatever the outcome (the
// load's result shows in the log only).
bool Schedule(const LLaunchSchedule* schedule, const char* name, const char* exePath, const char* extraArgument,
              time_t when);
// Unloads a loaded schedule and deletes its units in every case.
void Unschedule(const void* ignored, const char* name);
// Writes both units (folder made 0700 when missing, files 0644); out is the
// timer unit's path, empty on failure.
[[nodiscard]] bool WriteUnits(const char* label, const char* serviceText, const char* timerText, char out[kLTextSize]);

// Runs the collected deferred loads and unloads after the program's end: a
// command file in the caches folder handed to a new instance of the program.
// Registered to run at exit with the first deferral; the lists are empty
// afterwards.
void RunDeferredLaunchctl();
// The body of "-call_launchctl_script <file>": runs its lines ("unload
// <timer unit path>" or "load <timer unit path>") and deletes the file; the
// exit status.
int RunLaunchctlScript(const char* path);

// The program started for deferred commands (the running executable unless a
// test points it elsewhere).
void SetProgramPathForTesting(const char* path);

}  // namespace LLaunchAgent

// Loads (enables and starts) the timer unit at path; false when the file does
// not exist, no user service manager answers or systemctl failed.
[[nodiscard]] bool LoadLaunchAgent(const char* path);
// Stops and disables it; false when the file does not exist or systemctl failed.
[[nodiscard]] bool UnloadLaunchAgent(const char* path);
