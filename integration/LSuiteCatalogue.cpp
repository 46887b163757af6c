/*
 * Holds the fixed catalogue of the suite's programs and answers lookups by short name. Three
 * tables share that name as their key: featured tasks, program descriptions, and the names used
 * for bundles, page folders and downloads. The lookups scan a table from the top and return a
 * pointer into it, or copy one field to the caller's buffer. A name missing from the sibling table
 * still gets an answer, derived from the name itself. The installed check builds on this by
 * turning the short name into a bundle name and asking the system for it.
 */
#include "integration/LSuiteCatalogue.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "foundation/LTextRoutines.h"
#include "gui/LSystemServices.h"

// Rows of one category stand together. A program may appear in several categories and more than
// once in one, as Tolvane does under Popular and twice under Audio, so a short name does not
// identify a row. Each short name here also has a row in kSuiteProgramTable.
const LSuiteFeaturedTask kSuiteFeaturedTaskTable[] = {
    {"Popular", "Tolvane", "Edit and record music, voice and other audio"},
    {"Popular", "Pellimore", "Sell at the counter and keep the till"},
    {"Popular", "BrivaneBurn", "Burn data, audio and video discs"},
    {"Popular", "Quessel", "Cut and join video clips"},
    {"Audio", "Tolvane", "Edit and record music, voice and other audio"},
    {"Audio", "Tolvane", "Remove noise from a recording"},
    {"Audio", "Senmoor", "Convert audio files between formats"},
    {"Audio", "BrivaneBurn", "Burn an audio CD"},
    {"Dictation", "Merrowick", "Type up dictated recordings"},
    {"Dictation", "Merrowick", "Play back dictation at your own speed"},
    {"Business", "Kestrova", "Keep track of stock at every location"},
    {"Business", "Pellimore", "Sell at the counter and keep the till"},
    {"Business", "Dezodar", "Write quotes and invoices"},
    {"Business", "Vadazoz", "Keep the books of a small business"},
    {"Business", "Vadazoz", "Pay staff and keep payroll records"},
    {"Video", "Quessel", "Cut and join video clips"},
    {"Video", "Quessel", "Add titles and music to a video"},
    {"Video", "Hollivar", "Convert videos for a phone or the web"},
    {"Graphics", "Ardelin", "Touch up and resize photos"},
    {"Graphics", "Ardelin", "Draw diagrams and simple pictures"},
    {"Utilities", "BrivaneBurn", "Burn data, audio and video discs"},
    {"Utilities", "BrivaneBurn", "Back up files to a disc"},
    {"Converters", "Senmoor", "Convert audio files between formats"},
    {"Converters", "Hollivar", "Convert videos for a phone or the web"},
};
// Taken from the array itself, so a new row is counted without a second edit; the 24 rows above
// give 24. The division works only where the full array is visible, not through a pointer.
const u32 kSuiteFeaturedTaskCount = sizeof kSuiteFeaturedTaskTable / sizeof kSuiteFeaturedTaskTable[0];

// The short names match those of kSiblingAppTable, 11 in the same order. The lookups search by
// name and do not rely on that order, but a program added to one table alone is unknown to the
// lookups of the other.
const LSuiteProgram kSuiteProgramTable[] = {
    {"Kestrova", "Kestrova Stock Manager", "kestrovamaci.zip", "+inventory", 90,
     "Stock control for small businesses: items, locations, orders and reports."},
    {"Pellimore", "Pellimore Point of Sale", "pellimoremaci.zip", "+pos", 80,
     "A till for shops and counters that keeps the stock in step with every sale."},
    {"Dezodar", "Dezodar Izoduva Invoicing", "dezodarmaci.zip", "+invoice", 60,
     "Quotes, invoices and statements for customers, with payments kept in one place."},
    {"Vadazoz", "Vadazoz Orizuvov Accounts", "vadazozmaci.zip", "+accounts", 50,
     "Bookkeeping for small businesses: income, expenses, payroll and the year's reports."},
    {"Tolvane", "Tolvane Audio Editor", "tolvanemaci.zip", "tolvane", 100,
     "Record and edit audio: cut, copy and paste parts of a recording, add effects and remove noise."},
    {"Senmoor", "Senmoor Sound Converter", "senmoormaci.zip", "senmoor", 40,
     "Converts audio files between the common formats, one at a time or a folder at once."},
    {"Merrowick", "Merrowick Transcription", "merrowickmaci.zip", "merrowick", 0,
     "Plays back dictated recordings at the speed you type, with keys to pause and go back."},
    {"Quessel", "Quessel Video Editor", "quesselmaci.zip", "quessel", 70,
     "Cut, join and arrange video clips, with titles, transitions and a music track."},
    {"Hollivar", "Hollivar Video Converter", "hollivarmaci.zip", "hollivar", 0,
     "Converts videos into the formats that phones, players and web sites take."},
    {"Ardelin", "Ardelin Photo Editor", "ardelinmaci.zip", "ardelin", 0,
     "Touch up, crop and resize photos, and draw simple diagrams and pictures."},
    {"BrivaneBurn", "Brivane Burn Disc Burner", "brivaneburnmaci.zip", "brivane", 30,
     "Burns data, audio and video CDs and DVDs, and copies discs."},
};
const u32 kSuiteProgramCount = sizeof kSuiteProgramTable / sizeof kSuiteProgramTable[0];

