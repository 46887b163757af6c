#pragma once

// Fills the hooks of the main window, its start-up and the desktop program
// with the desktop integration's parts: the maker's pages, the usage
// counters, the background service's agent, the run marker and the crash
// catcher. Called once by the desktop start-up, before the main window is
// made.
void LInstallDesktopIntegration();
