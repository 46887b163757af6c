/*
 * Tests dialog pages from the form's HTML to the script that answers a submit. Most tests send
 * requests to a server on a local port: a GET draws the form with values from the query, and a
 * POST with a button label and the session token runs the button. The answer is then script text
 * that marks an error or sets window.location, and DemoPages::SavedNames() shows whether anything
 * was saved. The FormValues tests use a form without a connection and look at the request
 * parameters directly. The last test registers a page of its own to check the layout helpers.
 */
#include "net/LWebDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "WebPageTestSupport.h"
#include "net/LHtmlTable.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"

namespace {

using FormTest = WebPagesTest;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kOk = "++OK++";  // "  OK  " as a form value

TEST_F(FormTest, FirstDisplayWritesTheFormWithItsValuesHintsTokenAndScripts) {
  // A parameter named after a control's id fills that control, here 101 with "Widget".
  const std::string body = Get("itemform?101=Widget").body;
  EXPECT_TRUE(Contains(body,
                       "<form id=dialogform action='itemform' method=post style='width:100%' "
                       "onsubmit='return (CmSubmit())'>"));
  EXPECT_TRUE(Contains(body, "<table id=controltable style='border:#bbbbbb 1px solid; width:auto'>"));
  EXPECT_TRUE(Contains(body, "<tr class=dc><td colspan=2>Item</td></tr>"));
  // Attributes are written in single quotes, so the apostrophe in the hint has to appear as &#39;
  // or it would end the title early.
  EXPECT_TRUE(Contains(body,
                       "<tr><td><label for=101>Name:</label></td><td><input id=101 name=101 type=text "
                       "value='Widget' size=30 title='The item&#39;s name'></td></tr>"));
  EXPECT_TRUE(Contains(body, "type=email value='' size=30 title='Where to write'>"));
  EXPECT_TRUE(Contains(body, "<input type=submit name=submit value='  OK  ' id=54546 "));
  EXPECT_TRUE(Contains(body, "<input type=hidden name=submitdef value='  OK  '>"));
  EXPECT_TRUE(Contains(body, "value='Cancel' id=54548 onclick='document.pressed=this.value'"));
  // The default target after OK, and Cancel going to the same place.
  EXPECT_TRUE(Contains(body,
                       "<input type=hidden name=onok value='itemlist'><input type=hidden name=oncancel "
                       "value='itemlist'>"));
  // The token's value cannot be known here, so only its presence is checked.
  EXPECT_FALSE(AttributeAfter(body, "name=csrftoken", "value").empty());
  EXPECT_TRUE(Contains(body, "function CmSubmit() {"));
  EXPECT_TRUE(Contains(body, "SimpleAjaxCall('itemform', GetParams('dialogform')"));
  EXPECT_TRUE(Contains(body, "function DisableSubmits(bDisable)"));
  EXPECT_TRUE(Contains(body, "setTimeout('document.getElementById(101).focus();', 1)"));
  EXPECT_TRUE(Contains(body, "<script type='text/javascript' src='ajax.js'></script>"));
  EXPECT_TRUE(Contains(body, "<script type='text/javascript' src='datepicker.js'></script>"));
  EXPECT_TRUE(Contains(body, "onclick='NewCalendar(event, 106)'><img src='cal.gif'"));
  // Each script file once.
  EXPECT_EQ(body.find("src='ajax.js'"), body.rfind("src='ajax.js'"));
}

TEST_F(FormTest, ControlsShowTheirValues) {
  const std::string body =
      Get("itemform?rbg3=302&104=%24red&105=on&103=" + UrlEncode("line one\nit's <b>\"x\"</b> & more")).body;
  // A radio group has one parameter, rbg3, that holds the id of the chosen button; 302 therefore
  // checks Large and leaves Small alone.
  EXPECT_TRUE(Contains(body, "name=rbg3 id=301 value=301>Small"));
  EXPECT_TRUE(Contains(body, "name=rbg3 id=302 value=302 checked>Large"));
  // Option values are index, "$" and text. The request sent "$red", with no index and in lower
  // case, and still selects "1$Red": the text is matched ignoring case.
  EXPECT_TRUE(Contains(body, "<option value='1$Red' selected>Red</option>"));
  EXPECT_TRUE(Contains(body, "<option value='0$Green'>Green</option>"));
  EXPECT_TRUE(Contains(body, "id=105 name=105 checked onclick='enablectls()'>In stock</label>"));
  // Line break and apostrophe stay; markup does not.
  EXPECT_TRUE(Contains(body, ">line one\nit's &lt;b&gt;&quot;x&quot;&lt;/b&gt; &amp; more</textarea>"));
  // A select chosen by index.
  EXPECT_TRUE(Contains(Get("itemform?104=2").body, "<option value='2$Blue' selected>Blue</option>"));
}

TEST_F(FormTest, TextFromTheRequestIsEscapedInEveryAttribute) {
  // The leading quote and bracket would close the value attribute and its tag if they were written
  // as they are.
  const std::string hostile = "'><script>alert(1)</script>";
  const std::string body = Get("itemform?101=" + UrlEncode(hostile) + "&106=" + UrlEncode(hostile)).body;
  EXPECT_FALSE(Contains(body, "<script>alert(1)"));
  EXPECT_TRUE(Contains(body, "value='&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;'"));
}

TEST_F(FormTest, OkWithAMissingValueAnswersTheControlErrorAndEnablesTheButtons) {
  const std::string token = FormToken("itemform");
  // The button label alone is not enough: the token has to come from a form fetched before, or the
  // submit is turned away before the values are looked at.
  const WebTest::Reply reply = Post("itemform", "101=&submit=" + kOk + "&csrftoken=" + token);
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
  EXPECT_TRUE(Contains(reply.body, "document.getElementById('101')"));
  EXPECT_TRUE(Contains(reply.body, "'invalidTag'"));
  EXPECT_TRUE(Contains(reply.body, "\"Please enter a name.\""));
  // The buttons have to be enabled again after a refusal, or the user could not correct the value
  // and send the form once more.
  EXPECT_TRUE(Contains(reply.body, "window.scroll(0,0);\nDisableSubmits(false);\n"));
  EXPECT_TRUE(DemoPages::SavedNames().empty());
}

// The message ends up inside a double-quoted script string. A bare quotation mark would end that
// string and a raw line break would make the script invalid, so they are written as a backslash
// with a quotation mark and a backslash with n.
TEST_F(FormTest, ControlErrorsWithQuotationMarksOrLineBreaksAreShownEscaped) {
  // Name typed, the message as it stands between the script's quotes.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"taken \"12,50\"", "\"The name taken \\\"12,50\\\" is taken.\""},
      {"taken\nsecond line", "\"The name taken\\nsecond line is taken.\""},
  };
  for (const auto& c : cases) {
    const WebTest::Reply reply =
        Post("itemform", "101=" + UrlEncode(c.name) + "&submit=" + kOk + "&csrftoken=" + FormToken("itemform"));
    EXPECT_TRUE(Contains(reply.body, "'invalidTag'")) << c.name;
    EXPECT_TRUE(Contains(reply.body, "document.getElementById('101')")) << c.name;
    EXPECT_TRUE(Contains(reply.body, c.shown)) << c.name << "\n" << reply.body;
  }
}

