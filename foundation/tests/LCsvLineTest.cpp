/*
 * Checks splitting a CSV line into fields with LCsvLine and building one with LCsvLineBuilder. The
 * cursor holds the current field after Begin, and NextField or GetField moves it on until bAtEnd
 * is set. The builder quotes what it is given, and the last test sends its output back through the
 * cursor to show that the two agree.
 */
#include "foundation/LCsvLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Begin already loads the first field, so bAtEnd is tested before a field is taken; an empty or
// blank line therefore gives no fields at all.
std::vector<std::string> Fields(const char* line) {
  std::vector<std::string> fields;
  LCsvLine cursor;
  cursor.Begin(line);
  while (!cursor.bAtEnd) {
    fields.emplace_back(cursor.field.c_str());
    cursor.NextField();
  }
  return fields;
}

using List = std::vector<std::string>;

// A trailing comma adds no field, so "a," gives one, while a quoted empty field counts. Quotes
// have a meaning only at the start of a field: x"y stays as it is, and bytes between a closing
// quote and the comma are dropped.
TEST(LCsvLine, SplitsFields) {
  const struct {
    const char* label;
    const char* line;
    List expected;
  } cases[] = {
      {"plain", "a,b", {"a", "b"}},
      {"blanks and doubled quotes", "  a , \"b,\"\"c\"\"\" , d ", {"a", "b,\"c\"", "d"}},
      {"unterminated quote", "\"unterminated", {"unterminated"}},
      {"empty line", "", {}},
      {"only blanks", " \t ", {}},
      {"trailing empty field is the end", "a,", {"a"}},
      {"empty field in the middle", "a,,b", {"a", "", "b"}},
      {"quote inside an unquoted field", "x\"y,z", {"x\"y", "z"}},
      {"bytes after the closing quote", "\"a\"junk,b", {"a", "b"}},
      {"tabs around fields", "a\t,\tb\t", {"a", "b"}},
      {"quoted empty", "\"\"", {""}},
      {"two quoted empties", "\"\",\"\"", {"", ""}},
      {"blanks kept inside quotes", "\" a \",b", {" a ", "b"}},
      {"comma and line end inside quotes", "\"1,5\",\"x\"", {"1,5", "x"}},
      {"UTF-8 bytes are not blanks", "ab\xC3\xA0,\xC3\xA9", {"ab\xC3\xA0", "\xC3\xA9"}},
      {"only a quote", "\"", {""}},
      {"doubled quote at the end of the line", "\"a\"\"", {"a\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Fields(c.line), c.expected) << c.label;

  LCsvLine cursor;
  // The cast selects the LStringLong overload, as a bare nullptr would fit a character pointer
  // too.
  cursor.Begin(static_cast<const LStringLong*>(nullptr));
  EXPECT_TRUE(cursor.bAtEnd);
  const LStringLong line("p,q");
  cursor.Begin(&line);
  EXPECT_STREQ(cursor.field.c_str(), "p");
}

TEST(LCsvLine, GetFieldsFillsBuffersUntilNull) {
  const std::string longField(300, 'x');
  const std::string line = "one," + longField + ",three";
  LCsvLine cursor;
  cursor.Begin(line.c_str());
  char first[kLTextSize];
  char second[kLTextSize];
  char third[kLTextSize];
  char fourth[kLTextSize] = "untouched";
  cursor.GetFields(first, second, nullptr, fourth);
  EXPECT_STREQ(first, "one");
  // 259 bytes and the terminating zero fill the buffer; the rest of the 300 is dropped, not passed
  // to the next field.
  EXPECT_EQ(std::string(second), longField.substr(0, 259));  // cut to the buffer
  EXPECT_STREQ(fourth, "untouched");                         // after the null: not filled
  // The null stopped GetFields with the cursor on the third field, so reading can resume there.
  cursor.GetField(third);
  EXPECT_STREQ(third, "three");
  cursor.GetField(third);
  // Past the end, GetField empties the buffer instead of leaving "three" in it.
  EXPECT_STREQ(third, "");
  EXPECT_TRUE(cursor.bAtEnd);
}

TEST(LCsvLineBuilder, QuotesEveryField) {
  LCsvLineBuilder builder;
  builder.AddField("a\"b");
  builder.AddField("c\td");
  EXPECT_STREQ(builder.line.c_str(), "\"a\"\"b\",\"c d\"");
  LCsvLineBuilder empty;
  empty.AddField("");
  // Null is written like an empty text, so the number of fields stays right.
  empty.AddField(nullptr);
  EXPECT_STREQ(empty.line.c_str(), "\"\",\"\"");
}

TEST(LCsvLineBuilder, WrittenFieldsReadBack) {
  const std::string longText(1000, 'z');
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"with, comma", "with, comma"},
      {"\"quoted\"", "\"quoted\""},
      {"\"\"", "\"\""},
      {"two\r\nlines", "two  lines"},  // a field never breaks its line
      {" padded ", " padded "},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {longText.c_str(), nullptr},
  };
  LCsvLineBuilder builder;
  List expected;
  for (const auto& c : cases) {
    builder.AddField(c.written);
    // A null in the read column means that the text must come back unchanged. In "two\r\nlines"
    // the CR and the LF each become a blank, hence the two blanks.
    expected.emplace_back(c.read ? c.read : c.written);
  }
  // Reading cannot tell a trailing empty field from the end of the line, so
  // the line ends with a non-empty field here.
  builder.AddField("end");
  expected.emplace_back("end");
  EXPECT_EQ(Fields(builder.line.c_str()), expected);
}

}  // namespace
