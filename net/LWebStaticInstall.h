#pragma once

#include "foundation/LTypes.h"

// The client files of the browser pages (scripts, style sheets, the date
// button's image) ship with the program and are installed into the server's
// Web folder, where the request loop serves them.

// The folder the program's client files ship in: $KESTROVA_WEB_RESOURCES when
// set, else "web" beside the executable, else "../share/kestrova/web" from it.
void LWebGetResourceFolder(char out[kLTextSize]);

// Copies every regular file of szSource (null: LWebGetResourceFolder) into
// szWebFolder (created when missing) when the copy there is missing or older
// than the shipped one; a newer or equal copy stays. Sub-folders are not
// copied. Returns the number of files copied; -1 when the source folder cannot
// be read or a copy failed.
i32 LWebInstallStaticFiles(const char* szSource, const char* szWebFolder);
