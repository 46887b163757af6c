// The logon form in a real browser (headless Chromium): the submit script
// posts the form, shows the error of a wrong password beside the field, and a
// right password moves the browser on with a session cookie that no script
// of the page can read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WebTestSupport.h"
#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountPages.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPassword.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionStore.h"
#include "testsupport/TestEnvironment.h"

extern char** environ;

namespace {

// Fills the logon form inside a frame, first with a wrong password, then
// with the right one, and writes what it saw into #out.
constexpr char kDriverPage[] = R"(<html><body><iframe id=f src="/logon"></iframe><div id=out>pending</div><script>
var f = document.getElementById('f');
var loads = 0;
var seen = '';
function fill(password) {
  var d = f.contentDocument;
  d.getElementById('101').value = 'Ann@Example.org';
  d.getElementById('102').value = password;
  d.querySelector('input[type=submit]').click();
}
f.onload = function() {
  loads++;
  var d = f.contentDocument;
  if (loads == 1) {
    fill('wrong');
    var timer = setInterval(function() {
      var error = d.getElementById('invalidTag');
      if (!error) return;
      clearInterval(timer);
      seen += 'error=' + error.textContent + ';';
      fill('first-pass');
    }, 50);
    return;
  }
  seen += 'page=' + d.body.textContent + ';cookie=' + document.cookie + ';';
  document.getElementById('out').textContent = seen;
};
</script></body></html>)";

void MainPage(LWebRequest* pRequest) {
  (void)pRequest->PrintfHtml("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html\r\n\r\nuser=%H",
                             pRequest->session.values.Get("user", "(none)"));
}

// Runs the program with the arguments; its standard output.
std::string RunProgram(std::vector<std::string> args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return out;
}

TEST(WebLogonBrowserTest, WrongPasswordShowsTheErrorAndTheRightOneLogsOn) {
  ASSERT_EQ(access("/usr/bin/chromium", X_OK), 0) << "chromium was not found (Debian package chromium)";
  WebTest::ClearRateTables();
  LWebClearPagesForTesting();
  LWebSetPasswordIterationsForTesting(1000);
  LWebRegisterBuiltInPages();
  LWebRegisterPage("main", &MainPage);
  char szFolder[kLTextSize];
  LWebAccount::GetFolder(szFolder);
  {
    LRecord account;
    account.BindKey(szFolder, "ann@example.org");
    ASSERT_TRUE(LWebAccount::SetPassword(&account, "first-pass"));
    ASSERT_TRUE(account.Save());
  }
  WebTest::Server server;
  // The shipped client files (the form's submit script among them).
  const char* szSource = std::getenv("KESTROVA_SOURCE_DIR");
  // Run by hand, the binary finds the sources beside this file.
  const std::string source =
      szSource != nullptr ? szSource : std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/net/tests/"));
  LCopyFolderContents((source + "/resources/web").c_str(), server.root.c_str());
  ASSERT_TRUE(KTest::FileExists(server.root + "/ajax.js"));
  ASSERT_TRUE(KTest::WriteFile(server.root + "/driver.html", kDriverPage));
  ASSERT_TRUE(server.Start());

  const std::string profile = KTest::MakeTempDir("chromium");
  const std::string dom = RunProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                      "--user-data-dir=" + profile, "--virtual-time-budget=10000", "--dump-dom",
                                      "http://127.0.0.1:" + std::to_string(server.Port()) + "/driver.html"});
  server.listener.StopAll();
  LWebRemoveSessionStore();
  LWebClearPagesForTesting();
  LWebSetPasswordIterationsForTesting(0);

  EXPECT_NE(dom.find("<div id=\"out\">error=Login failed. Please check you have the right password.;"
                     "page=user=ann@example.org;cookie=;</div>"),
            std::string::npos)
      << dom;
}

// The logon page in a 1280-pixel-wide frame: where its header's two bands
// end on the right, and the width of the page.
constexpr char kBandsDriverPage[] = R"(<html><body style='margin:0'>
<iframe id=f src="/logon" style="width:1280px;height:800px;border:0"></iframe><div id=out>pending</div><script>
var f = document.getElementById('f');
f.onload = function() {
  var d = f.contentDocument;
  function right(selector) {
    var cells = d.querySelectorAll(selector + ' > td');
    var edge = 0;
    for (var i = 0; i < cells.length; i++) edge = Math.max(edge, Math.round(cells[i].getBoundingClientRect().right));
    return edge;
  }
  document.getElementById('out').textContent = 'first=' + right('tr.headerrow1') + ';second=' +
      right('tr.headerrow2') + ';page=' + d.documentElement.clientWidth + ';';
};
</script></body></html>)";

// Both bands of the logon page's header reach the page's right edge, as on
// every other page.
TEST(WebLogonBrowserTest, TheHeadersBandsSpanTheLogonPage) {
  ASSERT_EQ(access("/usr/bin/chromium", X_OK), 0) << "chromium was not found (Debian package chromium)";
  WebTest::ClearRateTables();
  LWebClearPagesForTesting();
  LWebRegisterBuiltInPages();
  WebTest::Server server;
  const char* szSource = std::getenv("KESTROVA_SOURCE_DIR");
  const std::string source =
      szSource != nullptr ? szSource : std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/net/tests/"));
  LCopyFolderContents((source + "/resources/web").c_str(), server.root.c_str());
  ASSERT_TRUE(KTest::FileExists(server.root + "/s.css"));
  ASSERT_TRUE(KTest::WriteFile(server.root + "/bands.html", kBandsDriverPage));
  ASSERT_TRUE(server.Start());

  const std::string profile = KTest::MakeTempDir("chromium");
  const std::string dom =
      RunProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--user-data-dir=" + profile, "--window-size=1400,900", "--virtual-time-budget=10000", "--dump-dom",
                  "http://127.0.0.1:" + std::to_string(server.Port()) + "/bands.html"});
  server.listener.StopAll();
  LWebRemoveSessionStore();
  LWebClearPagesForTesting();

  EXPECT_NE(dom.find("<div id=\"out\">first=1280;second=1280;page=1280;</div>"), std::string::npos) << dom;
}

}  // namespace
