#pragma once

#include <string>

#include "foundation/LTypes.h"

// The addresses of the help pages and of the maker's web pages, and the
// openers of the desktop windows' help actions. Topics without a local page
// go to the maker's online help with a query that tells which program,
// version and installation asks. Host names are settings (LMakerEndpoints.h).

// "http://<help host>/help/en/kestrova/mac[/beta]/<topic>.html", with the
// query unless beta.
void GetOnlineHelpUrl(std::string* out, const char* topic, bool beta);
// The query's parts: program and installation, then the usage fragment.
void AppendCommonQuery(std::string* out);
void AppendUsageQuery(std::string* out);
// Whole days since Settings/InstallDateFirst, rounded; false (0) without one.
[[nodiscard]] bool GetDaysSinceFirstInstall(u32* days);
// "https://<first site>/<key>.html", or the second site for a key with a
// leading '+'; cut to 259 bytes.
void GetMakerPageUrl(char out[kLTextSize], const char* pageKey);
void OpenMakerPage(const char* pageKey);
// A window's help action: counts the opening, then opens the topic's local
// page or its online address.
void OpenHelpTopic(const char* topic);
// Opens an address or a file in its default application (xdg-open).
void DesktopOpenUrl(const char* url);

// Installs the online address of topics without a local page and the opener
// of the help menu's links; done once at start-up.
void LInstallDesktopHelp();
