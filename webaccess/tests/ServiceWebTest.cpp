// Browser access of the real service, driven with curl: logon, pages, the
// privilege table, deletions with their confirmation, and the rule that the
// business comes from the session only.

#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Each test gets two businesses, Main Co and North, with different categories: "Tools" exists only
// in the first, "NorthOnly" only in the second, so a page's text shows which business answered it.
// SetUp writes the data but leaves the service stopped; a test adds its accounts and records,
// calls StartService, and then works through curl with one cookie jar per browser. Results are
// checked twice where possible: in the page, and in the records on disk as this process reads
// them.
class ServiceWebTest : public ::testing::Test {
 protected:
  // The order matters: the fresh HOME comes first because the settings and both businesses are
  // written below it. Called later, it would leave them in another folder than the one the service
  // reads.
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    mainFolder = ServiceData::NameMainBusiness("Main Co");
    northNumber = ServiceData::AddNamedBusiness("North");
    northFolder = ServiceData::BusinessFolder(northNumber);
    toolsKey = ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Tools");
    northKey = ServiceData::AddNamedRecord(northFolder, kTableCategories, "NorthOnly");
  }

  // Returns once both the pipe and the web port answer, so a request may follow at once. Tests
  // wrap it in ASSERT_TRUE, since without a service each later check would fail for the wrong
  // reason.
  bool StartService() { return service.Start(port); }

  // The page goes into the address as it stands, query included, so callers escape special
  // characters themselves, as in "userprop?id=admin%40example.org".
  std::string Url(const std::string& page) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + page; }

  // The jar file is the browser's identity: requests with the same path share a session, and a
  // path not used before is a browser that has not logged on.
  CurlResult Get(const std::string& jar, const std::string& page) { return Curl(jar, {Url(page)}); }

  // Field 101 is the e-mail and 102 the password. --data-urlencode turns the request into a POST
  // and escapes what follows the first "=", so blanks and "@" reach the service unchanged.
  CurlResult Logon(const std::string& jar, const std::string& email, const std::string& password) {
    return Curl(jar, {"--data-urlencode", "101=" + email, "--data-urlencode", "102=" + password, "--data-urlencode",
                      "submit=  Login  ", Url("logon")});
  }

  // The Yes link of a confirmation page, as the browser would follow it.
  static std::string YesLink(const std::string& body) {
    // The match only points into body, so the link is copied out of it before it is edited. The
    // result is "" when the page asks no question; tests that rely on the link check for that,
    // because an empty page name would fetch the main page instead.
    std::smatch match;
    if (!std::regex_search(body, match, std::regex("<a href=\"([^\"]*confirmed=yes[^\"]*)\">Yes</a>"))) return "";
    std::string link = match[1];
    // The href is HTML text, where "&" is written "&amp;". Each pass shortens one of them, so
    // "catdelete?id=7&amp;confirmed=yes" becomes "catdelete?id=7&confirmed=yes", and the loop ends
    // when none is left.
    for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;")) link.replace(at, 5, "&");
    return link;
  }

  std::string home;
  u16 port = 0;
  std::string mainFolder;
  // Number of the North business; written with a comma after it, as in "0," for the main one, it
  // forms an account's list of allowed businesses.
  i32 northNumber = -1;
  std::string northFolder;
  std::string toolsKey;
  std::string northKey;
  // Declared last and therefore destroyed first. Its destructor stops the process, also when a
  // failed ASSERT leaves the test early.
  ServiceProcess service;
};

