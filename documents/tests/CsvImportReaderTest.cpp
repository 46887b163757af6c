// The record reader of import files and the remembered column pairing.

#include "documents/CsvImportReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/CsvFieldPairing.h"
#include "foundation/LPreferencesStore.h"
#include "testsupport/TestEnvironment.h"

namespace {

TEST(CsvImportReaderTest, QuotedFieldsRunOverLineEnds) {
  const struct {
    const char* text;
    bool bOpen;
  } cases[] = {
      {"", false},          {"a,b", false},
      {"\"a", true},        {"\"a\"\"", true},  // a doubled quote is no closing quote
      {"\"a\"\"\"", false}, {"x,\"y,", true},
      {"x,\"y\",\"", true}, {"ab\"c", false},  // a quote inside an unquoted field is text
      {"  \"a", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvEndsInsideQuote(c.text), c.bOpen) << c.text;

  const std::string path = KTest::MakeTempDir("csv") + "/records.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "a,\"one\r\ntwo\",b\r\n\r\nc,\"d\"\"\ne\"\r\nlast,\"never closed\n"));
  CsvImportReader reader;
  std::vector<std::vector<std::string>> records;
  std::vector<bool> unreadable;
  std::vector<std::string> fields;
  for (bool bRecord = reader.Open(path.c_str(), 1000); bRecord; bRecord = reader.Next()) {
    reader.Fields(&fields);
    records.push_back(fields);
    unreadable.push_back(reader.Unreadable());
  }
  EXPECT_EQ(records,
            (std::vector<std::vector<std::string>>{{"a", "one\ntwo", "b"}, {"c", "d\"\ne"}, {"last", "never closed"}}));
  // The quote open at the end of the file: that record is not whole.
  EXPECT_EQ(unreadable, (std::vector<bool>{false, false, true}));
}

// Records that are not the whole of what the file holds are marked, and a
// quote that never closes takes no other line with it: one unclosed quote
// before 5,000 lines still gives every one of them; a 200 kB cell (longer
// than a line may be) and a NUL byte make their own line unreadable only.
TEST(CsvImportReaderTest, UnreadableRecordsAreMarkedAndSwallowNothing) {
  std::string text = "Code,Description\r\nA1,\"never closed,Tools,Shop,1\r\n";
  for (int i = 0; i < 5000; ++i) text += "C" + std::to_string(i) + ",Chisel " + std::to_string(i) + ",Tools,Shop,1\r\n";
  text += "BIG," + std::string(200 * 1024, 'x') + ",Tools,Shop,1\r\n";
  text += std::string("NUL,before\0after,Tools,Shop,1\r\n", 31);
  text += "LAST,\"two\nlines\",Tools,Shop,1\r\n";
  const std::string path = KTest::MakeTempDir("csv") + "/unreadable.csv";
  ASSERT_TRUE(KTest::WriteFile(path, text));

  CsvImportReader reader;
  std::vector<std::string> fields;
  std::vector<int> unreadable;
  std::vector<std::string> codes;
  int count = 0;
  for (bool bRecord = reader.Open(path.c_str(), 1000); bRecord; bRecord = reader.Next()) {
    ++count;
    if (reader.Unreadable()) unreadable.push_back(count);
    reader.Fields(&fields);
    codes.push_back(fields.empty() ? "" : fields[0]);
  }
  EXPECT_EQ(count, 5005);
  EXPECT_EQ(unreadable, (std::vector<int>{2, 5003, 5004}));
  ASSERT_EQ(codes.size(), 5005u);
  EXPECT_EQ(codes[2], "C0");
  EXPECT_EQ(codes[5001], "C4999");
  EXPECT_EQ(codes[5004], "LAST");
  EXPECT_EQ(fields, (std::vector<std::string>{"LAST", "two\nlines", "Tools", "Shop", "1"}));

  EXPECT_EQ(UnreadableCsvLines(path.c_str(), 1000, 2), "2, 5003, 5004");
  EXPECT_EQ(UnreadableCsvLines(path.c_str(), 1000, 3), "5003, 5004");
  std::string many;
  for (int i = 0; i < 25; ++i) many += std::string("X,a\0b\r\n", 7);
  ASSERT_TRUE(KTest::WriteFile(path, many));
  EXPECT_EQ(UnreadableCsvLines(path.c_str(), 1000, 1),
            "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, ...");
  ASSERT_TRUE(KTest::WriteFile(path, "a,b\r\nc,\"d\ne\"\r\n"));
  EXPECT_EQ(UnreadableCsvLines(path.c_str(), 1000, 1), "");
}

// The pairing is one to one both ways, survives a store and load, drops
// remembered fields beyond the list, and an empty pairing stores -1s.
TEST(CsvImportReaderTest, PairingIsOneToOneAndRemembered) {
  CsvFieldPairing pairs;
  pairs.Pair(0, 3);
  pairs.Pair(1, 3);  // column 3 moves to field 1
  EXPECT_EQ(pairs.ColumnOf(0), -1);
  EXPECT_EQ(pairs.FieldOf(3), 1);
  pairs.Pair(1, 5);  // field 1 moves to column 5
  EXPECT_EQ(pairs.FieldOf(3), -1);
  pairs.Pair(2, 7);
  ASSERT_TRUE(pairs.Store("ItemsCSVImport/", 8));
  char text[kLTextSize];
  LPreferencesStore::ReadUserString("ItemsCSVImport", "Count", "", text);
  EXPECT_STREQ(text, "8");
  LPreferencesStore::ReadUserString("ItemsCSVImport", "0", "", text);
  EXPECT_STREQ(text, "-1");
  LPreferencesStore::ReadUserString("ItemsCSVImport", "2", "", text);
  EXPECT_STREQ(text, "7");

  CsvFieldPairing loaded;
  loaded.Load("ItemsCSVImport", 8);
  EXPECT_EQ(loaded.ByField(), pairs.ByField());
  loaded.Load("ItemsCSVImport", 2);
  EXPECT_EQ(loaded.ByField(), (std::map<i32, i32>{{1, 5}}));

  ASSERT_TRUE(CsvFieldPairing().Store("ItemsCSVImport", 3));
  loaded.Load("ItemsCSVImport", 8);
  EXPECT_FALSE(loaded.Any());
  EXPECT_FALSE(LPreferencesStore::Exists("ItemsCSVImport", "7"));
}

}  // namespace
