#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "windows/integration/DesktopWindows.h"

class QWidget;

// The installer's one-page wizard "Installing Kestrova v 8.04" that offers
// the edition of the program in the user's language: "Language Selection",
// with the question, a link that downloads and installs that edition and one
// that continues installing this one. The window only asks and runs the
// download it is given in a progress window; what the download does is the
// caller's.

struct LLanguageOfferPageTexts {
  std::string question;
  std::string downloadButton;  // with the edition's version filled in
  std::string title;           // of the progress window
  std::string status;          // its first status line
};

inline constexpr i32 kLanguageQuestionId = 1001;
inline constexpr i32 kLanguageDownloadId = 1002;
inline constexpr i32 kLanguageContinueId = 1003;

// Runs the wizard modally over owner (null: none). True only when the
// download ran and answered 0 (the other edition takes over from here);
// false when the user went on in this edition or cancelled the installation
// window, also after a download that failed or was stopped.
[[nodiscard]] bool DesktopRunLanguageOffer(QWidget* owner, const LLanguageOfferPageTexts& texts,
                                           const LDesktopTask& download);