TEST_F(ServiceWebTest, LogonSetsAnHttpOnlyCookieAndLandsOnTheLastBusiness) {
  // The values are e-mail, password, privileges (1 administrator, 2 user, 3 viewer), enabled, the
  // allowed businesses and the last business used. This user may open only business 0, which is
  // also the last one.
  ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  // Capitals and blanks around the address still find the account.
  const CurlResult logon = Logon(jar, "  Ann@Example.ORG ", "secret1");
  EXPECT_EQ(logon.iStatus, 200);
  // A successful logon answers 200 with a script that moves the browser on, not a 302. Curl does
  // not run scripts, so the test asks for "main" itself.
  EXPECT_NE(logon.body.find("window.location = 'main';"), std::string::npos) << logon.body;
  EXPECT_NE(logon.headers.find("kestrova_sess="), std::string::npos);
  EXPECT_NE(logon.headers.find("HttpOnly"), std::string::npos);
  // The session cookie belongs in the headers only: with HttpOnly set scripts can't read it, and a
  // copy in the page would undo that.
  EXPECT_EQ(logon.body.find("kestrova_sess"), std::string::npos);

  const CurlResult main = Get(jar, "main");
  EXPECT_EQ(main.iStatus, 200);
  EXPECT_NE(main.body.find("Main Co"), std::string::npos);
  EXPECT_NE(main.body.find("Add New Item"), std::string::npos);
  // The user list is for administrators, so the main page of an account with privileges 2 must not
  // link to it.
  EXPECT_EQ(main.body.find("userlist"), std::string::npos);
  // The empty page name is the main page.
  EXPECT_NE(Get(jar, "").body.find("Add New Item"), std::string::npos);

  // A logged-on request to the logon page goes on to "onok".
  const CurlResult again = Get(jar, "logon?onok=catlist");
  EXPECT_EQ(again.iStatus, 302);
  EXPECT_NE(again.headers.find("Location: catlist"), std::string::npos);

  // Logging off takes a POST with the form token: a plain link (or one of
  // another site) only asks.
  const CurlResult ask = Get(jar, "logoff");
  EXPECT_EQ(ask.iStatus, 200);
  EXPECT_NE(ask.body.find("Do you want to log off?"), std::string::npos);
  EXPECT_EQ(Get(jar, "catlist").iStatus, 200) << "still logged on";
  // The token comes from the question page of this same session; the POST below sends it back as
  // proof that the request started from that page.
  const std::string token = FormToken(ask.body);
  ASSERT_FALSE(token.empty());
  const CurlResult logoff = Curl(jar, {"--data", "csrftoken=" + token, Url("logoff")});
  EXPECT_EQ(logoff.iStatus, 200);
  EXPECT_NE(logoff.body.find("You have successfully logged out."), std::string::npos);
  // The jar still exists, but its session has ended, so the list that answered 200 a moment ago
  // now redirects.
  EXPECT_EQ(Get(jar, "catlist").iStatus, 302);
}

