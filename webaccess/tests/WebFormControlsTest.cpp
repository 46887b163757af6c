/*
 * Runs form controls and a form page's save step in process, with no service started, and checks
 * the HTML they write. A request is joined to one end of a socket pair; the control or page writes
 * its answer there, and the test then reads the other end and searches the text. Small page
 * subclasses fill in the required overrides with nothing, so what appears comes from the base
 * classes and the helper. The last test also needs a fresh home, two accounts and an installed
 * session store, which it removes again at its end.
 */
#include "webaccess/WebFormHelper.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "foundation/LSyncJobContext.h"
#include "net/LWebDialog.h"
#include "net/LWebFormGuard.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionStore.h"
#include "webaccess/WebPages.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

// A request whose answer goes into a socket pair; Output() reads what the
// page wrote.
class CapturedRequest {
 public:
  CapturedRequest() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    socket.fd.Reset(fds[0]);
    reader = fds[1];
    request.pJob = &job;
    request.pSocket = &socket;
  }
  ~CapturedRequest() { close(reader); }
  // Shutting down the write side is what lets the read loop see end of input; without it the last
  // read would block. It is therefore called once, after all writing. Nothing drains the socket
  // earlier, so an answer has to fit in the socket's buffer.
  std::string Output() {
    shutdown(socket.fd.Get(), SHUT_WR);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  LSyncJobContext job;
  LSSLSocket socket;
  LWebRequest request;
  int reader = -1;
};

class TestForm : public LWebDialog {
 public:
  explicit TestForm(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {}
  void AddControls() override {}
};

class TestList : public WebListPage {
 public:
  explicit TestList(LWebRequest* pRequest) : WebListPage(pRequest, "") {}
  void WriteBody() override {}
};

const char* const kOptions[] = {"Boxes", "Each", "Pairs", "B<o>x", nullptr};

TEST(WebFormControlsTest, SelectValues) {
  struct Case {
    const char* value;
    i64 index;
  };
  // A plain number is an index and must lie within the four options, so "3" gives 3 and "9" gives
  // -1. A leading dollar sign means match by text: "$Boxes" gives 0, an unknown text -1.
  const Case cases[] = {{"3", 3}, {"$Boxes", 0}, {"$", -1}, {"$Crates", -1}, {"9", -1}, {"", -1}, {"-1", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SelectedWebOption(c.value, kOptions), c.index);
  }
}

TEST(WebFormControlsTest, ComboAndEditableComboEscapeAndSelect) {
  CapturedRequest captured;
  TestForm form(&captured.request);
  WebFormHelper helper(&form, &captured.request);
  // One control is preset by text and the other by index, so both ways of selecting are covered:
  // the text is found at index 3, and "1" means Each.
  form.SetValue(7, "$B<o>x");
  form.SetValue(8, "1");
  helper.WriteCombo(8, "Unit:", kOptions, "");
  helper.WriteEditableCombo(7, 9, "Measure <m>:", kOptions, "", "");
  const std::string html = captured.Output();
  EXPECT_NE(html.find("<option value=\"1$Each\" selected>Each</option>"), std::string::npos) << html;
  EXPECT_NE(html.find("<option value=\"3$B&lt;o&gt;x\" selected>B&lt;o&gt;x</option>"), std::string::npos) << html;
  EXPECT_NE(html.find("Measure &lt;m&gt;:"), std::string::npos);
  EXPECT_NE(html.find("<input type=\"text\" name=9 maxlength=15 id=9 value=\"B&lt;o&gt;x\" />"), std::string::npos)
      << html;
  EXPECT_EQ(html.find("<o>"), std::string::npos);
}

TEST(WebFormControlsTest, InlineFilterControls) {
  CapturedRequest captured;
  TestList list(&captured.request);
  list.SetSelectText(301, "Pairs");
  list.SetIntValue(302, 42);
  // Unescaped, the quotation mark would end the value attribute and the rest would become markup.
  captured.request.params.Set("303", "2024-01-31\"><script>");
  list.WriteInlineSelect(301, "Unit", kOptions, "onchange=\"go()\"");
  list.WriteInlineTextInput(302, "Count", 5);
  list.WriteInlineDateInput(303, "From", "", /*bEnabled=*/false);
  const std::string html = captured.Output();
  EXPECT_NE(html.find("Unit&nbsp;<select id=301 name=301 onchange=\"go()\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<option value=\"2$Pairs\" selected>Pairs</option>"), std::string::npos);
  EXPECT_NE(html.find("value=\"42\" size=5>"), std::string::npos);
  EXPECT_NE(html.find("2024-01-31&quot;&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("name=303_datepick type=button disabled=\"disabled\""), std::string::npos) << html;
}

// Counts how often the base class's Run gets as far as saving.
class CountingForm : public WebFormPage {
 public:
  explicit CountingForm(LWebRequest* pRequest) : WebFormPage(pRequest) {}
  void AddControls() override {}
  bool OnSave() override {
    ++saves;
    return true;
  }
  int saves = 0;
};

TEST(WebFormPageTest, AViewersOkSavesNothingAndSaysSo) {
  ServiceTest::UseFreshHome();
  (void)ServiceData::NameMainBusiness("Main Co");
  ServiceData::MakeAccount({"viewer@example.org", "secret1", 3, true, "0,", 0});
  ServiceData::MakeAccount({"user@example.org", "secret1", 2, true, "0,", 0});
  LWebInstallSessionStore();
  for (const char* email : {"viewer@example.org", "user@example.org"}) {
    SCOPED_TRACE(email);
    const bool bViewer = email[0] == 'v';
    CapturedRequest captured;
    ASSERT_TRUE(captured.request.session.Create(/*bRemember=*/false));
    captured.request.session.Set("user", email);
    char token[kLWebFormTokenSize];
    // The token is requested once the session exists and is posted back below. Both accounts send
    // a valid one, so only the account can explain a different outcome.
    ASSERT_TRUE(LWebGetFormToken(&captured.request, token));
    captured.request.params.Set("submit", "  OK  ");
    captured.request.params.Set(kLWebFormTokenField, token);
    captured.request.params.Set("onok", "main");
    CountingForm form(&captured.request);
    form.Run();
    const std::string answer = captured.Output();
    EXPECT_EQ(form.saves, bViewer ? 0 : 1);
    EXPECT_EQ(answer.find(kWebViewerFormRefusal) != std::string::npos, bViewer) << answer;
    EXPECT_EQ(answer.find("window.location = 'main'") != std::string::npos, !bViewer) << answer;
    captured.request.session.End();
  }
  LWebRemoveSessionStore();
}

}  // namespace
