#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class LMainWindow;
class QWidget;

// The prompts that ask users how they like the program, at chosen moments:
// the thanks page after installing, the long-term pages after half a year
// and a year, a survey put off earlier, the rating dialog on the tenth run; the
// feedback post; the split-test assignment; and sharing the product page
// on social sites. Pages open in the browser with a query that identifies
// the program; failures are never shown.

// The prompts, run when the main window is hidden and when the program quits.
void RunSurveyPrompts(QWidget* owner);
// The rating dialog and, when a rating was chosen, the maker's rating page.
void RunRatingDialog(QWidget* owner);
// Posts the text as a comment to the maker's report endpoint when it has 11
// characters or more (true when it was sent); the answer is not read.
bool PostFeedback(LJobContext* job, const char* text);
// The split-test variant of a pair, chosen once at random and kept in
// Software/SVar: true for a, false for b.
[[nodiscard]] bool GetSplitTestVariant(const char* a, const char* b);
// The commands of the toolbar's "Share" menu (9310 Facebook, 9311 Twitter,
// 9316 LinkedIn, 9320 the maker's Facebook page); true when handled.
bool ShareOnSocialSite(LMainWindow* window, u32 command);
// The address each share command opens ("" for other commands).
void GetShareUrl(u32 command, char out[2048]);
