#pragma once

#include "foundation/LTypes.h"

// Where the program's resources lie, and the help action of the desktop
// windows. The shipped resources are the browser pages' client files and help
// pages (the web folder of LWebGetResourceFolder, help/ inside it) and the
// desktop windows' image resources ("resources/<type>/<name>.<type>" inside
// the application's resources folder, found by the image loader of the views).

// The application's resources folder, the one that holds "resources/": the
// value of $KESTROVA_APP_RESOURCES when set, else "../share/kestrova" from the
// executable when it holds "resources", else (a build run where it was built)
// the source tree. Has the shape of the views' resources folder lookup, so the
// application installs it there; "" when size is 0.
void LGetApplicationResourcesFolder(char* out, u64 size);

// The local help pages: the shipped web folder's help/, the same pages the
// browser pages link to.
void LGetLocalHelpFolder(char out[kLTextSize]);

// The address of a help topic's page: "file://" and the local page when it
// exists, else the online address of LSetOnlineHelpUrlFunction (empty without
// one). A topic is a plain name (letters, digits, '_' and '-'); any other text
// gives an empty address.
void LGetHelpTopicUrl(const char* szTopic, char* out, u64 outSize);

// The online address of a topic (installed by the application; without one a
// topic without a local page has no address).
using LOnlineHelpUrlFunction = void (*)(const char* szTopic, char* out, u64 outSize);
void LSetOnlineHelpUrlFunction(LOnlineHelpUrlFunction function);
// Whether one is installed (the desktop's start-up check asks).
bool LIsOnlineHelpUrlFunctionSet();

// A window's help action: adds 1 to the setting "Software"/"HelpOpens" (so
// an online address already counts this opening), then hands the topic's
// address to fnOpen when there is one. False when nothing was opened.
using LHelpUrlOpenFunction = void (*)(const char* szUrl);
bool LOpenHelpTopic(const char* szTopic, LHelpUrlOpenFunction fnOpen);
