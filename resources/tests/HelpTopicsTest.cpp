/*
 * Checks how topics become addresses, how openings are counted and where the resources folder is
 * looked for, then goes through the shipped help pages. The first test works on a web folder of
 * its own, while the last one uses the folder found without that override. The online function and
 * the environment variables are process-wide, so the tests clear them again after use.
 */
#include "resources/LHelpTopics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Points the web folder (and so the help pages) at a folder of the test's
// own while alive.
class ScopedWebFolder {
 public:
  explicit ScopedWebFolder(const std::string& folder) { setenv("KESTROVA_WEB_RESOURCES", folder.c_str(), 1); }
  ~ScopedWebFolder() { unsetenv("KESTROVA_WEB_RESOURCES"); }
  // Not copyable: the first copy to die would unset the variable while the other still relies on
  // it.
  ScopedWebFolder(const ScopedWebFolder&) = delete;
  ScopedWebFolder& operator=(const ScopedWebFolder&) = delete;
};

// Used by both the fake online function and the expectations, so the two cannot drift apart.
std::string OnlineAddress(const char* szTopic) {
  return std::string("https://help.example.org/") + szTopic + ".html";
}

void FakeOnlineHelp(const char* szTopic, char* out, u64 outSize) {
  // snprintf keeps within outSize and ends the text with a zero, as the caller's buffer requires.
  snprintf(out, outSize, "%s", OnlineAddress(szTopic).c_str());
}

// The open function is a plain pointer without a context argument, so the addresses it receives
// are gathered in a global that the test clears before use.
std::vector<std::string> gOpened;
void RecordOpened(const char* szUrl) {
  gOpened.emplace_back(szUrl);
}

TEST(HelpTopics, OpenTheLocalPageElseTheOnlineOneAndCountEveryOpening) {
  const std::string web = KTest::MakeTempDir("web");
  mkdir((web + "/help").c_str(), 0700);
  ASSERT_TRUE(KTest::WriteFile(web + "/help/receivestock.html", "<h1>Receive</h1>"));
  // This page really exists one level above help/, where "../secret" would lead, so that topic is
  // turned down for its name and not for want of a file.
  ASSERT_TRUE(KTest::WriteFile(web + "/secret.html", "not help"));
  ScopedWebFolder scoped(web);
  const std::string local = "file://" + web + "/help/receivestock.html";
  char szUrl[8194];
  LGetHelpTopicUrl("receivestock", szUrl, sizeof szUrl);
  EXPECT_EQ(std::string(szUrl), local);
  LGetHelpTopicUrl("sellstock", szUrl, sizeof szUrl);
  EXPECT_EQ(std::string(szUrl), "");  // no local page and no online address
  // The same topic is asked again, so the changed answer can come only from the online function.
  LSetOnlineHelpUrlFunction(&FakeOnlineHelp);
  LGetHelpTopicUrl("sellstock", szUrl, sizeof szUrl);
  EXPECT_EQ(std::string(szUrl), OnlineAddress("sellstock"));
  // Only plain names are topics: nothing reaches outside the help folder.
  for (const char* szTopic : {"", "../secret", "receivestock.html", "help/receivestock", "a b"}) {
    SCOPED_TRACE(szTopic);
    // The online function is still installed here, so an empty address also shows that it is not
    // asked about names that are not plain.
    LGetHelpTopicUrl(szTopic, szUrl, sizeof szUrl);
    EXPECT_EQ(std::string(szUrl), "");
  }

  gOpened.clear();
  // Measured from the present value, because the setting may already hold earlier openings.
  const i32 before = LPreferencesStore::ReadUserInt("Software", "HelpOpens", 0);
  EXPECT_TRUE(LOpenHelpTopic("receivestock", &RecordOpened));
  EXPECT_TRUE(LOpenHelpTopic("sellstock", &RecordOpened));
  // Leaves "sellstock" with no address at all, and keeps the fake from answering in later tests.
  LSetOnlineHelpUrlFunction(nullptr);
  EXPECT_FALSE(LOpenHelpTopic("sellstock", &RecordOpened));  // counted, but nothing to open
  EXPECT_EQ(gOpened, (std::vector<std::string>{local, OnlineAddress("sellstock")}));
  // Two openings succeeded and one found no address, yet all three count: from 5 the setting goes
  // to 8.
  EXPECT_EQ(LPreferencesStore::ReadUserInt("Software", "HelpOpens", 0), before + 3);
}

