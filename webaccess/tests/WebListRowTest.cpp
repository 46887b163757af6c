/*
 * Checks the text keys that let number cells sort by value through plain character order, then the
 * row comparison built on them, where a row's group outranks its value.
 */
#include "webaccess/WebListRow.h"

#include <gtest/gtest.h>

#include "foundation/LProfileNumberFormat.h"

namespace {

TEST(WebListRowTest, NumericSortKeys) {
  LProfileNumberFormat format;  // '.' and ','
  struct Case {
    const char* text;
    const char* key;
  };
  // Whole digits are zero-filled to 12 places, and longer numbers are kept uncut. A negative digit
  // is written as far below '0' as its value: in ASCII '+' is five below '0', so the key of -5
  // sorts before that of 0.
  const Case cases[] = {
      {"1,234.5", "000000001234.5"},
      {"12", "000000000012"},
      {"-5", "00000000000+"},
      {"1234567890123", "1234567890123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char key[kLTextSize];
    WebListRow::MakeNumericSortKey(&format, key, c.text, 12);
    EXPECT_STREQ(key, c.key);
  }
  char key[kLTextSize];
  WebListRow::MakeNumericSortKey(nullptr, key, "1,234", 12);
  EXPECT_STREQ(key, "1,234");
}

TEST(WebListRowTest, NumbersSortByValueAndGroupsStayApart) {
  LProfileNumberFormat format;
  const char* texts[] = {"0", "-5", "-15", "3", "1,200"};
  WebListRow* rows[5];
  LHtmlTable table;
  table.InitSorted(0, /*bAsc=*/true, /*bOnInsert=*/false);
  for (int i = 0; i < 5; ++i) {
    rows[i] = new WebListRow(&format);
    rows[i]->AddNumericCell(texts[i]);
  }
  // Text keys order the numbers: -15 < -5 < 0 < 3 < 1,200.
  const auto Before = [&](int a, int b) { return rows[a]->Compare(rows[b]); };
  EXPECT_TRUE(Before(2, 1));
  EXPECT_TRUE(Before(1, 0));
  EXPECT_TRUE(Before(0, 3));
  EXPECT_TRUE(Before(3, 4));
  EXPECT_FALSE(Before(4, 3));
  EXPECT_FALSE(Before(0, 0));
  // A row of group 1 stays after group 0 in both directions.
  rows[2]->iGroup = 1;
  // Ascending is the telling case: by value -15 would come before 1,200, yet its group keeps it
  // behind.
  for (bool bAscending : {true, false}) {
    rows[2]->bAscending = rows[4]->bAscending = bAscending;
    EXPECT_TRUE(rows[4]->Compare(rows[2]));
    EXPECT_FALSE(rows[2]->Compare(rows[4]));
  }
  for (WebListRow* row : rows) delete row;
}

}  // namespace
