#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class QWidget;

// The editions of the program in other languages that the installer offers
// when the user's language has one: the edition's row (its code, version and
// the archive on the maker's two sites) and the offer's texts in that
// language. The edition comes as an archive holding a disk image of its
// installer; this system cannot open disk images and the program never runs
// what it downloads, so taking the offer ends as failed (the wizard stays
// for another choice) once the archive is there.

struct LLanguageOfferRow {
  const char* code;     // "EN", "FR", "DE", "ES", "JP", "IT"
  const char* version;  // of that edition
  const char* archive;  // its file on the maker's sites
};

struct LLanguageOfferTexts {
  const char* language;  // the user's language code
  const char* row;       // the edition's code
  const char* question;
  const char* button;  // "%s": the edition's version
  const char* title;   // of the download's progress window
  const char* status;
};

// The offer for a user's language code (ignoring case; "ja" stands for "JP",
// "zh" for "CN"): none for "en", "ru", "pt" and "zh", nor for a row without
// texts.
const LLanguageOfferRow* LFindLanguageOffer(const char* language);
// The texts of an edition's code (ignoring case); null when none.
const LLanguageOfferTexts* LFindLanguageOfferTexts(const char* code);
// The user's language ("de" of "de_DE.UTF-8" in LC_ALL, LC_MESSAGES or LANG),
// "en" when none is set.
void GetUserLanguageCode(char out[kLTextSize]);

inline constexpr char kInstallerDownloadFailedText[] = "The installer could not be downloaded.";

// Downloads the edition's archive over HTTPS into a private folder of the
// caches (the first site, else the second; "The installer could not be
// downloaded." when both fail), unpacks it and looks for the installer's disk
// image, which cannot be opened here. The folder is removed in every case.
// 0 done, 1 stopped, 2 failed (always, once not stopped).
[[nodiscard]] int RunLocalizedInstaller(LJobContext* job, const LLanguageOfferRow& row);

// The installer's offer for the language: the wizard when there is one.
// True when the other edition took over (the program then ends).
[[nodiscard]] bool RunLanguageOffer(QWidget* owner, const char* language);
