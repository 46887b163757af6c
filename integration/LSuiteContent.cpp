/*
 * Works out what the suite dialog shows and records what is run from it. ListSuiteTabs and
 * ChooseSuiteTab settle the tab name, and BuildSuiteTab turns that name into a sorted list of
 * programs plus up to three random picks, both pointing into the constant tables of the catalogue,
 * so there is nothing to free. CountSuiteLinkUse stands outside that path and touches only the
 * user's preferences. BuildSuiteSearchUrl puts an address together but opens nothing.
 */
#include "integration/LSuiteContent.h"

#include <strings.h>

#include <cstdlib>
#include <ctime>

#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "integration/LReferral.h"
#include "net/LMakerEndpoints.h"

namespace {

constexpr char kLinks[] = "SuiteUsage\\Links";

// The node goes before other: the order of the dialog's list.
bool ComesBefore(const LSuiteProgramNode& node, const LSuiteProgramNode& other) {
  // Installed state outranks weight: a program of weight 1 that is not installed stands above an
  // installed one of weight 90.
  if (node.bInstalled != other.bInstalled) return !node.bInstalled;
  const i32 weight = node.program->weight, otherWeight = other.program->weight;
  if ((weight > 0) != (otherWeight > 0)) return weight > 0;
  // Only positive weights rank; zero and below fall to the title order. Equal weights give false
  // both ways, which AddTask relies on to keep them in the order they arrive.
  if (weight > 0) return weight > otherWeight;
  return strcasecmp(node.program->title, other.program->title) < 0;
}

// Keeps one node for each program: a further task joins the node already there, so the catalogue
// and the installed state are looked up only while the list has no node for the program.
void AddTask(std::vector<LSuiteProgramNode>* programs, const LSuiteFeaturedTask* task) {
  for (LSuiteProgramNode& node : *programs) {
    if (strcasecmp(node.program->shortName, task->shortName) == 0) {
      node.tasks.push_back(task);
      return;
    }
  }
  LSuiteProgramNode node;
  node.program = FindSuiteProgram(task->shortName);
  if (!node.program) return;
  node.bInstalled = IsSiblingAppInstalled(node.program->shortName);
  node.tasks.push_back(task);
  auto at = programs->begin();
  while (at != programs->end() && !ComesBefore(node, *at)) ++at;
  programs->insert(at, node);
}

i32 ReadLinkInt(const std::string& key, const char* name) {
  return LPreferencesStore::ReadUserInt(key.c_str(), name, 0);
}

std::string ReadLink(const std::string& key, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(key.c_str(), name, "", value);
  return value;
}

}  // namespace

std::vector<std::string> ListSuiteTabs() {
  std::vector<std::string> tabs;
  for (u32 i = 0; i < kSuiteFeaturedTaskCount; ++i) {
    bool bKnown = false;
    for (const std::string& tab : tabs)
      bKnown = bKnown || strcasecmp(tab.c_str(), kSuiteFeaturedTaskTable[i].category) == 0;
    if (!bKnown) tabs.emplace_back(kSuiteFeaturedTaskTable[i].category);
  }
  return tabs;
}

// Returns the table's own spelling of the tab, whatever the letter case of the wanted or stored
// name. An empty task table gives an empty string.
std::string ChooseSuiteTab(const char* wanted) {
  char selected[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "SelectedTab", "Business", selected);
  const char* name = wanted && *wanted ? wanted : selected;
  const std::vector<std::string> tabs = ListSuiteTabs();
  for (const std::string& tab : tabs) {
    if (strcasecmp(tab.c_str(), name) == 0) return tab;
  }
  return tabs.empty() ? "" : tabs.front();
}

LSuiteTabContent BuildSuiteTab(const std::string& tab) {
  LSuiteTabContent content;
  std::vector<const LSuiteFeaturedTask*> rows;
  for (u32 i = 0; i < kSuiteFeaturedTaskCount; ++i) {
    const LSuiteFeaturedTask* task = &kSuiteFeaturedTaskTable[i];
    if (strcasecmp(task->category, tab.c_str()) != 0) continue;
    AddTask(&content.programs, task);
    rows.push_back(task);
  }
  std::srand(static_cast<unsigned>(time(nullptr)) ^ static_cast<unsigned>(rows.size()));
  // With no rows wanted is 0, so the loop below never runs and never takes a remainder by zero.
  // Otherwise wanted is at most the number of rows, so there is still an unpicked row to draw in
  // each round.
  const size_t wanted = rows.size() < 3 ? rows.size() : 3;
  std::vector<bool> picked(rows.size(), false);
  while (content.featured.size() < wanted) {
    const size_t index = static_cast<size_t>(std::rand()) % rows.size();
    if (picked[index]) continue;
    picked[index] = true;
    content.featured.push_back(rows[index]);
  }
  return content;
}

void CountSuiteLinkUse(const char* shortName, const char* tab, const char* task, bool bInstalled) {
  const char* counter = bInstalled ? "ar" : "ai";
  (void)LPreferencesStore::WriteString(
      kLCurrentUser, "SuiteUsage", counter,
      std::to_string(LPreferencesStore::ReadUserInt("SuiteUsage", counter, 0) + 1).c_str());
  const std::string prefix = std::string(kLinks) + "/";
  char previous[kLTextSize] = {};
  char sub[kLTextSize];
  while (LPreferencesStore::NextSubKey(kLCurrentUser, prefix.c_str(), previous, sub)) {
    // The name just seen is handed back to get the next one, so this copy must come before the
    // entry is examined.
    LStrCopyN(previous, sub, sizeof previous);
    const std::string key = prefix + sub;
    // The three texts must match exactly, letter case included, unlike the tab and program
    // comparisons above.
    if (ReadLink(key, "lk") == shortName && ReadLink(key, "lt") == tab && ReadLink(key, "lf") == task) {
      (void)LPreferencesStore::WriteString(kLCurrentUser, key.c_str(), "lc",
                                           std::to_string(ReadLinkInt(key, "lc") + 1).c_str());
      return;
    }
  }
  i32 n = 1;
  // Finds the lowest free number: with entries 1, 2 and 4 the new one becomes 3. An entry holding
  // either a short name or a count is taken.
  while (!ReadLink(prefix + std::to_string(n), "lk").empty() || !ReadLink(prefix + std::to_string(n), "lc").empty())
    ++n;
  const std::string key = prefix + std::to_string(n);
  (void)LPreferencesStore::CreateKey(kLCurrentUser, (key + "/").c_str());
  (void)LPreferencesStore::WriteString(kLCurrentUser, key.c_str(), "lk", shortName);
  (void)LPreferencesStore::WriteString(kLCurrentUser, key.c_str(), "lt", tab);
  (void)LPreferencesStore::WriteString(kLCurrentUser, key.c_str(), "lf", task);
  (void)LPreferencesStore::WriteString(kLCurrentUser, key.c_str(), "lc", "1");
}

std::string BuildSuiteSearchUrl(const char* keywords, const char* mailAccount) {
  char trimmed[kLTextSize];
  LStrCopyN(trimmed, keywords, sizeof trimmed);
  LTrimSpaces(trimmed);
  if (!trimmed[0]) return "";
  char site[kLTextSize];
  LGetMakerWebSiteHost(site);
  LStringLong query, encodedSite;
  PercentEncode(trimmed, &query, 259);
  PercentEncode(site, &encodedSite);
  std::string url =
      std::string("https://") + site + "/cgi-bin/search.exe?q=" + query.c_str() + "&site=" + encodedSite.c_str();
  if (mailAccount && *mailAccount) url += std::string("&email=") + mailAccount;
  return url;
}
