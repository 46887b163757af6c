#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "integration/LSuiteCatalogue.h"

// What the suite dialog shows and counts, apart from its painting: the tabs
// (the categories in the order they first occur among the featured tasks),
// a tab's programs with their tasks and up to three featured tasks picked at
// random, the use counters, and the site search address.

struct LSuiteProgramNode {
  const LSuiteProgram* program = nullptr;
  bool bInstalled = false;
  std::vector<const LSuiteFeaturedTask*> tasks;
};

struct LSuiteTabContent {
  // Not installed first, then installed; within each, weighted programs by
  // weight (higher first, earlier first among equals), then the others by
  // title ignoring letter case.
  std::vector<LSuiteProgramNode> programs;
  std::vector<const LSuiteFeaturedTask*> featured;  // min(count, 3), distinct
};

std::vector<std::string> ListSuiteTabs();
// The tab to show first: wanted when it names a tab (ignoring case), else
// the first tab; an empty wanted means Settings/SelectedTab ("Business").
std::string ChooseSuiteTab(const char* wanted);
LSuiteTabContent BuildSuiteTab(const std::string& tab);
// Counts a run of the program from the dialog: SuiteUsage/ar (installed) or
// ai, and the numbered SuiteUsage\Links entry of (program, tab, task).
void CountSuiteLinkUse(const char* shortName, const char* tab, const char* task, bool bInstalled);
// The maker's site search for the keywords (trimmed; "" when none).
std::string BuildSuiteSearchUrl(const char* keywords, const char* mailAccount);
