#pragma once

#include <string>

#include "foundation/LTypes.h"

class QWidget;

// "Rate Kestrova": the two pages of the survey that asks how the program was
// liked. The first page asks; the second, reached through "No, I did not like
// it or had problems.", takes the problems in a text box and submits them.
// The window only asks: what the answer leads to is the caller's.

enum class LSurveyAnswer {
  kClosed,       // closed any other way: nothing is to be stored
  kLiked,        // "Yes, I liked Kestrova."
  kProblems,     // the second page submitted (problems holds its text)
  kRunAgain,     // "I don't remember (run it for me again now)."
  kAskNextTime,  // "Ask me next time."
  kAskLater,     // the first page finished without an answer ("Ask Me Later")
};

struct LSurveyResult {
  LSurveyAnswer answer = LSurveyAnswer::kClosed;
  std::string problems;
};

// The controls, for callers and tests.
inline constexpr i32 kSurveyIntroId = 111;
inline constexpr i32 kSurveyLikedId = 112;
inline constexpr i32 kSurveyProblemsId = 113;
inline constexpr i32 kSurveyRunAgainId = 114;
inline constexpr i32 kSurveyAskNextTimeId = 115;
inline constexpr i32 kSurveyTextId = 202;
inline constexpr i32 kSurveyOptionalId = 203;

// Runs the survey modally over owner (null: no owner). bAskNextTime offers
// "Ask me next time." on the first page instead of running the program again.
[[nodiscard]] LSurveyResult DesktopRunSurveyWizard(QWidget* owner, bool bAskNextTime);
