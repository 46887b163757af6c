/*
 * Decides which page, dialog or survey a user meets and builds the addresses for them.
 * RunSurveyPrompts is the centre: it reads its state from the preferences, goes through long-term
 * page, thanks page, postponed survey and run count in that order, and stores marks that keep a
 * prompt from coming back on the next call. PostFeedback, GetSplitTestVariant and the share
 * functions stand apart from it, though RunRatingDialog sends along the variants kept in
 * Software/SVar.
 */
#include "integration/LSurveys.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LSyncJobContext.h"
#include "integration/LHelpAddresses.h"
#include "integration/LLaunchAgent.h"
#include "integration/LLikeSurvey.h"
#include "integration/LReferral.h"
#include "net/LEmailSending.h"
#include "net/LHttpClient.h"
#include "net/LMakerEndpoints.h"
#include "windows/integration/DesktopWindows.h"

namespace {

constexpr u32 kFeedbackTimeoutMs = 23194;

std::string Read(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "", value);
  return value;
}

void Write(const char* path, const char* name, const std::string& value) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, path, name, value.c_str());
}

std::string MailAccount() {
  char host[kLTextSize], account[kLTextSize] = {};
  if (!LGetSystemMailSettings(host, account)) return "";
  return account;
}

std::string MakerPage(const char* key) {
  char url[kLTextSize];
  GetMakerPageUrl(url, key);
  return url;
}

// The extra text goes in as it is, behind the queries already appended, so it must begin with '&'
// and be encoded by the caller.
void OpenPageWithQuery(const char* key, const std::string& extra) {
  std::string url = MakerPage(key);
  AppendCommonQuery(&url);
  AppendUsageQuery(&url);
  url += extra;
  DesktopOpenUrl(url.c_str());
}

std::string Encoded(const char* text) {
  LStringLong out;
  PercentEncode(text, &out);
  return out.c_str();
}

}  // namespace

void RunRatingDialog(QWidget* owner) {
  const i32 rating = DesktopAskRating(owner);
  if (rating == 0) return;
  std::string url = MakerPage("software/rateit");
  url += "?software=Kestrova&appname=Kestrova%20Stock%20Manager&version=8.04&rating=" + std::to_string(rating) +
         "&os=Mac&lang=en&appbits=64&base=inventory&domain=orrindalesoftware";
  const std::string ref = Read("Software", "Ref");
  if (!ref.empty()) url += "&ref=" + ref;
  const std::string email = MailAccount();
  if (!email.empty()) url += "&email=" + email;
  char installedBy[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "InstalledBy", "dl", installedBy);
  url += std::string("&instby=") + installedBy + "&iid=" + Read("Software", "IID");
  const std::string svar = Read("Software", "SVar");
  if (!svar.empty()) url += "&svar=" + svar;
  AppendUsageQuery(&url);
  DesktopOpenUrl(url.c_str());
}

void RunSurveyPrompts(QWidget* owner) {
  const time_t now = time(nullptr);
  // The long-term pages: once after half a year, once after a year.
  const i64 first = LPreferencesStore::ReadUserInt64("Settings", "InstallDateFirst", 0);
  // Holds the age in days at which a long-term page was last opened, 0 before the first. A value
  // of 365 or more ends these pages for good.
  const i32 longTermDays = LPreferencesStore::ReadUserInt("Settings", "LongTermDays", 0);
  if (longTermDays <= 364 && first != 0) {
    // Adding 0.5 before the cut rounds to the nearest day, so 179.5 days already count as 180.
    const i32 days = static_cast<i32>(static_cast<double>(now - first) / 86400.0 + 0.5);
    // Opened at day 200, the page stores 200; day 300 then fails both inner tests, while day 366
    // passes the second and stores 366. A user whose first page comes at day 400 gets only that
    // one.
    if (days >= 180 && (longTermDays < 180 || days >= 365)) {
      const i32 runs = LPreferencesStore::ReadUserInt("Settings", "Runs", 0);
      // Runs is raised only further down, so the run in progress is added here.
      OpenPageWithQuery("software/thanksforusing",
                        "&days=" + std::to_string(days) + "&runs=" + std::to_string(runs + 1));
      Write("Settings", "LongTermDays", std::to_string(days));
    }
  }
  // The thanks page, once.
  const std::string thanks = Read("Settings", "Thanks");
  if (thanks.empty() || thanks == "0") {
    Write("Settings", "Thanks", "1");
    LStringLong refData;
    OpenPageWithQuery("software/thanks", GetReferralData(&refData) ? std::string("&refdata=") + refData.c_str() : "");
    char program[kLTextSize] = {};
    // readlink writes no terminator, so one byte is held back for it; on failure program stays
    // empty.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) program[length] = 0;
    const time_t d = 10;
    // The clock picks about one case in ten, and the next digit splits those: 1700000020 gives the
    // even 170000002 and a survey after 45 seconds, 1700000030 gives an odd number and a survey
    // after 172800 seconds, which is two days.
    if (now % d == 0) {
      const LLaunchSchedule once;
      const bool bSoon = (now / d) % 2 == 0;
      if (bSoon) Write("Software", "ShowSurveyNow", "1");
      (void)LLaunchAgent::Schedule(&once, "LikeSurvey", program, "-surveysched", now + (bSoon ? 45 : 172800));
    }
  }
  // A survey put off earlier is shown now, instead of counting the run.
  const std::string showSurvey = Read("Software", "ShowSurvey");
  if (!showSurvey.empty() && showSurvey != "0") {
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Software", "ShowSurvey");
    Write("Software", "ShowSurveyNow", "1");
    (void)RunLikeSurvey(owner);
    return;
  }
  const i32 runs = LPreferencesStore::ReadUserInt("Settings", "Runs", 0) + 1;
  Write("Settings", "Runs", std::to_string(runs));
  Write("Settings", "RunsSinceLastInstall",
        std::to_string(LPreferencesStore::ReadUserInt("Settings", "RunsSinceLastInstall", 0) + 1));
  // Equality, not a lower bound, makes the dialog come once: 10 is already stored, so the next
  // counted run is 11. Calls that returned early for a postponed survey are not counted.
  if (runs == 10) RunRatingDialog(owner);
}