TEST(HelpTopics, TheApplicationResourcesFolderHoldsTheImageResources) {
  char szFolder[kLTextSize];
  LGetApplicationResourcesFolder(szFolder, sizeof szFolder);
  struct stat info {};
  EXPECT_EQ(stat((std::string(szFolder) + "/resources/png/341.png").c_str(), &info), 0) << szFolder;
  // The value comes back as it is, with no need for such a folder to exist on the machine.
  setenv("KESTROVA_APP_RESOURCES", "/opt/elsewhere", 1);
  LGetApplicationResourcesFolder(szFolder, sizeof szFolder);
  // Unset before the check, so later lookups in this process go back to the normal search.
  unsetenv("KESTROVA_APP_RESOURCES");
  EXPECT_EQ(std::string(szFolder), "/opt/elsewhere");
}

// Every help topic that a desktop window names, and every help page that a
// browser page links to, has its page among the shipped ones.
TEST(HelpTopics, EveryNamedTopicHasItsShippedPage) {
  // Kept by hand: a topic newly named by a window or linked from a browser page has to be added
  // here to be checked.
  const char* const topics[] = {
      "accounts", "addnewcategory", "backup", "additemreceivestock", "additemreturnstock", "billofmaterials",
      "categorieslist", "combolist", "combolistforteammember", "company", "createchangelocation", "csvmatchfields",
      "custlist", "custom", "customer", "customerother", "edititemlocation", "edititempurchaseorder",
      "edititemreceivestock", "edititemreturnstock", "emailprompt", "faxnumber", "faxsettings", "finditem", "index",
      "item", "itemother", "itemslist", "itemsonorder", "locationslist", "measurelist", "multibusiness", "order",
      "orderlowstock", "ordermain", "orderslist", "other", "printpreview", "receivehistory", "receivestock",
      "recorderslist", "recurringorderdialog", "reportcategory", "reportlocationcategory", "reportsales",
      "reportsupplier", "reportview", "returnstock", "salespersonlist", "sellhistory", "sellstock", "shipby", "startup",
      "supplier", "supplierslist", "tax", "transfernoteedit", "transferreceivedby", "transfersentby", "transferstock",
      "translist", "useraccount",
      // the browser pages' help links
      "categorieslistweb", "categorymainweb", "customermainweb", "customerslistweb", "itemmainweb",
      "itempurchasesellweb", "itemslistweb", "locationmainweb", "locationslistweb", "login", "orderlowweb",
      "ordermainweb", "orderslistweb", "password", "receivehistoryweb", "reports", "selectcompany", "sellhistoryweb",
      "stocktransferweb", "suppliermainweb", "supplierslistweb", "transferlistweb", "transfernoteweb",
      "transfersendreceiveweb", "transferviewweb"};
  char szFolder[kLTextSize];
  LGetLocalHelpFolder(szFolder);
  for (const char* szTopic : topics) {
    SCOPED_TRACE(szTopic);
    char szUrl[8194];
    LGetHelpTopicUrl(szTopic, szUrl, sizeof szUrl);
    EXPECT_EQ(std::string(szUrl), std::string("file://") + szFolder + "/" + szTopic + ".html");
    const std::string page = KTest::ReadFile(std::string(szFolder) + "/" + szTopic + ".html");
    // A page that cannot be read, or has no heading, fails here even though its address was right.
    EXPECT_NE(page.find("<h1>"), std::string::npos);
    EXPECT_NE(page.find("help.css"), std::string::npos);
  }
}

}  // namespace
