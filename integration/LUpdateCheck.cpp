/*
 * Fetches the maker's version file, compares the number in it with kProgramVersion and tells the
 * user the outcome. CheckForUpdates on request and StartupVersionCheck at start-up both reach
 * FetchVersionInfo through a task window. Only the start-up path goes by way of GetLatestVersion,
 * which keeps the version found in Settings/NewerVersion and so can answer without the network.
 * That path first passes a row of tests on dates and settings, and its result decides whether the
 * program goes on starting.
 */
#include "integration/LUpdateCheck.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LTextRoutines.h"
#include "gui/LSystemServices.h"
#include "integration/LHelpAddresses.h"
#include "net/LEmailSending.h"
#include "net/LHttpClient.h"
#include "net/LMakerEndpoints.h"
#include "windows/integration/DesktopWindows.h"

namespace {

constexpr u64 kVersionFileSize = 2048;
constexpr i64 kCrashCheckInterval = 2419200;  // 28 days
u32 gTimeoutMs = 17048;

// The value after key, searched from *cursor, up to the next '&' (at most
// 259 characters); false when the key is missing or its value empty. The
// cursor moves past the value.
bool ReadValue(const std::string& text, const char* key, size_t* cursor, std::string* value) {
  // The search starts at the cursor, so keys must be asked for in the order the file has them. In
  // "version=8.25&info=abc" the first call gives 8.25 and leaves the cursor on the '&', from where
  // info= is found.
  const size_t at = text.find(key, *cursor);
  if (at == std::string::npos) return false;
  const size_t start = at + std::strlen(key);
  size_t end = text.find('&', start);
  if (end == std::string::npos) end = text.size();
  *value = text.substr(start, end - start);
  // A line end of the file is not part of the last value.
  while (!value->empty() && (value->back() == '\n' || value->back() == '\r')) value->pop_back();
  if (value->size() > 259) value->resize(259);
  *cursor = end;
  return !value->empty();
}

bool IsWebAddress(const char* text) {
  return std::strncmp(text, "https://", 8) == 0 || std::strncmp(text, "http://", 7) == 0;
}

int RunVersionCheckTask(QWidget* owner, LVersionInfo* info) {
  return DesktopRunTaskWindow(owner, "Checking for Updates", /*bIndeterminate=*/false,
                              [info](LJobContext* job) { return FetchVersionInfo(job, info); });
}

// Puts major and minor into one number that can be stored and compared: 10.15 gives 1015.
int OSCode() {
  u8 major = 0, minor = 0;
  LGetOSMajorMinor(&major, &minor);
  return major * 100 + minor;
}

// Looks at the first character only: "yes" and "1" are on, while "", "0" and "01" are off.
bool IsFlagText(const char* text) {
  return text[0] != 0 && text[0] != '0';
}

std::string WebSiteName() {
  char host[kLTextSize];
  LGetMakerWebSiteHost(host);
  return host;
}

}  // namespace

void SetVersionCheckTimeoutForTesting(u32 ms) {
  gTimeoutMs = ms;
}

int FetchVersionInfo(LJobContext* job, LVersionInfo* info) {
  job->SetStatusText("Checking for updated version...", 0);
  job->SetStatusText("This should be quick. Please wait a moment...", 1);
  job->SetProgress(0);
  if (job->IsStopRequested()) return kLJobCancelled;
  char host[kLTextSize];
  LGetMakerVersionHost(host);
  const std::string url = std::string("http://") + host + "/versions/kestrova_mac.txt";
  std::vector<char> buffer(kVersionFileSize);
  const int result = LHttpGet(job, url.c_str(), buffer.data(), buffer.size(), gTimeoutMs);
  if (result != kLJobDone) return result;
  // The keys are read in the body, after the answer's head.
  std::string text = buffer.data();
  // The four characters are the end of the last head line and the blank line after it; a text
  // without them is searched from its beginning.
  const size_t body = text.find("\r\n\r\n");
  if (body != std::string::npos) text = text.substr(body + 4);
  size_t cursor = 0;
  std::string value;
  if (!ReadValue(text, "version=", &cursor, &value)) return kLJobFailed;
  info->version = LLeadingDoubleInvariant(value.c_str());
  if (!ReadValue(text, "info=", &cursor, &value)) return kLJobFailed;
  LStrCopyN(info->info, value.c_str(), sizeof info->info);
  // The download address is not kept, but the key must be there with a value or the fetch counts
  // as failed. The version and info fields are already filled by then, so callers must go by the
  // result code.
  if (!ReadValue(text, "download=", &cursor, &value)) return kLJobFailed;
  job->SetProgress(1);
  return kLJobDone;
}

int GetLatestVersion(double* out) {
  *out = 0;
  const int known = LPreferencesStore::ReadUserInt("Settings", "NewerVersion", 0);
  // Stored in hundredths: 825 means 8.25, which beats 8.04 and is returned without a fetch. Once
  // the program itself has caught up with the stored version, the file is fetched again.
  if (known != 0) {
    *out = known / 100.0;
    if (*out > kProgramVersion) return kLJobDone;
  }
  LVersionInfo info;
  const int result = RunVersionCheckTask(nullptr, &info);
  if (result != kLJobDone) return result;
  const std::string stored = std::to_string(static_cast<int>(info.version * 100));
  (void)LSetPreferenceString("Settings", "NewerVersion", stored.c_str());
  *out = info.version;
  return kLJobDone;
}