TEST_F(ServiceWebTest, LogonRefusals) {
  // Each account fails for one reason only: the first is disabled, the second has no allowed
  // business, and the third may open North but not business 0, its last one.
  ServiceData::MakeAccount({"off@example.org", "secret1", 2, false, "0,", 0});
  ServiceData::MakeAccount({"none@example.org", "secret1", 2, true, "", 0});
  ServiceData::MakeAccount({"elsewhere@example.org", "secret1", 2, true, std::to_string(northNumber) + ",", 0});
  ASSERT_TRUE(StartService());
  struct Case {
    const char* email;
    const char* password;
    const char* expected;
  };
  // The disabled account appears twice on purpose. With a wrong password it gets the ordinary
  // password message; only the right password reveals that the account is disabled.
  const Case cases[] = {
      {"", "x", "Please enter your email address."},
      {"not-an-address", "x", "Please enter a valid email address."},
      {"off@example.org", "wrong!", "Login failed. Please check you have the right password."},
      {"off@example.org", "secret1", "Login failed. Your account has been disabled."},
      {"none@example.org", "secret1", "have allowed company profiles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    // The cases can share one jar because a refused logon must not set a cookie, which is checked
    // for each of them.
    const std::string jar = home + "/jar-refused";
    const CurlResult result = Logon(jar, c.email, c.password);
    EXPECT_NE(result.body.find(c.expected), std::string::npos) << result.body;
    EXPECT_EQ(result.headers.find("kestrova_sess="), std::string::npos);
  }
  // The last business (main) is not allowed: the choice of business instead.
  const std::string jar = home + "/jar-elsewhere";
  // This logon succeeds, unlike the ones above: the account has a business to open, just not its
  // last one, so it is sent to the choice and not to "main".
  const CurlResult result = Logon(jar, "elsewhere@example.org", "secret1");
  EXPECT_NE(result.body.find("window.location = 'chooseprofile';"), std::string::npos) << result.body;
  const CurlResult choose = Get(jar, "chooseprofile");
  EXPECT_EQ(choose.iStatus, 200);
  EXPECT_NE(choose.body.find("North"), std::string::npos);
  // The choices are written as a number, "$" and the name, as in "0$Main Co", so the "$" makes
  // this look for a choice and not for any mention of the name.
  EXPECT_EQ(choose.body.find("$Main Co"), std::string::npos);
}

// Privilege x enabled x allowed business: what the list, the user pages and a
// confirmed deletion do.
TEST_F(ServiceWebTest, PrivilegeTable) {
  struct Case {
    i32 privileges;
    bool bEnabled;
    bool bAllowed;
  };
  // Three privileges by two by two give 12 cases, p0 to p11. For example p1 is an enabled
  // administrator without main in the list, and p5 is an enabled user in the same position: p1 is
  // admitted, p5 is not.
  std::vector<Case> cases;
  for (i32 privileges : {1, 2, 3})
    for (bool bEnabled : {true, false})
      for (bool bAllowed : {true, false}) cases.push_back({privileges, bEnabled, bAllowed});
  int n = 0;
  for (const Case& c : cases) {
    const std::string email = "p" + std::to_string(n++) + "@example.org";
    // An account that is not allowed main gets North instead of an empty list, so what is tested
    // is the wrong business and not the lack of one. The last business is 0 for all of them.
    ServiceData::MakeAccount(
        {email, "secret1", c.privileges, c.bEnabled, c.bAllowed ? "0," : std::to_string(northNumber) + ",", 0});
  }
  ASSERT_TRUE(StartService());
  // The count starts again so that each case finds the account made for it in the first loop; both
  // loops must go through the cases in the same order.
  n = 0;
  for (const Case& c : cases) {
    const std::string email = "p" + std::to_string(n) + "@example.org";
    const std::string jar = home + "/jar" + std::to_string(n++);
    SCOPED_TRACE(email + " privileges " + std::to_string(c.privileges) + (c.bEnabled ? " enabled" : " disabled") +
                 (c.bAllowed ? " allowed" : " not allowed"));
    // Each case deletes a category of its own, so a successful deletion leaves the next cases
    // their record, and "Tools" stays as the common marker of the list.
    const std::string key = ServiceData::AddNamedRecord(mainFolder, kTableCategories, ("Cat " + email).c_str());
    const CurlResult logon = Logon(jar, email, "secret1");
    const bool bAdministrator = c.privileges == 1;
    // Being disabled shuts out everyone, administrators too, while the list of allowed businesses
    // does not bind an administrator. That admits p0, p1, p4 and p8 and refuses the other eight.
    const bool bAdmitted = c.bEnabled && (c.bAllowed || bAdministrator);
    const CurlResult list = Get(jar, "catlist");
    if (!bAdmitted) {
      EXPECT_EQ(list.iStatus, 302);
      EXPECT_NE(list.headers.find("Location: logon"), std::string::npos);
      // Whatever the browser asks, nothing is deleted.
      const CurlResult refused = Get(jar, "catdelete?id=" + key + "&confirmed=yes");
      EXPECT_EQ(refused.body.find("Tools"), std::string::npos);
      EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableCategories, key));
      continue;
    }
    EXPECT_EQ(list.iStatus, 200);
    EXPECT_NE(list.body.find("Tools"), std::string::npos);
    EXPECT_EQ(list.body.find("NorthOnly"), std::string::npos);
    const bool bViewer = c.privileges == 3;
    // Comparing the two truth values checks both directions at once: the link must be there for
    // administrators and users, and must be missing for viewers.
    EXPECT_EQ(list.body.find("catdelete?id=") != std::string::npos, !bViewer);
    EXPECT_EQ(list.body.find("Add New Category") != std::string::npos, !bViewer);

    const CurlResult users = Get(jar, "userlist");
    if (bAdministrator) {
      EXPECT_EQ(users.iStatus, 200);
      EXPECT_NE(users.body.find(email), std::string::npos);
    } else {
      // A logged-on account without the right is sent to "main", not to "logon" as an account
      // without admission is.
      EXPECT_EQ(users.iStatus, 302);
      EXPECT_NE(users.headers.find("Location: main"), std::string::npos);
    }

    // The first request only asks; the record must still be there after it, whoever sent it.
    const CurlResult question = Get(jar, "catdelete?id=" + key);
    if (bViewer) {
      EXPECT_NE(question.body.find("view data only"), std::string::npos);
      EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableCategories, key));
      continue;
    }
    EXPECT_NE(question.body.find("Are you sure you want to delete the selected category?"), std::string::npos);
    EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableCategories, key));
    // Without the form token the confirmation is only asked again.
    (void)Get(jar, "catdelete?id=" + key + "&confirmed=yes");
    EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableCategories, key));
    // The link comes from the question fetched before the request without a token, so it also
    // shows that such a request does not spoil a question already open.
    const std::string yes = YesLink(question.body);
    // An empty link would fetch the main page, which also answers 200, and the failure would only
    // show later as a record that is still there.
    ASSERT_NE(yes, "");
    EXPECT_NE(yes.find("csrftoken="), std::string::npos);
    const CurlResult deleted = Get(jar, yes);
    EXPECT_EQ(deleted.iStatus, 200);
    // Seen by this (second) process at once.
    EXPECT_FALSE(ServiceData::RecordExists(mainFolder, kTableCategories, key));
  }
}

