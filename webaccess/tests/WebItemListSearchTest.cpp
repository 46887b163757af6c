// The item list's search over many items: the items whose code or
// description holds the text, ignoring case, in their places' order, found
// in every part of a large list (a search of one looks through its blocks
// on several threads).

#include "webaccess/WebItemListSearch.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inventory/LProfile.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

TEST(WebItemListSearchTest, ItemsAreFoundInEveryPartOfALargeListInTheirOrder) {
  (void)ServiceTest::UseFreshHome();
  const std::string folder = ServiceData::NameMainBusiness("Search Co");
  const LProfile profile(folder.c_str());
  const WebItemListSettings settings(profile);
  // Codes C0 ... C69999, descriptions "Part 0" ... with every thousandth a "Widget".
  constexpr int kItems = 70000;
  std::vector<WebItemListItemRef> made;
  made.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    const std::string text = "Name=C" + std::to_string(i) + "&Description=" +
                             (i % 1000 == 999 ? std::string("Blue%20Widget") : "Part%20" + std::to_string(i));
    made.push_back(WebItemListItem::Make(LCatalogueItem::FromText(std::to_string(i + 1).c_str(), text.c_str()),
                                         settings, &profile));
  }
  const auto search = WebItemListSearch::Make(WebItemListItems::FromVector(std::move(made)), nullptr);
  struct Case {
    const char* text;
    std::vector<u32> places;
  };
  const Case cases[] = {
      {"c69999", {69999}},
      {"c6999", {6999, 69990, 69991, 69992, 69993, 69994, 69995, 69996, 69997, 69998, 69999}},
      {"widget", {999,   1999,  2999,  3999,  4999,  5999,  6999,  7999,  8999,  9999,  10999, 11999, 12999, 13999,
                  14999, 15999, 16999, 17999, 18999, 19999, 20999, 21999, 22999, 23999, 24999, 25999, 26999, 27999,
                  28999, 29999, 30999, 31999, 32999, 33999, 34999, 35999, 36999, 37999, 38999, 39999, 40999, 41999,
                  42999, 43999, 44999, 45999, 46999, 47999, 48999, 49999, 50999, 51999, 52999, 53999, 54999, 55999,
                  56999, 57999, 58999, 59999, 60999, 61999, 62999, 63999, 64999, 65999, 66999, 67999, 68999, 69999}},
      {"part 65536", {65536}},
      {"c0", {0}},
      {"nothing like it", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<u32> found;
    search->Find(c.text, &found);
    EXPECT_EQ(found, c.places);
  }
}

}  // namespace
