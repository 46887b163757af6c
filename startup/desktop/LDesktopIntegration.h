#pragma once

// Fills the hooks of the main window, its start-up and the desktop program
// with the desktop integration's parts: the maker's pages, the usage
// counters, the background service's agent, the run marker and the crash
// catcher. Called once by the desktop start-up, before the main window is
// made.
void LInstallDesktopIntegration();

// The part of it that the main window and the other frame windows ask for:
// the maker's pages, the update check, sharing, the suite launcher, the
// exit-time prompts and the usage counters. Hooks set before are kept.
void LInstallMainWindowHooks();

// The part of it that concerns the background service's agent: finding,
// installing, starting and stopping it at the main window's start-up and
// close, and the main window's hold on the agent's progress windows while it
// closes. Hooks set before are kept.
void LInstallAgentHooks();

// The start-up check of the desktop program: logs every hook it relies on
// (its own, the main window's, the toolkit's and the process-wide ones) that
// nothing set; answers how many. Called once the main window is made.
int LCheckDesktopHooks();