TEST_F(FormTest, FormErrorIsShownAboveTheForm) {
  // The name "fail" makes the demo page report an error for the form as a whole, so the message is
  // attached to dialogcontainer and not to a control.
  const WebTest::Reply reply = Post("itemform", "101=fail&submit=" + kOk + "&csrftoken=" + FormToken("itemform"));
  EXPECT_TRUE(Contains(reply.body, "'errorTag'"));
  EXPECT_TRUE(Contains(reply.body, "getElementById('dialogcontainer')"));
  EXPECT_TRUE(Contains(reply.body, "\"Saving failed.\""));
  EXPECT_TRUE(Contains(reply.body, "DisableSubmits(false);"));
}

TEST_F(FormTest, MessagesWithRequestTextAreEscapedForTheScript) {
  const std::string name = "taken'</script><script>alert(1)</script>\\";
  const WebTest::Reply reply =
      Post("itemform", "101=" + UrlEncode(name) + "&submit=" + kOk + "&csrftoken=" + FormToken("itemform"));
  // A browser ends a script block at the first closing tag, even inside a string, so its "<" is
  // written as \x3C. The opening tag may stay as it is. The apostrophe gets a backslash and the
  // backslash at the end of the name is doubled.
  EXPECT_FALSE(Contains(reply.body, "</script>"));
  EXPECT_TRUE(Contains(reply.body, "The name taken\\'\\x3C/script><script>alert(1)\\x3C/script>\\\\ is taken."));
}

