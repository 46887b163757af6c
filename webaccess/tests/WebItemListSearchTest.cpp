// The item list's search over many items: the items whose code or
// description holds the text, ignoring case, in their places' order, found
// in every part of a large list (a search of one looks through its blocks
// on several threads), and the same items found when most blocks are
// passed over on the pieces of text they hold.

#include "webaccess/WebItemListSearch.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inventory/LProfile.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

struct Case {
  const char* text;
  std::vector<u32> places;
};

class WebItemListSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)ServiceTest::UseFreshHome();
    folder_ = ServiceData::NameMainBusiness("Search Co");
    profile_ = std::make_unique<LProfile>(folder_.c_str());
    settings_ = std::make_unique<WebItemListSettings>(*profile_);
  }

  // The item of key iPlace + 1 with a code and a description (as a record
  // holds them: a space is %20, other bytes %XX).
  WebItemListItemRef Item(int iPlace, const std::string& code, const std::string& description) const {
    const std::string text = "Name=" + code + "&Description=" + description;
    return WebItemListItem::Make(LCatalogueItem::FromText(std::to_string(iPlace + 1).c_str(), text.c_str()), *settings_,
                                 profile_.get());
  }

  // Items C0, C1 ... described "Part 0", "Part 1" ..., except those given.
  std::vector<WebItemListItemRef> Items(int iCount, const std::map<int, std::pair<std::string, std::string>>& given) {
    std::vector<WebItemListItemRef> made;
    made.reserve(iCount);
    for (int i = 0; i < iCount; ++i) {
      const auto it = given.find(i);
      made.push_back(it != given.end() ? Item(i, it->second.first, it->second.second)
                                       : Item(i, "C" + std::to_string(i), "Part%20" + std::to_string(i)));
    }
    return made;
  }

  static void ExpectFound(const WebItemListSearch& search, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      std::vector<u32> found;
      search.Find(c.text, &found);
      EXPECT_EQ(found, c.places);
    }
  }

  std::string folder_;
  std::unique_ptr<LProfile> profile_;
  std::unique_ptr<WebItemListSettings> settings_;
};

TEST_F(WebItemListSearchTest, ItemsAreFoundInEveryPartOfALargeListInTheirOrder) {
  // Codes C0 ... C69999, descriptions "Part 0" ... with every thousandth a "Widget".
  constexpr int kItems = 70000;
  std::map<int, std::pair<std::string, std::string>> widgets;
  for (int i = 999; i < kItems; i += 1000) widgets[i] = {"C" + std::to_string(i), "Blue%20Widget"};
  const auto search = WebItemListSearch::Make(WebItemListItems::FromVector(Items(kItems, widgets)), nullptr);
  ExpectFound(*search,
              {
                  {"c69999", {69999}},
                  {"c6999", {6999, 69990, 69991, 69992, 69993, 69994, 69995, 69996, 69997, 69998, 69999}},
                  {"widget",
                   {999,   1999,  2999,  3999,  4999,  5999,  6999,  7999,  8999,  9999,  10999, 11999, 12999, 13999,
                    14999, 15999, 16999, 17999, 18999, 19999, 20999, 21999, 22999, 23999, 24999, 25999, 26999, 27999,
                    28999, 29999, 30999, 31999, 32999, 33999, 34999, 35999, 36999, 37999, 38999, 39999, 40999, 41999,
                    42999, 43999, 44999, 45999, 46999, 47999, 48999, 49999, 50999, 51999, 52999, 53999, 54999, 55999,
                    56999, 57999, 58999, 59999, 60999, 61999, 62999, 63999, 64999, 65999, 66999, 67999, 68999, 69999}},
                  {"part 65536", {65536}},
                  {"c0", {0}},
                  {"nothing like it", {}},
              });
}

