/*
 * Shows the survey, follows its answer and handles a start made only for the survey.
 * HandleSurveyScheduleArgument looks for the argument and either leaves the survey to later
 * prompts or calls RunLikeSurvey, whose result decides whether the start goes on. What has to last
 * between runs is kept as short texts under "Software", reached through Read and Write.
 */
#include "integration/LLikeSurvey.h"

#include <cstring>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LSyncJobContext.h"
#include "integration/LHelpAddresses.h"
#include "integration/LLaunchAgent.h"
#include "integration/LSurveys.h"
#include "net/LEmailSending.h"
#include "windows/integration/DesktopSurveyWizard.h"

namespace {

constexpr char kSoftware[] = "Software";
constexpr char kSurveyArgument[] = "-surveysched";

std::string Read(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(kSoftware, name, "", value);
  return value;
}

void Write(const char* name, const char* value) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, kSoftware, name, value);
}

// Only the first character counts: "1" is set, while "" and "0" are not.
bool IsSet(const std::string& value) {
  return !value.empty() && value[0] != '0';
}

// The program's arguments without the survey's, for the start that goes on.
void DropSurveyArgument() {
  // Static, so the array handed to LSetProcessArguments stays valid after this function returns.
  static std::vector<char*> kept;
  kept.clear();
  char** arguments = LGetProcessArguments();
  for (int i = 0; i < LGetProcessArgumentCount(); ++i) {
    if (i > 0 && std::strcmp(arguments[i], kSurveyArgument) == 0) continue;
    kept.push_back(arguments[i]);
  }
  // Counted before the closing null is added, since argv's count leaves out its terminator.
  const int count = static_cast<int>(kept.size());
  kept.push_back(nullptr);
  LSetProcessArguments(count, kept.data());
}

}  // namespace

std::string BuildLikePageUrl() {
  char page[kLTextSize];
  GetMakerPageUrl(page, "software/likeit");
  std::string url = std::string(page) +
                    "?software=Kestrova&version=8.04MAC&appname=Kestrova%20Stock%20Manager&domain=&base=inventory"
                    "&email=";
  // account starts empty, so "&email=" stays without a value when no mail settings are found.
  char host[kLTextSize], account[kLTextSize] = {};
  if (LGetSystemMailSettings(host, account)) url += account;
  const std::string ref = Read("Ref");
  if (!ref.empty()) url += "&ref=" + ref;
  const std::string svar = Read("SVar");
  if (!svar.empty()) url += "&svar=" + svar;
  AppendUsageQuery(&url);
  return url;
}

bool RunLikeSurvey(QWidget* owner) {
  // Removed before the window opens, so the schedule cannot start the survey again, whatever the
  // answer.
  LLaunchAgent::Unschedule(nullptr, "LikeSurvey");
  // Showing the survey uses up the running program's turn.
  const bool bAskNextTime = IsSet(Read("ShowSurveyNow"));
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, kSoftware, "ShowSurveyNow");
  // The flag was read before it was deleted, so the wizard still learns of it.
  const LSurveyResult result = DesktopRunSurveyWizard(owner, bAskNextTime);
  switch (result.answer) {
    case LSurveyAnswer::kLiked:
      DesktopOpenUrl(BuildLikePageUrl().c_str());
      break;
    case LSurveyAnswer::kProblems: {
      LSyncJobContext job;
      (void)PostFeedback(&job, result.problems.c_str());
      break;
    }
    case LSurveyAnswer::kAskNextTime:
    case LSurveyAnswer::kAskLater:
      Write("ShowSurvey", "1");
      break;
    // Neither answer stores anything here; kRunAgain is passed on through the return value.
    case LSurveyAnswer::kRunAgain:
    case LSurveyAnswer::kClosed:
      break;
  }
  return result.answer == LSurveyAnswer::kRunAgain;
}

bool HandleSurveyScheduleArgument(bool* pScheduled) {
  bool bFound = false;
  char** arguments = LGetProcessArguments();
  for (int i = 1; arguments && i < LGetProcessArgumentCount(); ++i)
    bFound = bFound || std::strcmp(arguments[i], kSurveyArgument) == 0;
  if (!bFound) return false;
  *pScheduled = true;
  // Has to be set before RunLikeSurvey, whose Unschedule then queues the unload for the program's
  // end.
  gbScheduledLaunch = true;
  if (IsSet(Read("ShowSurveyNow"))) {
    // The running program was to show it: the next prompts do.
    Write("ShowSurvey", "1");
    return true;
  }
  // Every answer but kRunAgain goes on below, where ShowSurvey becomes "0" unless it reads "1", as
  // it does after kAskLater.
  if (RunLikeSurvey(nullptr)) {
    DropSurveyArgument();
    return false;
  }
  // Answered, unless the user asked to be asked again later.
  if (Read("ShowSurvey") != "1") Write("ShowSurvey", "0");
  return true;
}