TEST_F(FormTest, SuccessfulOkSavesAndRedirectsToTheCheckedTarget) {
  struct Case {
    const char* onok;     // null: no parameter
    const char* referer;  // null: no header
    const char* location;
  };
  // A target is taken only if it names a known page, with or without a query. Foreign hosts,
  // script links, unknown pages and a query with an apostrophe, which would break out of the
  // location string, all end at main.
  const Case cases[] = {
      {"itemlist", nullptr, "itemlist"},         {"itemlist?cat=3&sort=1", nullptr, "itemlist?cat=3&sort=1"},
      {"http://evil.example/", nullptr, "main"}, {"//evil.example/x", nullptr, "main"},
      {"javascript:alert(1)", nullptr, "main"},  {"itemlist?x='+alert(1)+'", nullptr, "main"},
      {"nosuchpage", nullptr, "main"},           {nullptr, nullptr, "main"},
  };
  // One token serves every submit in this test; it is not used up by the first.
  const std::string token = FormToken("itemform");
  for (const Case& c : cases) {
    // With nodefault=1 the page does not put in its own target, so a refused or missing onok shows
    // as main. The post by Enter below leaves it out and lands on itemlist.
    std::string body = "nodefault=1&101=Widget&submit=" + kOk + "&csrftoken=" + token;
    if (c.onok != nullptr) body += "&onok=" + UrlEncode(c.onok);
    const WebTest::Reply reply = Post("itemform", body);
    EXPECT_EQ(reply.body, std::string("window.location = '") + c.location + "';\n") << (c.onok ? c.onok : "none");
  }
  // Saving does not depend on the target: the cases sent to main have stored their item too.
  EXPECT_EQ(DemoPages::SavedNames().size(), std::size(cases));
  // Enter in a field: the hidden default button counts as OK.
  const WebTest::Reply byEnter = Post("itemform", "101=Enter&submitdef=" + kOk + "&csrftoken=" + token);
  EXPECT_EQ(byEnter.body, "window.location = 'itemlist';\n");
}

TEST_F(FormTest, HiddenTargetsComeFromTheParameterOrTheRefererOfThisServer) {
  // The port belongs to the host comparison, so the Referer has to carry the one the test server
  // listens on.
  const std::string host = "127.0.0.1:" + std::to_string(port);
  struct Case {
    std::string query;
    std::string referer;
    const char* onok;
  };
  // An acceptable onok parameter comes first, then the Referer if it points to this server, then
  // main. In the last case ajaxdemo wins although the Referer names itemlist, and the second case
  // shows that the query of the Referer is kept.
  const Case cases[] = {
      {"nodefault=1", "", "main"},
      {"nodefault=1", "Referer: http://" + host + "/itemlist?cat=2\r\n", "itemlist?cat=2"},
      {"nodefault=1", "Referer: http://evil.example/itemlist\r\n", "main"},
      {"nodefault=1&onok=" + UrlEncode("http://evil.example/"), "", "main"},
      {"nodefault=1&onok=ajaxdemo", "Referer: http://" + host + "/itemlist\r\n", "ajaxdemo"},
  };
  for (const Case& c : cases) {
    const std::string body = Get("itemform?" + c.query, true, c.referer).body;
    EXPECT_EQ(AttributeAfter(body, "type=hidden name=onok", "value"), c.onok) << c.query << " " << c.referer;
  }
}

