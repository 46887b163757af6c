/*
 * Builds the web addresses behind the help and maker pages from host settings and stored
 * preferences, and opens them. LInstallDesktopHelp registers OnlineHelpForTopic and DesktopOpenUrl
 * with the help links code, and must run before that code can use either. GetOnlineHelpUrl joins
 * the page address, the common query and a usage fragment; the common query comes first because it
 * supplies the question mark.
 */
#include "integration/LHelpAddresses.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LHelpLinks.h"
#include "gui/LSystemServices.h"
#include "integration/LUsageCounters.h"
#include "net/LMakerEndpoints.h"
#include "resources/LHelpTopics.h"

namespace {

constexpr u64 kMostUrl = 8193;

std::string Setting(const char* path, const char* name, const char* def) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, def, value);
  return value;
}

void OnlineHelpForTopic(const char* topic, char* out, u64 outSize) {
  std::string url;
  GetOnlineHelpUrl(&url, topic, /*beta=*/false);
  LStrCopyN(out, url.c_str(), outSize);
}

}  // namespace

void AppendCommonQuery(std::string* out) {
  *out += "?software=Kestrova&appname=Kestrova&version=8.04MAC&appbits=64&base=inventory&domain=orrindalesoftware";
  // ref and svar are left out when empty, while iid is sent even without a value.
  const std::string ref = Setting("Software", "Ref", "");
  if (!ref.empty()) *out += "&ref=" + ref;
  *out += "&instby=" + Setting("Software", "InstalledBy", "dl") + "&iid=" + Setting("Software", "IID", "") +
          "&help=" + std::to_string(LPreferencesStore::ReadUserInt("Software", "HelpOpens", 0));
  // The split-test variant may be longer than a plain setting.
  LStringLong longSvar;
  (void)LPreferencesStore::ReadStringLong(kLCurrentUser, "Software", "SVar", "", &longSvar);
  if (longSvar.c_str()[0] != 0) *out += std::string("&svar=") + longSvar.c_str();
}

void AppendUsageQuery(std::string* out) {
  const std::vector<LUsageCounter>& entries = LUsageCounters::Entries();
  // A code of 0 ends the entries in use; with none in use nothing is appended.
  u64 n = 0;
  while (n < entries.size() && entries[n].code != 0) ++n;
  if (n == 0) return;
  LSeedRandom();
  // One entry in use is picked at random for each address. Code 0x12 with count 300 gives
  // usage=0012FF, as the count is capped at 255 to fit two hex digits.
  const LUsageCounter& picked = entries[static_cast<u64>(std::rand()) % n];
  char text[32];
  std::snprintf(text, sizeof text, "&usage=%04X%02X", picked.code & 0xffff, picked.count > 255 ? 255 : picked.count);
  *out += text;
}

// Adding 0.5 before the cast rounds to the nearest day: 129600 seconds are 1.5 days and give 2,
// while 36000 seconds give 0.
bool GetDaysSinceFirstInstall(u32* days) {
  *days = 0;
  const i64 first = LPreferencesStore::ReadUserInt64("Settings", "InstallDateFirst", 0);
  if (first == 0) return false;
  *days = static_cast<u32>(static_cast<double>(time(nullptr) - first) / 86400.0 + 0.5);
  return true;
}

void GetOnlineHelpUrl(std::string* out, const char* topic, bool beta) {
  char host[kLTextSize];
  LGetMakerHelpHost(host);
  *out = std::string("http://") + host + "/help/en/kestrova/mac" + (beta ? "/beta" : "") + "/" + topic + ".html";
  if (!beta) {
    AppendCommonQuery(out);
    AppendUsageQuery(out);
    // Stays 0 without an install date, and is sent that way.
    u32 days = 0;
    (void)GetDaysSinceFirstInstall(&days);
    *out += "&days=" + std::to_string(days) +
            "&runs=" + std::to_string(LPreferencesStore::ReadUserInt("Settings", "Runs", 0) + 1);
  }
  if (out->size() > kMostUrl) out->resize(kMostUrl);
}

void GetMakerPageUrl(char out[kLTextSize], const char* pageKey) {
  char host[kLTextSize];
  // The plus sign only selects the host and is skipped in the path: +burn gives burn.html on the
  // second site.
  const bool bSecond = pageKey[0] == '+';
  if (bSecond) {
    LGetMakerSecondWebSiteHost(host);
  } else {
    LGetMakerWebSiteHost(host);
  }
  const std::string url = std::string("https://") + host + "/" + (bSecond ? pageKey + 1 : pageKey) + ".html";
  LStrCopyN(out, url.c_str(), kLTextSize);
}

void OpenMakerPage(const char* pageKey) {
  char url[kLTextSize];
  GetMakerPageUrl(url, pageKey);
  DesktopOpenUrl(url);
}

void DesktopOpenUrl(const char* url) {
  // Nothing is reported: an address nothing opens is left alone.
  (void)OpenURL(url);
}

void OpenHelpTopic(const char* topic) {
  (void)LOpenHelpTopic(topic, &DesktopOpenUrl);
}

void LInstallDesktopHelp() {
  LSetOnlineHelpUrlFunction(&OnlineHelpForTopic);
  LSetUrlOpener(&DesktopOpenUrl);
}