// The last column equals the lower-cased short name in every row, but the third does not: Kestrova
// has inventory and BrivaneBurn has brivane. Those values cannot be worked out from the name, so a
// program that needs one must have a row.
const LSiblingApp kSiblingAppTable[] = {
    {"Kestrova", "Kestrova", "inventory", "kestrova"},
    {"Pellimore", "Pellimore", "pos", "pellimore"},
    {"Dezodar", "Dezodar", "invoice", "dezodar"},
    {"Vadazoz", "Vadazoz", "accounts", "vadazoz"},
    {"Tolvane", "Tolvane", "tolvane", "tolvane"},
    {"Senmoor", "Senmoor", "senmoor", "senmoor"},
    {"Merrowick", "Merrowick", "merrowick", "merrowick"},
    {"Quessel", "Quessel", "quessel", "quessel"},
    {"Hollivar", "Hollivar", "hollivar", "hollivar"},
    {"Ardelin", "Ardelin", "ardelin", "ardelin"},
    {"BrivaneBurn", "BrivaneBurn", "brivane", "brivaneburn"},
};
const u32 kSiblingAppCount = sizeof kSiblingAppTable / sizeof kSiblingAppTable[0];

namespace {

// Compares case as well, unlike FindSuiteProgram: "Tolvane" is found here and "tolvane" is not.
// The name must not be null.
const LSiblingApp* FindSibling(const char* shortName) {
  for (u32 i = 0; i < kSiblingAppCount; ++i) {
    if (std::strcmp(kSiblingAppTable[i].shortName, shortName) == 0) return &kSiblingAppTable[i];
  }
  return nullptr;
}

void LowerCopy(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text, kLTextSize);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can become.
  for (char* c = out; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

}  // namespace

// Ignores case, so "TOLVANE" finds the Tolvane row. The result points into the constant table: the
// caller must not free it, and must check for null when the name is unknown.
const LSuiteProgram* FindSuiteProgram(const char* shortName) {
  for (u32 i = 0; i < kSuiteProgramCount; ++i) {
    if (strcasecmp(kSuiteProgramTable[i].shortName, shortName) == 0) return &kSuiteProgramTable[i];
  }
  return nullptr;
}

// An unknown name is used as the bundle name with its case kept, so a program without a row can
// still be looked for.
void GetSiblingAppBundleName(const char* shortName, char out[kLTextSize]) {
  const LSiblingApp* app = FindSibling(shortName);
  LStrCopyN(out, app ? app->bundleName : shortName, kLTextSize);
}

void GetSiblingAppPageFolder(const char* shortName, char out[kLTextSize]) {
  const LSiblingApp* app = FindSibling(shortName);
  if (app) {
    LStrCopyN(out, app->pageFolder, kLTextSize);
    return;
  }
  // Without a row the folder is the lower-cased name: "NewTool" gives "newtool". The download key
  // falls back the same way, whereas the bundle name is not lowered.
  LowerCopy(shortName, out);
}

void GetSiblingAppDownloadKey(const char* shortName, char out[kLTextSize]) {
  const LSiblingApp* app = FindSibling(shortName);
  if (app) {
    LStrCopyN(out, app->downloadKey, kLTextSize);
    return;
  }
  LowerCopy(shortName, out);
}

// The search uses the bundle name, not the short name, so the two may differ in the table. The
// path goes to out and the result is that of LFindApplication.
bool FindSiblingApp(const char* shortName, char out[kLTextSize]) {
  char bundle[kLTextSize];
  GetSiblingAppBundleName(shortName, bundle);
  return LFindApplication(out, bundle);
}

// Runs the same search and drops the path. Nothing is cached here, so each call asks again and can
// notice a program installed or removed meanwhile.
bool IsSiblingAppInstalled(const char* shortName) {
  char path[kLTextSize];
  return FindSiblingApp(shortName, path);
}