TEST_F(FormTest, SubmitWithoutTheSessionTokenChangesNothing) {
  const std::string token = FormToken("itemform");
  // Of the right length, so that the comparison of the characters has to refuse it and not the
  // length alone.
  const std::string wrong = std::string(token.size(), 'a');
  // The fourth body carries the whole correct token with one character more, so a match of the
  // beginning must not be enough. The last one shows that Cancel needs the token as well.
  const std::string bodies[] = {
      "101=Widget&submit=" + kOk,
      "101=Widget&submit=" + kOk + "&csrftoken=",
      "101=Widget&submit=" + kOk + "&csrftoken=" + wrong,
      "101=Widget&submit=" + kOk + "&csrftoken=" + token + "x",
      "101=Widget&submit=Cancel",
  };
  for (const std::string& body : bodies) {
    const WebTest::Reply reply = Post("itemform", body);
    EXPECT_TRUE(Contains(reply.body, "This page has expired. Please reload it and try again.")) << body;
    EXPECT_FALSE(Contains(reply.body, "window.location")) << body;
  }
  EXPECT_TRUE(DemoPages::SavedNames().empty());
  // A GET carrying the submit changes nothing either without the token.
  (void)Get("itemform?101=Widget&submit=" + kOk);
  EXPECT_TRUE(DemoPages::SavedNames().empty());
}

TEST_F(FormTest, CancelGoesToOnCancelAndUnknownButtonsGetOnlyTheHeader) {
  const std::string token = FormToken("itemform");
  EXPECT_EQ(Post("itemform", "submit=Cancel&oncancel=main&csrftoken=" + token).body, "window.location = 'main';\n");
  // A label that belongs to no button runs nothing: the reply has its status and content type but
  // an empty body, even with a valid token.
  const WebTest::Reply unknown = Post("itemform", "submit=Delete&csrftoken=" + token);
  EXPECT_EQ(unknown.iStatus, 200);
  EXPECT_EQ(unknown.Header("Content-Type"), "text/plain");
  EXPECT_EQ(unknown.body, "");
  EXPECT_TRUE(DemoPages::SavedNames().empty());
}

TEST_F(FormTest, StrangerIsSentToLogonInsteadOfTheForm) {
  const WebTest::Reply reply = Post("itemform", "101=Widget&submit=" + kOk, /*bLoggedOn=*/false);
  EXPECT_EQ(reply.iStatus, 302);
  // The page asked for travels along in onok so that logon can lead back to it; %3F is the encoded
  // question mark. The post has no token either, yet it is sent to logon and not told that the
  // page has expired, so the logon is checked first.
  EXPECT_EQ(reply.Header("Location").rfind("logon?onok=itemform%3F", 0), 0u);
  EXPECT_TRUE(DemoPages::SavedNames().empty());
}

}  // namespace

