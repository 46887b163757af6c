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
  std::vector<std::string> fields;
  for (bool bRecord = reader.Open(path.c_str(), 1000); bRecord; bRecord = reader.Next()) {
    reader.Fields(&fields);
    records.push_back(fields);
  }
  EXPECT_EQ(records,
            (std::vector<std::vector<std::string>>{{"a", "one\ntwo", "b"}, {"c", "d\"\ne"}, {"last", "never closed"}}));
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
