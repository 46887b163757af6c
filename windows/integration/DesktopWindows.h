#pragma once

#include <functional>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class QWidget;

// The windows of desktop integration: its questions, its progress windows
// and the choice of where to follow the maker's releases. They hold no rule
// of their own; the callers in integration/ decide what to ask and what follows.

// A message box with a heading, a text and one or two buttons (second may be
// null or empty for none); 1 for the first button, 2 for the second. The
// first button is the default.
[[nodiscard]] i32 DesktopAsk(QWidget* owner, const char* heading, const char* text, const char* firstButton,
                             const char* secondButton);

// Runs the task in a modal progress window titled title over the owner
// (null: the modal window or none), with the bar indeterminate unless the
// task reports progress; the task's result (0 done, 1 cancelled, 2 failed).
// The title must outlive the call.
using LDesktopTask = std::function<int(LJobContext* job)>;
[[nodiscard]] i32 DesktopRunTaskWindow(QWidget* owner, const char* title, bool bIndeterminate,
                                       const LDesktopTask& task);

// "Follow Orrindale Software Releases": 5001 Facebook, 5002 Twitter, -1 when
// closed.
inline constexpr i32 kFollowOnFacebook = 5001;
inline constexpr i32 kFollowOnTwitter = 5002;
[[nodiscard]] i32 DesktopAskFollowReleases(QWidget* owner);

// "Rate Kestrova": "Enjoying Kestrova?" with the four ratings; the rating
// chosen (1 "I Love It" to 4 "I Hate It"), or 0 when closed without one.
[[nodiscard]] i32 DesktopAskRating(QWidget* owner);
inline constexpr i32 kRateLoveItId = 5000;
