#pragma once

#include "foundation/LTypes.h"

// The process's own state, set up once by main before anything else runs.

// Keeps the argument list for the rest of the program. The pointers refer to
// argv itself, which lives as long as the process. A second argument that
// begins with "-psn" (a process serial number some launchers add) is left
// out. The list ends with a null pointer.
void LSetProcessArguments(int argc, char** argv);
// The kept arguments (count, and the null-terminated list).
int LGetProcessArgumentCount();
char** LGetProcessArguments();

// On the first call chooses the user's locale (language and region, such as
// en_US, from the environment), applies it to every category and remembers
// what setlocale(category, null) answers; later calls only return that text.
// When the C library does not know the locale the C locale stays. Numbers
// keep the C locale in every case (LPinNumericLocale).
const char* LSetupCLocale(int category);

// Puts the process's numeric locale back to "C", whatever the environment
// says: numbers in files and on the program's own texts are read and written
// with "." whatever the user's language, so a conversion that consults the
// locale cannot change what a number means. Called by the process set-up
// and again after anything that applies the environment's locale (Qt's
// application object does, when it is made).
void LPinNumericLocale();

// True when the real user is root, or the environment says USER=root.
bool LIsRunningAsRoot();