bool PostFeedback(LJobContext* job, const char* text) {
  // strlen counts bytes, so an accented letter in UTF-8 counts as two or more. Past this test the
  // result is true whatever becomes of the post.
  if (std::strlen(text) < 11) return false;
  std::string body =
      "software=Kestrova&version=8.04&report=COMMENT&text=COMMENT-" + Encoded(text) + "&language=en&platform=Mac";
  AppendUsageQuery(&body);
  char host[kLTextSize];
  LGetMakerWebSiteHost(host);
  const std::string url = std::string("http://") + host + "/cgi-bin/report.exe";
  (void)LHttpPostForm(job, url.c_str(), body.c_str(), kFeedbackTimeoutMs);
  return true;
}

namespace {

// A 31-bit random word for the process, refilled when used up.
u32 NextRandomBit() {
  static u32 word = 0;
  static int bitsLeft = 0;
  static bool bSeeded = false;
  if (bitsLeft == 0) {
    if (!bSeeded) {
      std::srand(static_cast<unsigned>(time(nullptr)));
      bSeeded = true;
    }
    char host[256] = {};
    (void)gethostname(host, sizeof host - 1);
    u32 hostHash = 0;
    // The shift climbs by 6 and wraps: 0, 6, 12, 18, 24, 30, 4. The remainder keeps it below 32,
    // since shifting a 32-bit value by 32 or more is undefined.
    for (u32 i = 0; host[i]; ++i) hostHash += static_cast<u32>(static_cast<unsigned char>(host[i])) << ((6 * i) % 32);
    struct timespec clock;
    clock_gettime(CLOCK_REALTIME, &clock);
    const u32 t = static_cast<u32>(clock.tv_sec);
    const u32 ms = static_cast<u32>((clock.tv_sec % 86400) * 1000 + clock.tv_nsec / 1000000);
    word = ((static_cast<u32>(std::rand()) << 16) + static_cast<u32>(std::rand())) ^ hostHash ^
           ((t >> 5) + t + ms + (ms << 9));
    // Clears the top bit, leaving exactly the 31 bits that bitsLeft counts down.
    word &= 0x7fffffff;
    bitsLeft = 31;
  }
  const u32 bit = word & 1;
  word >>= 1;
  --bitsLeft;
  return bit;
}

}  // namespace

bool GetSplitTestVariant(const char* a, const char* b) {
  // SVar holds the choices of different pairs run together: "x1" becomes "x1y2" once the pair y1,
  // y2 falls to b. The search is for substrings, so a variant's name must not occur inside that of
  // another.
  const std::string svar = Read("Software", "SVar");
  if (svar.find(a) != std::string::npos) return true;
  if (svar.find(b) != std::string::npos) return false;
  const bool bA = NextRandomBit() == 1;
  Write("Software", "SVar", svar + (bA ? a : b));
  return bA;
}

void GetShareUrl(u32 command, char out[2048]) {
  // Stays empty for an unknown command, which is how ShareOnSocialSite knows to return false.
  out[0] = 0;
  char link[kLTextSize];
  GetMakerPageUrl(link, "+inventory/index");
  const std::string encodedLink = Encoded(link);
  std::string url;
  switch (command) {
    case 9310: {
      char appId[kLTextSize];
      LPreferencesStore::ReadUserString("Maker", "FacebookAppId", "", appId);
      url = "https://www.facebook.com/v4.0/dialog/share?app_id=" + std::string(appId) +
            "&display=page&href=" + encodedLink + "&redirect_uri=" + Encoded("https://www.facebook.com/");
      break;
    }
    case 9311:
      url = "https://twitter.com/intent/tweet?status=" +
            Encoded((std::string("I just downloaded Kestrova Stock Manager. Try it here: ") + link).c_str());
      break;
    case 9316:
      url = "https://www.linkedin.com/shareArticle?url=" + encodedLink + "&title=Orrindale+Software&mini=true";
      break;
    case 9320: {
      char page[kLTextSize];
      LGetMakerFacebookPage(page);
      url = page;
      break;
    }
    default:
      return;
  }
  std::snprintf(out, 2048, "%s", url.c_str());
}

bool ShareOnSocialSite(LMainWindow* /*window*/, u32 command) {
  char url[2048];
  GetShareUrl(command, url);
  if (!url[0]) return false;
  DesktopOpenUrl(url);
  return true;
}