// Asks the version host on each call and leaves Settings/NewerVersion alone, so a remembered
// version is neither used nor renewed here.
void CheckForUpdates(QWidget* owner) {
  LVersionInfo info;
  if (RunVersionCheckTask(owner, &info) != kLJobDone) {
    (void)DesktopAsk(owner, "No Version Information",
                     "Online version information for Kestrova is not currently available.", "OK", nullptr);
    return;
  }
  if (kProgramVersion >= info.version) {
    const i32 answer = DesktopAsk(owner, "Version Current",
                                  "You are using the current version.\r\n\r\nSign up to the Orrindale Version Update "
                                  "Newsletter today to be notified of future releases.",
                                  "Sign Up", "Maybe Later");
    if (answer == 1) {
      char smtpHost[kLTextSize] = {}, account[kLTextSize] = {};
      (void)LGetSystemMailSettings(smtpHost, account);
      std::string url =
          "https://" + WebSiteName() + "/software/newsletter.html?software=Kestrova&appname=Kestrova&version=8.04MAC";
      if (account[0] != 0) url += std::string("&email=") + account;
      DesktopOpenUrl(url.c_str());
    }
    const i32 follow = DesktopAskFollowReleases(owner);
    char page[kLTextSize] = {};
    if (follow == kFollowOnFacebook) LGetMakerFacebookPage(page);
    if (follow == kFollowOnTwitter) LGetMakerTwitterPage(page);
    // page is still empty when neither site was chosen, and nothing opens then.
    if (page[0] != 0) DesktopOpenUrl(page);
    return;
  }
  const i32 answer = DesktopAsk(owner, "Updated Version Available",
                                "An updated version of Kestrova is now available for download online. Do you want "
                                "to see more information about the new version?",
                                "View", "Cancel");
  // Only a web page is opened; whatever else the file names is left alone.
  if (answer == 1 && IsWebAddress(info.info)) DesktopOpenUrl(info.info);
}

time_t GetOSReleaseDate() {
  u8 major = 0, minor = 0;
  LGetOSMajorMinor(&major, &minor);
  struct Release {
    int minor, year, month, day;
  };
  static const Release releases[] = {{9, 2013, 10, 22}, {10, 2014, 10, 16}, {11, 2015, 9, 30}, {12, 2016, 9, 20},
                                     {13, 2017, 9, 25}, {14, 2018, 9, 24},  {15, 2019, 10, 7}};
  // The table covers 10.x versions only. The date returned for others lies in 2038, so the
  // five-year test at start-up does not hold back their check.
  if (major != 10) return 2147483647;
  for (const Release& release : releases) {
    if (release.minor != minor) continue;
    tm local{};
    // tm counts years from 1900 and months from 0, so 7 October 2019 becomes 119, 9 and 7. The -1
    // lets mktime work out whether daylight saving time applied.
    local.tm_year = release.year - 1900;
    local.tm_mon = release.month - 1;
    local.tm_mday = release.day;
    local.tm_isdst = -1;
    return mktime(&local);
  }
  return 2147483647;
}

bool StartupVersionCheck(bool osCheckRequired) {
  (void)osCheckRequired;  // no system version is ever required here
  // Leaves before any setting is touched, so a crash mark is still there for the next ordinary
  // start.
  if (LGetProcessArgumentCount() > 1 && std::strcmp(LGetProcessArguments()[1], "-logon") == 0) return true;
  const int os = OSCode();
  const i64 now = time(nullptr);
  const i64 build = LGetBuildDate();
  char crash[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "VersionCheckAfterCrash", "", crash);
  (void)LDeleteSetting("Settings", "VersionCheckAfterCrash");

  bool bForced = false;
  if (IsFlagText(crash)) {
    LDateTime sixMonths(build);
    const i64 lastCrashCheck = LPreferencesStore::ReadUserInt64("Settings", "LastCrashCheck", 0);
    // With no earlier crash check the stored time is 0 and the second test holds, so the check is
    // forced. After that, a build less than six months old is forced again only when more than 28
    // days have passed.
    bForced = now > sixMonths.AddMonths(6) || lastCrashCheck < now - kCrashCheckInterval;
  }
  if (bForced) {
    (void)LSetPreferenceString("Settings", "LastCrashCheck", std::to_string(now).c_str());
  } else {
    LDateTime eighteenMonths(build);
    if (now < eighteenMonths.AddMonths(18)) return true;
    // OSCheck is written once a version has been learned, so after that unforced checks rest until
    // the system version changes.
    if (LPreferencesStore::ReadUserInt("Settings", "OSCheck", 0) == os) return true;
  }
  // No check on an operating system released more than five years ago.
  LDateTime fiveYears(GetOSReleaseDate());
  // For 10.15, released on 7 October 2019, checks end on 7 October 2024, forced ones included.
  if (now >= fiveYears.AddMonths(60)) return true;

  double latest = 0;
  const int result = GetLatestVersion(&latest);
  // Stopping the check ends the start-up, while a failed fetch lets it go on. Neither writes
  // OSCheck, so that setting does not hold back a later try.
  if (result == kLJobCancelled) return false;
  if (result != kLJobDone) return true;
  const std::string osText = std::to_string(os);
  if (kProgramVersion >= latest) {
    (void)LSetPreferenceString("Settings", "OSCheck", osText.c_str());
    return true;
  }
  (void)LSetPreferenceString("Settings", "OSCheck", osText.c_str());
  const std::string text =
      "New features and bug fixes have been added to Kestrova.\n\nDownload the new version from " + WebSiteName() + ".";
  if (DesktopAsk(nullptr, "Updated Version Available", text.c_str(), "Get New Version", "Maybe later") != 1)
    return true;
  // The program quits so that the user can install the new version.
  OpenMakerPage("+inventory/index");
  return false;
}
