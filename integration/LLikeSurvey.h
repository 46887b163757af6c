#pragma once

#include <string>

class QWidget;

// The survey that asks users whether they liked the program, and its start
// by the "LikeSurvey" schedule ("-surveysched"). The survey's state moves
// Software/ShowSurvey (asked to be shown at the next prompts) ->
// Software/ShowSurveyNow (about to be shown by the running program) -> gone
// once the survey shows.

// Runs the survey: the "LikeSurvey" schedule is removed, the answer followed
// (the maker's page for a liked program, the problems posted to the maker
// when they say anything, the survey kept for later when asked). True when
// the user asked to run the program again now.
bool RunLikeSurvey(QWidget* owner);

// The start-up's handling of "-surveysched" among the program's arguments:
// false without it. With it *pScheduled is set (a launch by a schedule) and,
// unless the running program is to show the survey itself
// (Software/ShowSurveyNow), the survey runs here. True ends the start-up (the
// process was started only for the survey); false goes on as a normal start,
// with the argument removed, after the user asked to run the program again.
bool HandleSurveyScheduleArgument(bool* pScheduled);

// The maker's page opened for a liked program.
std::string BuildLikePageUrl();