TEST_F(ServiceWebTest, TheBusinessComesFromTheSessionOnly) {
  ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  // This location is the target of the crafted key below; it lies in the same business, so only
  // the table keeps it out of reach.
  const std::string locationKey = ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Van");
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "ann@example.org", "secret1");
  // Parameters that name another business or folder change nothing.
  const CurlResult list = Get(jar, "catlist?profile=" + northFolder + "&business=" + std::to_string(northNumber));
  EXPECT_NE(list.body.find("Tools"), std::string::npos);
  EXPECT_EQ(list.body.find("NorthOnly"), std::string::npos);

  // A key that tries to leave its table does not reach another table.
  const CurlResult question = Get(jar, "catdelete?id=..%2FLocations%2F" + locationKey);
  const std::string yes = YesLink(question.body);
  // Without this the last check would prove nothing: no link would mean no deletion was tried, and
  // the location would exist anyway.
  ASSERT_NE(yes, "");
  (void)Get(jar, yes);
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableLocations, locationKey));

  // Choosing a business the account may not open is refused; the session
  // keeps its business.
  const CurlResult choice =
      Curl(jar, {"--data-urlencode", "104=0$North", "--data-urlencode", "submit=  OK  ", Url("chooseprofile")});
  EXPECT_EQ(choice.body.find("window.location = 'main'"), std::string::npos) << choice.body;
  EXPECT_NE(Get(jar, "catlist").body.find("Tools"), std::string::npos);
}

// An item picture is answered from the item of that key in the business of
// the session: never without a session, and each business sees its own item's
// picture under the same name.
TEST_F(ServiceWebTest, ItemPicturesGoOnlyToSessionsOfTheirOwnBusiness) {
  // What one business contributes: its folder, the bytes its picture file holds, and the key its
  // item got, which is filled in by the loop.
  struct Business {
    std::string folder;
    std::string bytes;
    std::string key;
  };
  Business businesses[] = {{mainFolder, "BM main picture bytes", ""}, {northFolder, "BM north picture bytes", ""}};
  for (Business& business : businesses) {
    ServiceData::AddItemWithStock(business.folder, "Pictured", "Main Warehouse", 1);
    LProfile profile(business.folder.c_str());
    // Both businesses have an item with the code "Pictured", so the cache is emptied before each
    // lookup; an entry from the first business must not answer for the second.
    ClearItemCodeCache();
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "Pictured"));
    char szFolder[kLTextSize];
    ItemPictureFolder(&profile, szFolder);
    // The file name is the same in both businesses and only the folder and the bytes differ, so
    // the bytes tell whose picture was sent.
    const std::string path = std::string(szFolder) + "/0pic001.bmp";
    KTest::WriteFile(path, business.bytes);
    item.SetString("ImageFile", path.c_str());
    ASSERT_TRUE(item.Save());
    business.key = item.Key();
  }
  // Both businesses' items have the same record key.
  ASSERT_EQ(businesses[0].key, businesses[1].key);
  const std::string picture = "item" + businesses[0].key + "image.bmp";
  ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  ServiceData::MakeAccount({"nora@example.org", "secret1", 2, true, std::to_string(northNumber) + ",", 0});
  ASSERT_TRUE(StartService());

  // This jar has never logged on. A picture request is refused with 403, not redirected to the
  // logon page as a list is.
  const CurlResult stranger = Get(home + "/nobody", picture);
  EXPECT_EQ(stranger.iStatus, 403);
  EXPECT_EQ(stranger.body.find("picture bytes"), std::string::npos);

  const std::string annJar = home + "/ann";
  (void)Logon(annJar, "ann@example.org", "secret1");
  // The item page names the picture as it always did.
  EXPECT_NE(Get(annJar, "itemprop?id=" + businesses[0].key).body.find("src=\"" + picture + "\""), std::string::npos);
  const CurlResult own = Get(annJar, picture);
  EXPECT_EQ(own.iStatus, 200);
  EXPECT_EQ(own.body, "BM main picture bytes");

  const std::string noraJar = home + "/nora";
  (void)Logon(noraJar, "nora@example.org", "secret1");
  // Nora's last business is 0, which she may not open, so she has to choose North before any
  // picture can be answered. The choice is a POST and needs the token of its page.
  const std::string token = FormToken(Get(noraJar, "chooseprofile").body);
  ASSERT_FALSE(token.empty());
  const CurlResult chosen = Curl(noraJar, {"--data-urlencode", "104=0$North", "--data-urlencode", "csrftoken=" + token,
                                           "--data-urlencode", "submit=  OK  ", Url("chooseprofile")});
  EXPECT_NE(chosen.body.find("window.location = 'main'"), std::string::npos) << chosen.body;
  // The same address as Ann's request, answered with other bytes because this session has North
  // open.
  const CurlResult other = Get(noraJar, picture);
  EXPECT_EQ(other.iStatus, 200);
  EXPECT_EQ(other.body, "BM north picture bytes");
  // Nothing was copied where any browser could fetch it.
  EXPECT_FALSE(KTest::FileExists(mainFolder + "/Web/" + picture));

  // A picture whose item is gone is gone too.
  ServiceData::DeleteRecord(mainFolder, kTableItems, businesses[0].key);
  EXPECT_EQ(Get(annJar, picture).iStatus, 404);
}