// Search texts of every length against items in several blocks (1024 items
// each), the finds only in the few planted items: a block passed over that
// holds the text loses its item. A text's first and last bytes, case,
// bytes above 127, and the end of a code against the start of its
// description (never one text) each have their cases.
TEST_F(WebItemListSearchTest, EveryLengthOfTextIsFoundWhereverItStandsInAnItemsTexts) {
  const auto search =
      WebItemListSearch::Make(WebItemListItems::FromVector(Items(5000,
                                                                 {
                                                                     {1023, {"XQZ-77", "Blue%20WIDGET"}},
                                                                     {1024, {"Cr%C3%A8me-1", "Br%C3%BBl%C3%A9e%20Pan"}},
                                                                     {3000, {"AB", "CD"}},
                                                                     {4500, {"CR%C3%88ME-2", "Plain"}},
                                                                 })),
                              nullptr);
  ExpectFound(*search, {
                           // One byte, two bytes.
                           {"q", {1023}},
                           {"z-", {1023}},
                           {"\xC3\xA8", {1024}},
                           {"ab", {3000}},
                           {"cd", {3000}},
                           // Three bytes: a code's first and last, a description's first and last.
                           {"xqz", {1023}},
                           {"-77", {1023}},
                           {"blu", {1023}},
                           {"get", {1023}},
                           {"\xC3\xA8m", {1024}},
                           {"pan", {1024}},
                           // More, up to a whole text.
                           {"z-77", {1023}},
                           {"blue", {1023}},
                           {"widget", {1023}},
                           {"blue widget", {1023}},
                           {"cr\xC3\xA8me-1", {1024}},
                           {"br\xC3\xBBl\xC3\xA9"
                            "e pan",
                            {1024}},
                           {"l\xC3\xA9", {1024}},
                           {"part 409", {409, 4090, 4091, 4092, 4093, 4094, 4095, 4096, 4097, 4098, 4099}},
                           {"c4999", {4999}},
                           {"part 1023", {}},
                           // A code's end and its description's start are two texts.
                           {"bc", {}},
                           {"bcd", {}},
                           {"abcd", {}},
                           {"77blue", {}},
                           {"7 b", {}},
                           // Only ASCII letters are lower-cased: an upper-case È stays as it is.
                           {"cr\xC3\x88me-2", {4500}},
                           {"cr\xC3\xA8me-2", {}},
                       });
}

// A list changed in one item (and one put in) makes only the changed blocks
// again: the changed item's new texts are found where it stands, its old
// ones no more, and the items after the one put in a place further on.
// The search made before the change finds what it found.
TEST_F(WebItemListSearchTest, AChangedItemIsFoundByItsNewTextsAndTheOthersWhereTheyNowStand) {
  const WebItemListItems items = WebItemListItems::FromVector(Items(3000, {}));
  const auto before = WebItemListSearch::Make(items, nullptr);
  WebItemListItems changed = items;
  changed.Set(2047, Item(2047, "NEW-9", "Fresh%20Coat"));
  changed.Insert(10, Item(3000, "INS-1", "Put%20In"));
  const auto after = WebItemListSearch::Make(changed, before.get());
  ExpectFound(*after, {
                          {"new-9", {2048}},
                          {"fresh coat", {2048}},
                          {"c2047", {}},
                          {"part 2047", {}},
                          {"ins-1", {10}},
                          {"put in", {10}},
                          {"c999", {1000}},
                          {"c1500", {1501}},
                          {"part 2999", {3000}},
                      });
  ExpectFound(*before, {
                           {"new-9", {}},
                           {"ins-1", {}},
                           {"c2047", {2047}},
                           {"c1500", {1500}},
                           {"part 2999", {2999}},
                       });
}

// Items put in at the start until the first block's items are cut in two:
// the blocks after them, taken over from the search before, are found at
// their items' new places, and the items put in at theirs.
TEST_F(WebItemListSearchTest, ItemsPutInUntilABlockIsCutInTwoAreFoundAndSoAreThoseAfterThem) {
  const WebItemListItems items = WebItemListItems::FromVector(Items(3000, {}));
  const auto before = WebItemListSearch::Make(items, nullptr);
  WebItemListItems changed = items;
  constexpr int kPutIn = 1100;
  for (int k = 0; k < kPutIn; ++k) changed.Insert(0, Item(3000 + k, "N" + std::to_string(k), "Put%20In"));
  ASSERT_EQ(changed.ChunkCount(), 4U);
  const auto after = WebItemListSearch::Make(changed, before.get());
  std::vector<u32> putIn;
  for (u32 i = 0; i < kPutIn; ++i) putIn.push_back(i);
  ExpectFound(*after, {
                          {"put in", putIn},
                          {"n1099", {0}},
                          {"n0", {1099}},
                          {"c0", {1100}},
                          {"c1023", {2123}},
                          {"c1024", {2124}},
                          {"c1500", {2600}},
                          {"part 2047", {3147}},
                          {"part 2999", {4099}},
                      });
}

}  // namespace
