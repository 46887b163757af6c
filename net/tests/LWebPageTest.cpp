/*
 * Asks for pages over HTTP through the fixture's Get and Post helpers and compares the finished
 * replies with expected markup, headers and redirects. Tests of navigation, task lists and report
 * downloads first register a handler of their own with LWebRegisterPage, then request it by that
 * name. Such a handler builds a page object on its stack, sets its fields and calls Render, which
 * writes the frame and the content. The expected strings are matched literally, so a change of
 * attribute order, quoting or spacing in the writers shows up here even when a browser would
 * display the same page.
 */
#include "net/LWebPage.h"

#include <gtest/gtest.h>

#include <string>

#include "WebPageTestSupport.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebHtmlPage.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPageWriters.h"
#include "net/LWebReportDownloadPage.h"
#include "net/LWebRequest.h"
#include "net/LWebTaskPage.h"

namespace {

using PageFrameTest = WebPagesTest;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(PageFrameTest, FramedPageHasHeaderTitleBannerUserAndEventListenerBlock) {
  const WebTest::Reply reply = Get("main");
  ASSERT_TRUE(reply.bComplete);
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.Header("Connection"), "close");
  EXPECT_EQ(reply.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(reply.Header("Content-Type"), "text/html; charset=utf-8");
  const std::string& body = reply.body;
  // rfind with position 0 can match only at the very start, so this is a starts-with check: no
  // byte may come before the html tag.
  EXPECT_EQ(body.rfind("<html><head><title>Kestrova</title><link href=s.css", 0), 0u) << body.substr(0, 120);
  EXPECT_TRUE(Contains(body, "title='Click to go to the Main Page'>Kestrova</td>"));
  EXPECT_TRUE(Contains(body, "v&nbsp;8.04"));
  // The user's name comes from the session and is escaped.
  EXPECT_TRUE(Contains(body, "<td class=headeruser colspan=3>Logged on as ann&lt;b&gt;@example.com</td>"));
  EXPECT_TRUE(Contains(body, kLWebAddEventListenerBlock));
  EXPECT_TRUE(Contains(body, "<div class=contenttable><p id=mainbody>Main page</p></div>"));
  // 14 is the length of the two closing tags, 7 characters each; nothing may follow them.
  EXPECT_EQ(body.substr(body.size() - 14), "</body></html>");
}

TEST_F(PageFrameTest, TitleIsAddedToTheWindowTitleEscaped) {
  const WebTest::Reply reply = Get("itemform");
  EXPECT_TRUE(Contains(reply.body, "<title>Kestrova - Item</title>"));
}

TEST_F(PageFrameTest, BrowserWithoutSessionIsSentToLogonWithThePageAndItsParameters) {
  struct Case {
    const char* path;
    const char* location;
  };
  // The page name, a question mark and the query are escaped together as one onok value. The query
  // is carried undecoded, so its own escapes are escaped again: a%20b becomes a%2520b, and one
  // decoding gives back the original address. The question mark is there even without parameters,
  // hence main%3F.
  const Case cases[] = {
      {"itemlist?cat=3&sort=1", "logon?onok=itemlist%3Fcat%3D3%26sort%3D1"},
      {"main", "logon?onok=main%3F"},
      {"itemlist?q=a%20b%26c", "logon?onok=itemlist%3Fq%3Da%2520b%2526c"},
      // A submit is not replayed after logging on.
      {"main?x=1&submit=++OK++&submitdef=++OK++&csrftoken=ab", "logon?onok=main%3Fx%3D1"},
  };
  for (const Case& c : cases) {
    const WebTest::Reply reply = Get(c.path, /*bLoggedOn=*/false);
    EXPECT_EQ(reply.iStatus, 302) << c.path;
    EXPECT_EQ(reply.Header("Location"), c.location) << c.path;
    EXPECT_EQ(reply.Header("Content-Length"), "0") << c.path;
    EXPECT_EQ(reply.body, "") << c.path;
  }
  // Parameters too long to carry lead to the plain logon page.
  const WebTest::Reply longReply = Get("itemlist?q=" + std::string(300, 'x'), /*bLoggedOn=*/false);
  // The onok parameter is left out entirely, not cut short, so a browser never returns to a page
  // with half of its parameters.
  EXPECT_EQ(longReply.Header("Location"), "logon");
  // A forged session id is not logged on.
  const WebTest::Reply forged = Get("main", false, "Cookie: kestrova_sess=demo-session-0123456789abcdeX\r\n");
  EXPECT_EQ(forged.iStatus, 302);
}

TEST_F(PageFrameTest, AjaxCallOfAControlIsAnsweredAsPlainTextByThePage) {
  const std::string html = Get("ajaxdemo").body;
  const size_t at = html.find("'isComAJAX=1&csrftoken=");
  ASSERT_NE(at, std::string::npos);
  // 23 is the length of the text searched for above, including its leading quote, so start is the
  // first character of the token, which runs up to the next ampersand.
  const size_t start = at + 23;
  const std::string token = html.substr(start, html.find('&', start) - start);
  // MainControlId names the control that raised the event, and the parameter named after that id
  // carries its value; both come back in the script of the reply.
  const WebTest::Reply reply = Post("ajaxdemo", "isComAJAX=1&csrftoken=" + token + "&MainControlId=205&205=b");
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
  EXPECT_EQ(reply.body, "document.getElementById('out').textContent = 'control 205 (205) value ' + 'b';\n");
  // Without isComAJAX=1 the page itself is written, with the control's script.
  const WebTest::Reply page = Get("ajaxdemo");
  EXPECT_TRUE(Contains(page.body, "<script type='text/javascript' src='ajax.js'></script>"));
  EXPECT_TRUE(Contains(page.body,
                       "registeredControl = document.getElementById('205');LAddEventListener(registeredControl, "
                       "'onchange', function(evt) {"));
  EXPECT_TRUE(Contains(page.body, "nextArg = GetArg(document.getElementById('206'));"));
  // The token was read from an earlier reply, so this also requires that it stays the same across
  // requests of one session. Were it renewed on each page view, pages already open would hold a
  // stale one.
  EXPECT_TRUE(Contains(
      page.body, "SimpleAjaxCall('ajaxdemo', 'isComAJAX=1&csrftoken=" + token + "&' + ajaxArgs, HandleAjaxJSReturn);"));
  // A call without the token, as another site could make it, gets no answer.
  const WebTest::Reply forged = Post("ajaxdemo", "isComAJAX=1&MainControlId=205&205=b");
  // The refused call still has the plain text type of an AJAX reply, but an empty body, so there
  // is no script for the caller to run.
  EXPECT_EQ(forged.Header("Content-Type"), "text/plain");
  EXPECT_EQ(forged.body, "");
}

TEST_F(PageFrameTest, InternetExplorerGetsTheFullWidthContent) {
  const WebTest::Reply reply = Get("main", true, "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n");
  EXPECT_TRUE(Contains(reply.body, "<div class=contenttable style='width:100%;'>"));
}

// A page with the optional parts of the frame switched on: top links, tabs, sublinks, side panel
// and extra CSS. The constructor only sets fields; output starts when Render calls the two
// overrides.
class NavigatedPage : public LWebHtmlPage {
 public:
  explicit NavigatedPage(LWebRequest* pRequest) : LWebHtmlPage(pRequest) {
    // A row of null pointers ends each of these tables, as no count is passed. They are static
    // because the page keeps pointers to the tabs and sublinks that Render follows after the
    // constructor has returned.
    static const LWebLink kLinks[] = {
        {"main", "Main", false}, {"help/items.html", "Help", true}, {nullptr, nullptr, false}};
    static const LWebNavigationLink kTabs[] = {
        {"itemlist", "Items", true}, {"main", "Orders & Bills", false}, {nullptr, nullptr, false}};
    static const LWebNavigationLink kSublinks[] = {
        {"itemlist?view=1", "All", false}, {"itemlist?view=2", "Low <stock>", false}, {nullptr, nullptr, false}};
    AddTopLinks(kLinks);
    navigation.pTabs = kTabs;
    // A nosub parameter, whatever its value, removes the sublinks, so one handler serves both
    // layouts of the row below the tabs.
    navigation.pSublinks = pRequest->params.Contains("nosub") ? nullptr : kSublinks;
    // Points into this same object, so the navigation data lives exactly as long as the page that
    // reads it.
    pNavigation = &navigation;
    iSidePanelWidth = 25;
    strExtraCss.Assign(".x{color:red}");
    LStrCopyN(szTitle, "Items & <Stock>", sizeof szTitle);
  }
  void WriteBody() override { (void)LWebSendText(pRequest, "BODY"); }
  void WriteSidePanel() override { (void)LWebSendText(pRequest, "PANEL"); }
  LWebNavigation navigation;
};

void NavigatedHandler(LWebRequest* pRequest) {
  NavigatedPage page(pRequest);
  page.Render();
}

TEST_F(PageFrameTest, NavigationTopLinksSidePanelAndExtraCss) {
  LWebRegisterPage("navigated", &NavigatedHandler);
  const std::string body = Get("navigated").body;
  EXPECT_TRUE(Contains(body, "<title>Kestrova - Items &amp; &lt;Stock&gt;</title>"));
  EXPECT_TRUE(Contains(body, "<style type='text/css'>.x{color:red}</style></head>"));
  // The third field of a link decides on target=_blank: Help has it, Main does not. The two spaces
  // follow each link, the last one too.
  EXPECT_TRUE(Contains(body,
                       "<td class=headernavlinks><a href='main' class=toptext>Main</a>&nbsp;&nbsp;<a "
                       "href='help/items.html' class=toptext target=_blank>Help</a>&nbsp;&nbsp;</td>"));
  EXPECT_TRUE(Contains(body,
                       "<table id=navtable border=0 class=noprint><tr><td class=activetab><div "
                       "style='padding: 2px 15px;'><a href='itemlist' class=active>Items</a></div></td><td "
                       "class=inactivetab><div style='padding: 2px 15px;'><a href='main' class=inactive>Orders "
                       "&amp; Bills</a></div></td></tr></table>"));
  // Here the bar stands only between links, with none after the last, and the names are escaped
  // while the addresses appear as given.
  EXPECT_TRUE(Contains(body,
                       "<tr class=subnavrow><td><a href='itemlist?view=1' class=subnavlink>All</a>&nbsp;|"
                       "&nbsp;<a href='itemlist?view=2' class=subnavlink>Low &lt;stock&gt;</a></td></tr>"
                       "</table>"));
  // A side panel width of 25 becomes 25% on the panel's cell, and the page body moves into the
  // first cell of the same table.
  EXPECT_TRUE(Contains(body,
                       "<div class=contenttable><table border=0 style='border-spacing:0px'><tr><td "
                       "valign=top>BODY</td><td width=10></td><td width='25%' valign=top>PANEL</td></tr>"
                       "</table></div>"));
  // Without sublinks the row is still written, as an empty cell 10 pixels high, and the table is
  // closed as before.
  EXPECT_TRUE(
      Contains(Get("navigated?nosub=1").body, "<tr class=subnavrow><td style='height: 10px'></td></tr></table>"));
}

// Serves a task page from two static tables, each ended by a row of null pointers.
void TaskHandler(LWebRequest* pRequest) {
  static const LWebTask kTasks[] = {
      {"itemlist", "Items <all>", "<i>Browse</i> the items", "small.gif", "large.gif", "id=tasklink"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
  static const LWebTaskLink kActions[] = {{"itemform", "New item"}, {nullptr, nullptr}};
  LWebTaskPage page(pRequest);
  page.pTasks = kTasks;
  page.pActions = kActions;
  page.Render();
}

TEST_F(PageFrameTest, TaskPageListsTasksActionsAndHelp) {
  LWebRegisterPage("tasks", &TaskHandler);
  const std::string body = Get("tasks").body;
  EXPECT_TRUE(Contains(body, "<td class=maintasks style='width=60%'><table class=tasktable border=0>"));
  // The task's name is escaped, but its description and the extra link attributes go out as raw
  // markup. Those two fields must therefore hold only text written in the program, not user input.
  EXPECT_TRUE(Contains(body,
                       "<tr class=taskrow><td rowspan=2><img src='large.gif'></td><td class=tasklink>"
                       "<a href='itemlist' id=tasklink>Items &lt;all&gt;</a>&nbsp;&nbsp;<img src='small.gif'>"
                       "</td></tr><tr><td><i>Browse</i> the items</td></tr>"));
  EXPECT_TRUE(Contains(body, "<div class=commonheader>Actions:</div><a href='itemform'>New item</a><br>"));
  EXPECT_TRUE(Contains(body, "target=help>Help (Manual)</a>"));
  EXPECT_TRUE(Contains(body, "Kestrova Stock Manager Technical Support"));
}

// Passes the query's values straight to the page, so the checks on addresses are those of the page
// class. Missing times become 0 and missing addresses become empty text.
void ReportHandler(LWebRequest* pRequest) {
  LWebReportDownloadPage page(pRequest, pRequest->params.Get("download", ""), pRequest->params.Get("redirect", ""),
                              pRequest->params.GetInt("downloadTime", 0), pRequest->params.GetInt("redirectTime", 0));
  page.Render();
}

TEST_F(PageFrameTest, ReportDownloadPageRefreshesToTheDownloadAndFillsItsBar) {
  LWebRegisterPage("reportredirect", &ReportHandler);
  // The two times have different units: downloadTime goes into the meta refresh, which counts
  // seconds, and redirectTime into setTimeout, which counts milliseconds.
  const std::string body = Get("reportredirect?download=itemlist%3Fcsv%3D1&redirect=main&downloadTime=2&"
                               "redirectTime=7000")
                               .body;
  EXPECT_TRUE(Contains(body, "<meta http-equiv='refresh' content='2; URL=itemlist?csv=1'>"));
  EXPECT_TRUE(Contains(body, "<td class=headertitle>Report Download</td>"));
  // The step agrees with 100 percent spread over the 7 seconds of redirectTime and rounded down:
  // 100 / 7 = 14.
  EXPECT_TRUE(Contains(body, "function UpdateProgressBar() {nProgressPercent += 14;"));
  EXPECT_TRUE(Contains(body, "function Redirect() { window.location = 'main'; }"));
  EXPECT_TRUE(Contains(body, "setTimeout(\"Redirect()\", 7000)"));
  // Addresses of other sites or with script become the main page; a redirect
  // time of 0 still writes the page.
  const std::string hostile =
      Get("reportredirect?download=http://evil.example/x&redirect=main%27;alert(1)//&redirectTime=0").body;
  // No downloadTime was sent, so the handler's default of 0 appears here, and the address with a
  // scheme and host has been replaced by main.
  EXPECT_TRUE(Contains(hostile, "content='0; URL=main'>"));
  EXPECT_TRUE(Contains(hostile, "function Redirect() { window.location = 'main'; }"));
  // The redirect address began with the valid name main, followed by an escaped quote that would
  // end the script's string. The whole value has to be replaced, with no part of it left in the
  // page.
  EXPECT_FALSE(Contains(hostile, "alert(1)"));
  EXPECT_TRUE(Contains(hostile, "</body></html>"));
}

}  // namespace