// The category list deletes the record of the key it shows, after the same
// check as the desktop: while an item belongs to it, a category stays whatever
// its name (a nameless one too, which once went without the check) and the
// browser is told why.
TEST_F(ServiceWebTest, CategoriesThatItemsBelongToAreNotDeletedFromTheList) {
  ServiceData::MakeAccount({"ann@example.org", "secret1", 1, true, "0,", 0});
  // This hides the fixture's toolsKey and adds a second category called "Tools". The items below
  // belong to this one, so the check and the deletion have to go by key, not by name.
  const std::string toolsKey = ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Tools");
  const std::string namelessKey = ServiceData::AddNamedRecord(mainFolder, kTableCategories, "");
  const std::string spareKey = ServiceData::AddNamedRecord(mainFolder, kTableCategories, "Spare");
  // Records are saved here directly, without the helper that adds items, so the table's folder is
  // created first.
  const std::string items = mainFolder + "/Items";
  std::filesystem::create_directories(items);
  for (const std::string* category : {&toolsKey, &namelessKey}) {
    LRecord item;
    item.BindNew(items.c_str());
    item.SetString("Name", ("In " + *category).c_str());
    // An item names its category by record key. That is how an item can belong to the category
    // without a name.
    item.SetString("Category", category->c_str());
    ASSERT_TRUE(item.Save());
  }
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "ann@example.org", "secret1");
  struct Case {
    // A reference to one of the keys above, which outlive the table of cases.
    const std::string& key;
    const char* refusal;  // null: deleted
  };
  // The nameless category's message has two blanks after "category" because the empty name stands
  // between them. The spare category, which no item uses, shows that deletion works at all when
  // nothing stands in the way.
  const Case cases[] = {
      {toolsKey, "You can not delete category Tools because it may be referenced by items"},
      {namelessKey, "You can not delete category  because it may be referenced by items"},
      {spareKey, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string yes = YesLink(Get(jar, "catdelete?id=" + c.key).body);
    ASSERT_NE(yes, "");
    const CurlResult answer = Get(jar, yes);
    EXPECT_EQ(answer.iStatus, 200);
    // Refused and carried out deletions both answer 200, so only the text and the record itself
    // tell them apart.
    if (c.refusal) {
      EXPECT_NE(answer.body.find(c.refusal), std::string::npos) << answer.body;
      EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableCategories, c.key));
    } else {
      EXPECT_EQ(answer.body.find("You can not delete"), std::string::npos) << answer.body;
      EXPECT_FALSE(ServiceData::RecordExists(mainFolder, kTableCategories, c.key));
    }
  }
}

