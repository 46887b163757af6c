#pragma once

#include "foundation/LTypes.h"

// The maker's other programs as this build knows them: the tasks the suite
// dialog features by category, the programs with their texts, and how each
// program is named, found and downloaded. The tables are constant and
// compiled in; a short name missing from the sibling table stands for
// itself.

struct LSuiteFeaturedTask {
  const char* category;   // the tab it belongs to
  const char* shortName;  // the program that does it
  const char* task;       // what the program is for, as a short imperative
};

struct LSuiteProgram {
  const char* shortName;
  const char* title;
  const char* installerFile;
  const char* pageKey;  // its folder on the maker's site; a leading '+' selects the second site
  i32 weight;           // popularity; 0 for none
  const char* description;
};

struct LSiblingApp {
  const char* shortName;
  const char* bundleName;  // without ".app"
  const char* pageFolder;  // on the maker's site
  const char* downloadKey;
};

extern const LSuiteFeaturedTask kSuiteFeaturedTaskTable[];
extern const u32 kSuiteFeaturedTaskCount;
extern const LSuiteProgram kSuiteProgramTable[];
extern const u32 kSuiteProgramCount;
extern const LSiblingApp kSiblingAppTable[];
extern const u32 kSiblingAppCount;

// This product's own short name (the suite dialog leaves it out).
inline constexpr char kOwnShortName[] = "Kestrova";

// The program row of the short name (compared ignoring letter case); null
// when none.
const LSuiteProgram* FindSuiteProgram(const char* shortName);
// The bundle name of the program ("%s.app" names its application); the
// short name itself when the sibling table has no row for it.
void GetSiblingAppBundleName(const char* shortName, char out[kLTextSize]);
// Its folder on the maker's site and its download key; the short name in
// lower case when the table has no row for it.
void GetSiblingAppPageFolder(const char* shortName, char out[kLTextSize]);
void GetSiblingAppDownloadKey(const char* shortName, char out[kLTextSize]);
// The application of the program is found among the applications
// (LFindApplication with its bundle name); out receives its path.
[[nodiscard]] bool FindSiblingApp(const char* shortName, char out[kLTextSize]);
[[nodiscard]] bool IsSiblingAppInstalled(const char* shortName);