namespace {

using FormButtonsTest = WebPagesTest;

TEST_F(FormButtonsTest, ExtraButtonsSaveThenGoToTheirPageOrBack) {
  const std::string body = Get("itemform").body;
  EXPECT_TRUE(Contains(body, "<td colspan=2 style='padding:0px'><table class=submittable>"));
  EXPECT_TRUE(Contains(body,
                       "<input type=submit name=submit value='Save and New' "
                       "onclick='document.pressed=this.value' style='font-family: Arial,sans-serif; "
                       "font-size: 10pt;'>"));
  const std::string token = FormToken("itemform");
  // Labels match ignoring case.
  EXPECT_EQ(Post("itemform", "101=One&submit=save+and+new&csrftoken=" + token).body,
            "window.location = 'itemform?new=1';\n");
  // Save and Back returns to the page in the Referer, query included; without that header the
  // target is main.
  const std::string host = "Referer: http://127.0.0.1:" + std::to_string(port) + "/itemlist?iCol=1\r\n";
  EXPECT_EQ(Post("itemform", "101=Two&submit=Save+and+Back&csrftoken=" + token, true, host).body,
            "window.location = 'itemlist?iCol=1';\n");
  EXPECT_EQ(Post("itemform", "101=Three&submit=Save+and+Back&csrftoken=" + token).body, "window.location = 'main';\n");
  // A failing OnOK keeps the page.
  EXPECT_TRUE(Contains(Post("itemform", "101=&submit=Save+and+New&csrftoken=" + token).body, "DisableSubmits(false);"));
  // The comparison covers order and number, so it also proves that the failed submit with an empty
  // name stored nothing.
  EXPECT_EQ(DemoPages::SavedNames(), (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(FormButtonsTest, EnableAndValidateScriptsAreWrittenOnce) {
  const std::string body = Get("itemform").body;
  // 106 can be used only while the check box 105 is itself enabled and checked; a disabled 105
  // disables 106 whatever its mark.
  EXPECT_TRUE(Contains(body,
                       "function enablectls() {if (!document.getElementById('105').disabled) "
                       "{document.getElementById('106').disabled = !document.getElementById('105').checked;} "
                       "else {document.getElementById('106').disabled = true;};"));
  // The two conditions for 102 are separate: index 0 of select 104 enables it, index 2 or a
  // disabled 104 disables it, and index 1 leaves it as it was.
  EXPECT_TRUE(Contains(body,
                       "if (document.getElementById('104').disabled == false && "
                       "document.getElementById('104').selectedIndex == 0) { "
                       "document.getElementById('102').disabled = false; }\n"));
  EXPECT_TRUE(Contains(body,
                       "if ( document.getElementById('104').disabled == true || "
                       "document.getElementById('104').selectedIndex == 2) { "
                       "document.getElementById('102').disabled = true; }\n"));
  // Running the function once on load brings the controls in line with the values the form was
  // drawn with.
  EXPECT_TRUE(Contains(body, "}\nLAddEventListener(window, 'onload', enablectls);"));
  EXPECT_TRUE(Contains(body, "id=105 name=105 onclick='enablectls()'>In stock"));
  const std::string upload = Get("pictureform").body;
  // The target sends the answer of the upload into the hidden frame, so the page itself stays.
  // Because of the && the upload starts only after validatedata() has returned true.
  EXPECT_TRUE(Contains(upload,
                       "<form id=dialogform action='pictureform' method=post style='width:100%' "
                       "enctype='multipart/form-data' target=uploadIFrame onsubmit='return "
                       "(validatedata() && startUpload());'>"));
  EXPECT_TRUE(Contains(upload,
                       "function validatedata() {if (document.getElementById('202').value.length > 40) "
                       "return false;\nreturn true;}\n"));
  EXPECT_TRUE(Contains(upload,
                       "<iframe id=uploadIFrame name=uploadIFrame onload=uploadDone()  height=1 width=1 "
                       "style='visibility:hidden;'></iframe>"));
  EXPECT_TRUE(Contains(upload, "onclick='document.pressed=this.value; cancelUpload();'"));
  EXPECT_TRUE(Contains(upload, "<script type='text/javascript' src='postfile.js'></script>"));
}

// A form used without a connection: only its values are read and set.
class ValuesForm : public LWebDialog {
 public:
  // The request is kept by the caller and must outlive the form. The 50 is the dialog's width in
  // percent and has no effect here, as nothing is drawn.
  explicit ValuesForm(LWebRequest* pRequest) : LWebDialog(pRequest, 50) {}
  void AddControls() override {}
};

TEST(FormValues, ReadAndSetTheRequestParameters) {
  LWebRequest request;
  request.params.Set("101", "  padded text \t");
  request.params.Set("102", "42abc");
  request.params.Set("103", "2$Blue");
  ValuesForm form(&request);
  char out[kLTextSize];
  // GetValueTrimmed and GetValueString drop blanks and tabs at both ends; GetValueCopy hands back
  // the text as it was sent.
  form.GetValueTrimmed(101, out);
  EXPECT_STREQ(out, "padded text");
  LStringLong text;
  form.GetValueString(101, &text);
  EXPECT_STREQ(text.c_str(), "padded text");
  form.GetValueCopy(101, out);
  EXPECT_STREQ(out, "  padded text \t");
  // The number is read up to the first character that does not fit, so "42abc" gives 42. A missing
  // parameter gives 0 and cannot be told from a real zero this way.
  EXPECT_EQ(form.GetIntValue(102), 42);
  EXPECT_EQ(form.GetIntValue(999), 0);
  EXPECT_STREQ(form.GetValue(999), "");
  form.GetSelectText(103, out);
  EXPECT_STREQ(out, "Blue");
  // Setting by text stores "$Red" with no index before the "$", the same form that selects an
  // option in ControlsShowTheirValues.
  form.SetSelectText(103, "Red");
  EXPECT_STREQ(request.params.Get("103", ""), "$Red");
  form.SetIntValue(104, -7);
  EXPECT_STREQ(request.params.Get("104", ""), "-7");

  form.SetRadioChecked(302, true);
  EXPECT_STREQ(request.params.Get("rbg3", ""), "302");
  EXPECT_TRUE(form.IsRadioChecked(302));
  EXPECT_FALSE(form.IsRadioChecked(301));
  // Unchecking a button that is not the chosen one must not clear the group, since both share the
  // parameter rbg3.
  form.SetRadioChecked(301, false);
  EXPECT_TRUE(form.IsRadioChecked(302));

  form.SetDefaultOnOK("itemlist");
  request.params.Set("oncancel", "main");
  // A default only fills a gap: oncancel was set to main before and keeps it, while the absent
  // onok took itemlist.
  form.SetDefaultOnCancel("itemlist");
  EXPECT_STREQ(request.params.Get("onok", ""), "itemlist");
  EXPECT_STREQ(request.params.Get("oncancel", ""), "main");

  static const LWebControlHint kHints[] = {{101, "first"}, {102, "second"}};
  form.SetControlHints(kHints, 2);
  EXPECT_STREQ(form.GetControlHint(102), "second");
  EXPECT_STREQ(form.GetControlHint(103), "");
}

TEST(FormValues, DatesAreDaysAtNoonOrGivenTimes) {
  struct Case {
    const char* value;
    bool bOk;
    int year;
    int hour;
    int minute;
  };
  // Days that do not exist are refused and not carried over: 2023-02-29 must not turn into the
  // first of March. Without a time of day the result is noon, and blanks around the date do no
  // harm.
  const Case cases[] = {
      {"2024-02-29", true, 2024, 12, 0},   {"2024-02-29 08:30:15", true, 2024, 8, 30},
      {" 2023-12-31 ", true, 2023, 12, 0}, {"2023-02-29", false, 0, 0, 0},
      {"2024-13-01", false, 0, 0, 0},      {"", false, 0, 0, 0},
      {"29.02.2024", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LWebRequest request;
    request.params.Set("106", c.value);
    ValuesForm form(&request);
    LDateTime date;
    EXPECT_EQ(form.GetDateValue(106, &date), c.bOk) << c.value;
    if (!c.bOk) {
      // After a refusal the date must still be empty, so a caller that ignores the result does not
      // work with half a date.
      EXPECT_TRUE(date.IsEmpty()) << c.value;
      continue;
    }
    const time_t time = static_cast<time_t>(date.iTime);
    // Hour and minute are compared in local time, which keeps the expected values the same in
    // every time zone.
    tm local{};
    localtime_r(&time, &local);
    EXPECT_EQ(local.tm_hour, c.hour) << c.value;
    EXPECT_EQ(local.tm_min, c.minute) << c.value;
    EXPECT_EQ(local.tm_year + 1900, c.year) << c.value;
  }
}

}  // namespace

namespace {

class TableForm : public LWebDialog {
 public:
  explicit TableForm(LWebRequest* pRequest) : LWebDialog(pRequest, 60) {
    // Static because navigation keeps only a pointer to the array, which is read after the
    // constructor has returned. The entry of null pointers marks its end.
    static const LWebNavigationLink kTabs[] = {{"itemlist", "Items", true}, {nullptr, nullptr, false}};
    bCentred = false;
    navigation.pTabs = kTabs;
    pNavigation = &navigation;
  }
  // A member and not a local variable, since pNavigation points to it for as long as the form
  // lives.
  LWebNavigation navigation;
  void AddControls() override {
    LHtmlTable table;
    table.AddColumn("Line", 100, 0, 0, nullptr);
    LHtmlTableRow row;
    row.AddCellf("%s", "first line");
    table.AddRow(&row);
    // The indent applies to whatever is added while it is set, so it goes back to 0 after the
    // table; otherwise the rows that follow would be indented too.
    iIndent = 1;
    AddTable(&table, 90, 401, /*iFlags=*/1);
    iIndent = 0;
    // Controls added between this call and EndHorizontal share one table row; without the pair
    // each would start a row of its own.
    BeginHorizontal();
    AddText(402, "From:", 5);
    AddText(403, "To:", 5);
    EndHorizontal();
    AddSpacer(2);
    AddHiddenInt("record", 12);
  }
};

// The form lives on the stack for one request, and Run() finishes the whole answer before it is
// destroyed.
void TableFormHandler(LWebRequest* pRequest) {
  TableForm form(pRequest);
  form.Run();
}

using FormLayoutTest = WebPagesTest;

TEST_F(FormLayoutTest, TablesIndentedRowsHorizontalRowsSpacersAndHiddenFields) {
  // The page has to be registered before it is requested, as the name is looked up when the
  // request arrives.
  LWebRegisterPage("tableform", &TableFormHandler);
  const std::string body = Get("tableform").body;
  EXPECT_TRUE(Contains(body, "<table id=dialogcontainer border=0><tr><td>"));
  // The 60 given to the base class comes out as the width of the control table, and the navigation
  // is drawn as its first row.
  EXPECT_TRUE(Contains(body,
                       "<table id=controltable style='border:#bbbbbb 1px solid; width:60%'><tr><td "
                       "colspan=2><table id=navtable border=0 class=noprint>"));
  EXPECT_TRUE(Contains(body, "<script type='text/javascript' src='table.js'></script>"));
  EXPECT_TRUE(Contains(body,
                       "<tr><td colspan=2>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<div style='padding-left:24px;'>"
                       "<table style='width:90%' class='hltbl'>"));
  EXPECT_TRUE(Contains(body, "<td align=left class=hltd style='vertical-align:top; '>first line</td>"));
  EXPECT_TRUE(Contains(body, "</tbody></table></div></td></tr>"));
  // Two controls in one row.
  EXPECT_TRUE(Contains(body,
                       "<tr><td><label for=402>From:</label></td><td><input id=402 name=402 type=text "
                       "value='' size=5 title=''></td><td><label for=403>To:</label></td><td><input id=403 "
                       "name=403 type=text value='' size=5 title=''></td></tr>"));
  // AddSpacer(2) comes out as an empty row 32 high.
  EXPECT_TRUE(Contains(body, "<tr><td colspan=2 height=32></td></tr>"));
  EXPECT_TRUE(Contains(body,
                       "<tr><td style='padding:0px'><input name='record' id='record' type=hidden "
                       "value=12></td></tr>"));
}

}  // namespace