TEST_F(ServiceWebTest, ReferencedRecordsAreNotDeleted) {
  ServiceData::MakeAccount({"ann@example.org", "secret1", 1, true, "0,", 0});
  // Brings the Main Warehouse location into use with 3 pieces of stock, which is the reference
  // that must keep it.
  ServiceData::AddItemWithStock(mainFolder, "W1", "Main Warehouse", 3);
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "ann@example.org", "secret1");
  const CurlResult locations = Get(jar, "loclist");
  std::smatch match;
  // The test did not make this location itself and so takes its key from the first delete link of
  // the list. The key ends at the quote or at the next parameter. The match points into
  // locations.body, which therefore has to be a variable and not a temporary.
  ASSERT_TRUE(std::regex_search(locations.body, match, std::regex("locdelete\\?id=([^\"&]+)")));
  const std::string key = match[1];
  const CurlResult question = Get(jar, "locdelete?id=" + key);
  const CurlResult refused = Get(jar, YesLink(question.body));
  EXPECT_NE(refused.body.find("You can not delete location Main Warehouse because it may be referenced by items or "
                              "orders"),
            std::string::npos)
      << refused.body;
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableLocations, key));

  // A location and a supplier that an order names stay.
  const std::string vanKey = ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Van");
  const std::string supplierKey = ServiceData::AddNamedRecord(mainFolder, kTableSuppliers, "Parts Inc");
  // Only the order refers to the van and the supplier; the van holds no stock, so its refusal
  // can't come from items.
  ServiceData::AddOrder(mainFolder, supplierKey, vanKey);
  EXPECT_NE(Get(jar, YesLink(Get(jar, "locdelete?id=" + vanKey).body)).body.find("You can not delete location Van"),
            std::string::npos);
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableLocations, vanKey));

  // A location that a requested transfer goes to stays, and so does an item
  // that only a transfer names: the next location or item made under the same
  // record number would otherwise receive the transfer's stock.
  const std::string shopKey = ServiceData::AddNamedRecord(mainFolder, kTableLocations, "Shop");
  ServiceData::AddItemWithStock(mainFolder, "MOVED", "Main Warehouse", 2);
  {
    const std::string transfers = mainFolder + "/Transfers";
    std::filesystem::create_directories(transfers);
    LRecord transfer;
    transfer.BindKey(transfers.c_str(), "10000");
    // The transfer names its two locations by record key but its item by code. The shop has
    // neither stock nor orders, so this record alone must keep it.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"Status", "Requested"},
                                      {"Origin", key.c_str()},
                                      {"Destination", shopKey.c_str()},
                                      {"ItemCount", "1"},
                                      {"Item1ID", "MOVED"},
                                      {"Item1Qty", "2"}}) {
      transfer.SetString(name, value);
    }
    ASSERT_TRUE(transfer.Save());
  }
  EXPECT_NE(Get(jar, YesLink(Get(jar, "locdelete?id=" + shopKey).body)).body.find("You can not delete location Shop"),
            std::string::npos);
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableLocations, shopKey));
  std::string movedKey;
  {
    // The item page works with record keys, while the helper was given a code, so the key is
    // looked up here.
    const LProfile profile(mainFolder.c_str());
    LRecord item;
    ASSERT_TRUE(LoadItemByCode(&profile, &item, "MOVED"));
    movedKey = item.Key();
  }
  const CurlResult itemRefused =
      Get(jar, YesLink(Get(jar, "itemdelete?id=" + movedKey + "&loc=Main%20Warehouse").body));
  EXPECT_NE(itemRefused.body.find("Item MOVED cannot be deleted because it is referenced in a transaction."),
            std::string::npos)
      << itemRefused.body;
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableItems, movedKey));
  EXPECT_NE(Get(jar, YesLink(Get(jar, "supplierdelete?id=" + supplierKey).body))
                .body.find("You can not delete Supplier Parts Inc because it is referenced by orders"),
            std::string::npos);
  EXPECT_TRUE(ServiceData::RecordExists(mainFolder, kTableSuppliers, supplierKey));
  // The counterpart to the refused supplier: with no order naming it, the same steps do delete the
  // record.
  const std::string freeSupplier = ServiceData::AddNamedRecord(mainFolder, kTableSuppliers, "Unused Inc");
  (void)Get(jar, YesLink(Get(jar, "supplierdelete?id=" + freeSupplier).body));
  EXPECT_FALSE(ServiceData::RecordExists(mainFolder, kTableSuppliers, freeSupplier));

  // A customer is never refused.
  (void)ServiceData::AddNamedRecord(mainFolder, kTableCustomers, "Acme Ltd");
  const CurlResult customers = Get(jar, "customerlist");
  ASSERT_TRUE(std::regex_search(customers.body, match, std::regex("customerdelete\\?id=([^\"&]+)")));
  const std::string customerKey = match[1];
  (void)Get(jar, YesLink(Get(jar, "customerdelete?id=" + customerKey).body));
  EXPECT_FALSE(ServiceData::RecordExists(mainFolder, kTableCustomers, customerKey));
}

