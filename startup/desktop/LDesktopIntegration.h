#pragma once

// Fills the hooks of the main window, its start-up and the desktop program
// with the desktop integration's parts: the maker's pages, the usage
// counters, the background service's agent, the run marker and the crash
// catcher. Called once by the desktop start-up, before the main window is
// made.
void LInstallDesktopIntegration();

// The part of it that concerns the background service's agent: finding,
// installing, starting and stopping it at the main window's start-up and
// close, and the main window's hold on the agent's progress windows while it
// closes. Hooks set before are kept.
void LInstallAgentHooks();
