#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/LLog.h"
#include "resources/LHelpTopics.h"
#include "startup/desktop/LDesktopIntegration.h"
#include "testsupport/TestEnvironment.h"
#include "views/LBackgroundPainter.h"
#include "windows/reports/ReportWindowsEntry.h"

namespace {

std::mutex gLinesLock;
std::vector<std::string> gLines;

void KeepLine(const char*, const char* text, i32) {
  const std::lock_guard<std::mutex> hold(gLinesLock);
  gLines.emplace_back(text);
}

// The lines the desktop's start-up check logs.
std::vector<std::string> CheckLines() {
  {
    const std::lock_guard<std::mutex> hold(gLinesLock);
    gLines.clear();
  }
  LGetLog().Start(KTest::MakeTempDir("logs").c_str());
  LSetLogBroadcast(&KeepLine);
  (void)LCheckDesktopHooks();
  LSetLogBroadcast(nullptr);
  LGetLog().End();
  const std::lock_guard<std::mutex> hold(gLinesLock);
  return gLines;
}

bool Named(const std::vector<std::string>& lines, const std::string& name) {
  const std::string wanted = "Start-up check (desktop): " + name + " is not set";
  for (const std::string& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

void PainterClientSize(LWindow*, int* width, int* height) {
  *width = *height = 0;
}
void PainterUnbind(LWindow*, LBackgroundPainter*) {}
const LBackgroundPainterWindowHooks kPainterHooks = {PainterClientSize, PainterUnbind};

}  // namespace

// The desktop's start-up check names every hook that start-up sets and
// something left empty: each of these, set by the desktop integration (the
// painters' by the first window's content view), is named once it is unset,
// and not while it is set.
TEST(LDesktopHookCheck, NamesEachHookThatStartUpSetsWhenItIsEmpty) {
  const struct {
    const char* name;
    void (*unset)();
  } cases[] = {
      {"the restore's control of the background service", [] { SetRestoreServiceControl({}); }},
      {"the backup's disc burner", [] { SetBackupDiscBurner(nullptr); }},
      {"the online help's addresses", [] { LSetOnlineHelpUrlFunction(nullptr); }},
      {"the background painters' window hooks", [] { LSetBackgroundPainterWindowHooks(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LInstallDesktopIntegration();
    LSetBackgroundPainterWindowHooks(&kPainterHooks);
    EXPECT_FALSE(Named(CheckLines(), c.name)) << "named while it is set";
    c.unset();
    const std::vector<std::string> lines = CheckLines();
    EXPECT_TRUE(Named(lines, c.name)) << "not named once it is empty; the check said:\n"
                                      << ::testing::PrintToString(lines);
  }
  LSetBackgroundPainterWindowHooks(nullptr);
}