TEST_F(ServiceWebTest, AdministratorAddsAUserThroughTheForm) {
  // An administrator with an empty list of businesses can log on, while a user with an empty list
  // is refused in LogonRefusals.
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "", 0});
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "admin@example.org", "secret1");
  const CurlResult form = Get(jar, "userprop?onok=userlist");
  ASSERT_EQ(form.iStatus, 200);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(form.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'")))
      << form.body.substr(0, 400);
  const std::string token = match[1];
  // Sends the whole form with only the password changing. No "id" is posted, so each call asks for
  // a new account, and all three use the token of the one form page.
  const auto submit = [&](const std::string& password) {
    return Curl(jar, {"--data-urlencode", "101=Bob", "--data-urlencode", "102=bob@example.org", "--data-urlencode",
                      "103=" + password, "--data-urlencode", "200=1", "--data-urlencode", "rbg3=303",
                      "--data-urlencode", "0=1", "--data-urlencode", "csrftoken=" + token, "--data-urlencode",
                      "onok=userlist", "--data-urlencode", "submit=  OK  ", Url("userprop")});
  };
  // The limit is tested from both sides: "abc" with 3 characters is refused and must leave no
  // account behind, and "abcdef" with exactly 6 is accepted.
  EXPECT_NE(submit("abc").body.find("minimum of 6 characters"), std::string::npos);
  EXPECT_FALSE(ServiceData::AccountExists("bob@example.org"));
  const CurlResult saved = submit("abcdef");
  EXPECT_NE(saved.body.find("window.location = 'userlist'"), std::string::npos) << saved.body;
  EXPECT_TRUE(ServiceData::AccountExists("bob@example.org"));
  // The new viewer signs in and sees the list without delete links.
  const std::string bobJar = home + "/bob";
  EXPECT_NE(Logon(bobJar, "bob@example.org", "abcdef").body.find("window.location"), std::string::npos);
  const CurlResult list = Get(bobJar, "catlist");
  EXPECT_NE(list.body.find("Tools"), std::string::npos);
  EXPECT_EQ(list.body.find("catdelete"), std::string::npos);
  // A second account with the same address is refused.
  EXPECT_NE(submit("abcdef").body.find("There is another user with the same email already exists."), std::string::npos);
}

TEST_F(ServiceWebTest, CategoryAnswersForTheItemPages) {
  ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
  ServiceData::MakeAccount({"viewer@example.org", "secret1", 3, true, std::to_string(northNumber) + ",", 1});
  ServiceData::MakeAccount({"user@example.org", "secret1", 2, true, std::to_string(northNumber) + ",", 1});
  // Gives the main business's "Tools" a list that the service hands back as plain text. The answer
  // starts with a blank, and for an unknown category it is that blank alone.
  ServiceData::SetSubcategories(mainFolder, toolsKey, "Hammers, Saws");
  // "NorthOnly" is the only category SetUp gives North; without it the list is empty, which is the
  // case checkcat has to handle.
  ServiceData::DeleteRecord(northFolder, kTableCategories, northKey);
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "ann@example.org", "secret1");
  EXPECT_EQ(Get(jar, "getsubcate?category=Tools").body, " Hammers, Saws");
  EXPECT_EQ(Get(jar, "getsubcate?category=Missing").body, " ");
  const CurlResult withCategories = Get(jar, "checkcat");
  EXPECT_EQ(withCategories.iStatus, 302);
  // A header carries the address with a plain "&", while the link in the page further down is HTML
  // and has "&amp;".
  EXPECT_NE(withCategories.headers.find("Location: itemprop?onok=itemlist&oncancel=itemlist"), std::string::npos);

  // North has no category: a user is asked to add one, a viewer goes on.
  const std::string userJar = home + "/user";
  // Landing on 'main' instead of the business choice shows that the last business, 1, is one this
  // account may open, so the checks that follow are about North.
  EXPECT_NE(Logon(userJar, "user@example.org", "secret1").body.find("'main'"), std::string::npos);
  const CurlResult empty = Get(userJar, "checkcat");
  EXPECT_NE(empty.body.find("The Category list is empty! Please add a Category before adding a new Item."),
            std::string::npos);
  EXPECT_NE(empty.body.find("catprop?onok=itemprop&amp;oncancel=main"), std::string::npos);
  const std::string viewerJar = home + "/viewer";
  (void)Logon(viewerJar, "viewer@example.org", "secret1");
  EXPECT_EQ(Get(viewerJar, "checkcat").iStatus, 302);
  // Without a session: the session-expired page.
  EXPECT_NE(Get(home + "/nobody", "getsubcate?category=Tools").body.find("Your session is expired."),
            std::string::npos);
}

