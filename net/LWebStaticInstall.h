#pragma once

#include "foundation/LTypes.h"

// The client files of the browser pages (scripts, style sheets, pictures and
// the help pages under help/) ship with the program and are installed into
// the server's Web folder, where the request loop serves them.

// The folder the program's client files ship in: $KESTROVA_WEB_RESOURCES when
// set, else "web" beside the executable, else "../share/kestrova/web" from it,
// else (a build run where it was built) the source tree's resources/web.
void LWebGetResourceFolder(char out[kLTextSize]);

// Copies every regular file of szSource (null: LWebGetResourceFolder) and of
// its sub-folders into the same place under szWebFolder (folders made when
// missing) when the copy there is missing or older than the shipped one; a
// newer or equal copy stays. Symbolic links are skipped. Returns the number of
// files copied; -1 when the source folder cannot be read or a copy failed.
i32 LWebInstallStaticFiles(const char* szSource, const char* szWebFolder);

// The client files an installation puts into the Web folder and a later
// installation replaces (every other file there is the user's and stays).
extern const char* const kLWebInstalledFileNames[];
extern const u32 kLWebInstalledFileCount;
