#pragma once

#include <chrono>
#include <string>

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "windows/integration/suite/LSuitePanels.h"

class QWidget;

// "Orrindale Software Suite": the maker's other programs by category tab.
// The tab's programs are listed (not installed first) each with a button that
// runs it, installing it on demand when it is missing; up to three of the
// tab's tasks are featured; a search box searches the maker's site, and two
// links open its software list and newsletter. Every run is counted; the tab
// shown and the time the dialog was open are kept when it closes.
class LSuiteDialog : public LDialog, public LSuitePanelOwner {
 public:
  // tab: the tab to show first (a category, ignoring case); null or empty
  // for the one shown last (Settings/SelectedTab, "Business" at first).
  explicit LSuiteDialog(const char* tab);
  ~LSuiteDialog() override;

  // Runs the dialog modally over owner (null: none).
  void Run(QWidget* owner);

  void OnCreate() override;
  void OnDestroy() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  void OnPanelMessage(i32 kind, const LSuiteProgram* program, const LSuiteFeaturedTask* task) override;
  void ShowLaunchMenu(const LSuiteProgram* program, const LSuiteFeaturedTask* task) override;

  // The label of the tab showing.
  [[nodiscard]] std::string CurrentTab();
  // Runs the program (for the task, or none): installed on demand first when
  // missing, then started in a task window; the run is counted.
  void RunTask(const LSuiteProgram* program, const LSuiteFeaturedTask* task);

  static constexpr i32 kTabsId = 101;
  static constexpr i32 kListId = 102;
  static constexpr i32 kFeaturedId = 103;
  static constexpr i32 kIconId = 104;
  static constexpr i32 kSearchId = 105;
  static constexpr i32 kSearchButtonId = 106;
  static constexpr i32 kMoreImageId = 107;
  static constexpr i32 kMoreLinkId = 108;
  static constexpr i32 kNewsImageId = 109;
  static constexpr i32 kNewsLinkId = 110;
  static constexpr i32 kLogoId = 113;
  static constexpr u32 kLaunchCommand = 1001;
  static constexpr u32 kTabChangedCommand = 5012;
  static constexpr u32 kHomePageCommand = 5020;

  LSuiteProgramListPanel list;
  LSuiteFeaturedTasksPanel featured;

 private:
  void Layout();
  void BuildTabs();
  void FillTab();
  void Search();
  void OpenProgramPage(const LSuiteProgram* program);

  std::string strWantedTab;
  std::chrono::steady_clock::time_point opened;
  const LSuiteProgram* pMenuProgram = nullptr;
  const LSuiteFeaturedTask* pMenuTask = nullptr;
};