TEST_F(ServiceWebTest, OwnAccountKeepsItsRightsAndUsersAreDeletedAfterConfirmation) {
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "0,", 0});
  ServiceData::MakeAccount({"gone@example.org", "secret1", 2, true, "0,", 0});
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "admin@example.org", "secret1");
  const CurlResult form = Get(jar, "userprop?id=admin%40example.org");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(form.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'")));
  // With "id" the form changes an existing account. It asks for the same choice that made Bob a
  // viewer and leaves out the other fields, yet for one's own account only the name may change;
  // otherwise administrators could lock themselves out.
  const CurlResult saved =
      Curl(jar, {"--data-urlencode", "101=New Name", "--data-urlencode", "id=admin@example.org", "--data-urlencode",
                 "rbg3=303", "--data-urlencode", "csrftoken=" + std::string(match[1]), "--data-urlencode",
                 "onok=userlist", "--data-urlencode", "submit=  OK  ", Url("userprop")});
  EXPECT_NE(saved.body.find("window.location = 'userlist'"), std::string::npos) << saved.body;
  // Still an enabled administrator: the user list still opens.
  const CurlResult users = Get(jar, "userlist");
  EXPECT_EQ(users.iStatus, 200);
  EXPECT_NE(users.body.find("New Name"), std::string::npos);

  const CurlResult question = Get(jar, "userdelete?id=gone%40example.org");
  EXPECT_NE(question.body.find("Are you sure you want to delete the selected item?"), std::string::npos);
  EXPECT_TRUE(ServiceData::AccountExists("gone@example.org"));
  const CurlResult deleted = Get(jar, YesLink(question.body));
  EXPECT_EQ(deleted.iStatus, 200);
  EXPECT_FALSE(ServiceData::AccountExists("gone@example.org"));
  // The page that follows the deletion must already be without the account.
  EXPECT_EQ(deleted.body.find("gone@example.org"), std::string::npos);
}

TEST_F(ServiceWebTest, ADeletedLastBusinessLeadsToTheBusinessChoice) {
  ServiceData::MakeAccount({"admin@example.org", "secret1", 1, true, "", northNumber});
  // The business goes before the service starts, so the account's last business points to one that
  // no longer exists. The logon still works, and "main" has to deal with it.
  ServiceData::DeleteBusiness("North");
  ASSERT_TRUE(StartService());
  const std::string jar = home + "/jar";
  (void)Logon(jar, "admin@example.org", "secret1");
  const CurlResult main = Get(jar, "main");
  EXPECT_EQ(main.iStatus, 302);
  EXPECT_NE(main.headers.find("Location: chooseprofile?onok=main&oncancel=main"), std::string::npos);
  // An administrator is offered every business that is not deleted.
  const CurlResult choose = Get(jar, "chooseprofile?onok=main&oncancel=main");
  EXPECT_NE(choose.body.find("0$Main Co"), std::string::npos);
  EXPECT_EQ(choose.body.find("North"), std::string::npos);
  EXPECT_NE(choose.body.find("Current Company Profile: None selected"), std::string::npos);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(choose.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'")));
  const CurlResult chosen =
      Curl(jar, {"--data-urlencode", "104=0$Main Co", "--data-urlencode", "csrftoken=" + std::string(match[1]),
                 "--data-urlencode", "onok=main", "--data-urlencode", "submit=  OK  ", Url("chooseprofile")});
  EXPECT_NE(chosen.body.find("window.location = 'main'"), std::string::npos) << chosen.body;
  // The redirect is gone because the session now has a business. The "userlist" link checked below
  // is the one an ordinary user's main page lacks.
  const CurlResult after = Get(jar, "main");
  EXPECT_EQ(after.iStatus, 200);
  EXPECT_NE(after.body.find("Main Co"), std::string::npos);
  EXPECT_NE(after.body.find("userlist"), std::string::npos);
}

}  // namespace
