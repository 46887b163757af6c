// Items imported from CSV files written by other programs (Python's csv
// module, a spreadsheet's quoting in UTF-8 with and without a byte order mark
// and in UTF-16): the item, category and location files compared whole, the
// rows a file can get wrong, the replace question and refusals that write
// nothing.

#include "documents/ItemsCsvImport.h"

#include <map>
#include <string>

#include "documents/CsvImportReader.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "documents/tests/ReportTestSupport.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"

namespace {

using KCsvImportTest::RecordingJob;
using KCsvImportTest::RunPython;

// The rows every writer below writes: a header, embedded quotes, commas and
// a line break, a cost with symbol and thousands mark, an empty price, a location named in other letter case, non-ASCII
// text, a line without a code, and the first code again in other letter case.
constexpr char kRowsScript[] = R"py(
rows = [
    ["Code", "Description", "Category", "Location", "Qty", "Cost", "Price", "Tax"],
    ["A-1", 'Claw hammer, "16 oz"\nsteel head', "Tools", "Shop", "10", "$1,234.50", "19.99", "sales tax 2"],
    ["b2", "Hex bolt; M6", "Fixings", "main warehouse", "2.5", "0.1234", "", "0"],
    ["Ünï", "Größe ✓", "", "", "", "", "", "Default"],
    ["", "no code here", "Tools", "Shop", "1", "1", "1", ""],
    ["c3", "Chisel", "Tools", "Shop", "1", "1", "1", "None"],
    ["d4", "x" * 300, "Tools", "Shop", "1", "1", "1", "None"],
    ["C3", "Chisel (second line of c3)", "Tools", "Shop", "7", "2", "3", "1"],
]
)py";

// Python's csv module with its default dialect (minimal quoting, CR LF).
constexpr char kPythonWriter[] = R"py(
import csv, sys
with open(sys.argv[1], "w", newline="", encoding=sys.argv[2]) as f:
    csv.writer(f).writerows(rows)
)py";

// A spreadsheet's export: every text cell quoted, numbers bare, LF line
// ends, the line break inside a cell kept as LF.
constexpr char kSpreadsheetWriter[] = R"py(
import sys
def cell(text):
    try:
        float(text)
        return text
    except ValueError:
        return '"' + text.replace('"', '""') + '"'
with open(sys.argv[1], "w", newline="", encoding=sys.argv[2]) as f:
    for row in rows:
        f.write(",".join(cell(t) for t in row) + "\n")
)py";

class ItemsCsvImportTest : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    AddLocation("Shop");
    LRecord tax;
    OpenMiscRecord(profile.get(), kMiscTax, &tax);
    tax.SetString("TaxName2", "Sales Tax 2");
    ASSERT_TRUE(tax.Save());
  }

  // The file written by the writer script in the encoding.
  std::string WriteWith(const char* writer, const char* encoding, const char* name) {
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(RunPython(std::string(kRowsScript) + writer, {path, encoding}));
    return path;
  }

  static CsvFieldPairing AllColumns() {
    CsvFieldPairing pairs;
    for (i32 field = 0; field < kItemsCsvFieldCount; ++field) pairs.Pair(field, field);
    return pairs;
  }

  i32 Import(const std::string& path, const CsvFieldPairing& pairs, bool bReplace = false, i32 startRow = 2,
             RecordingJob* job = nullptr) {
    RecordingJob own;
    ItemsCsvImportParams params;
    params.profile = profile.get();
    LStrCopyN(params.path, path.c_str(), sizeof params.path);
    params.startRow = startRow;
    params.pairs = pairs;
    params.bReplace = bReplace;
    return ImportItemsCsv(job ? job : &own, &params);
  }

  // Every file of the tables an import writes.
  std::string Tables() { return KTest::SnapshotTables(folder, {"Items", "Categories", "Locations"}); }
  std::string CategoryFile(const char* key) { return KTest::ReadFile(folder + "/Categories/" + key + ".dat"); }
  std::string LocationFile(const char* key) { return KTest::ReadFile(folder + "/Locations/" + key + ".dat"); }
};

// What the rows make in a business with the locations Main Warehouse and Shop.
std::string ExpectedTables() {
  return "Items/1.dat:Name=A-1&Description=Claw%20hammer%2C%20%2216%20oz%22%0Asteel%20head&Value=123450&CostDigits=2&"
         "Price=1999&ValueDigits=2&TaxRate=3&Category=1&LocationsAndQuantities=%222%2F10.00%2F0.00%2F0.00%22%2C&"
         "Quantity=10.000000\n"
         "Items/2.dat:Name=b2&Description=Hex%20bolt%3B%20M6&Value=12&CostDigits=2&Price=0&ValueDigits=2&TaxRate=1&"
         "Category=2&LocationsAndQuantities=%221%2F2.50%2F0.00%2F0.00%22%2C&Quantity=2.500000\n"
         "Items/3.dat:Name=%C3%9Cn%C3%AF&Description=Gr%C3%B6%C3%9Fe%20%E2%9C%93&Value=0&CostDigits=2&Price=0&"
         "ValueDigits=2&TaxRate=0&Category=3&LocationsAndQuantities=%223%2F0.00%2F0.00%2F0.00%22%2C&"
         "Quantity=0.000000\n"
         "Items/4.dat:Name=C3&Description=Chisel%20%28second%20line%20of%20c3%29&Value=200&CostDigits=2&Price=300&"
         "ValueDigits=2&TaxRate=2&Category=1&LocationsAndQuantities=%222%2F7.00%2F0.00%2F0.00%22%2C&"
         "Quantity=7.000000\n"
         "Items/5.dat:Name=d4&Description=" +
         std::string(259, 'x') +
         "&Value=100&CostDigits=2&Price=100&ValueDigits=2&TaxRate=1&Category=1&"
         "LocationsAndQuantities=%222%2F1.00%2F0.00%2F0.00%22%2C&Quantity=1.000000\n"
         "Categories/1.dat:Name=Tools&Subcategory=\n"
         "Categories/2.dat:Name=Fixings&Subcategory=\n"
         "Categories/3.dat:Name=New%20Category&Subcategory=\n"
         "Locations/1.dat:Name=Main%20Warehouse\n"
         "Locations/2.dat:Name=Shop\n"
         "Locations/3.dat:Name=New%20Location&Address=\n";
}

// The same rows from every writer and encoding make the same files: quoted
// cells with commas, doubled quotes and line breaks stay one cell; the byte
// order mark and UTF-16 are read through; an empty price is 0; an
// over-long description is cut at 259 bytes; a line without code is skipped;
// a code met again (in other letter case) updates the item its first line made.
TEST_F(ItemsCsvImportTest, FilesOfOtherProgramsImportWhole) {
  const struct {
    const char* label;
    const char* writer;
    const char* encoding;
  } cases[] = {
      {"python csv, utf-8", kPythonWriter, "utf-8"},
      {"python csv, utf-8 with byte order mark", kPythonWriter, "utf-8-sig"},
      {"python csv, utf-16 with byte order mark", kPythonWriter, "utf-16"},
      {"spreadsheet quoting, utf-8", kSpreadsheetWriter, "utf-8"},
      {"spreadsheet quoting, utf-8 with byte order mark", kSpreadsheetWriter, "utf-8-sig"},
      {"spreadsheet quoting, utf-16 with byte order mark", kSpreadsheetWriter, "utf-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = WriteWith(c.writer, c.encoding, "items.csv");
    std::vector<std::string> columns;
    ReadCsvColumnNames(path.c_str(), kItemsCsvLockWaitMs, &columns);
    EXPECT_EQ(columns,
              (std::vector<std::string>{"Code", "Description", "Category", "Location", "Qty", "Cost", "Price", "Tax"}));
    RecordingJob job;
    ASSERT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &job), kLJobDone);
    EXPECT_TRUE(job.messages.empty());
    EXPECT_EQ(job.status0, (std::vector<std::string>{"Opening csv file", "Reading Items from csv file"}));
    EXPECT_EQ(Tables(), ExpectedTables());
    // The next case starts from an empty business again.
    TearDown();
    SetUp();
  }
}

// An existing item named in other letter case raises the question; without
// replace it stays as it was while its category and location are still made;
// with replace it takes the file's code, texts, amounts in the currency's
// digits and its stock there is set (+6 over the 4 it had), keeping the
// fields no column feeds.
TEST_F(ItemsCsvImportTest, ExistingItemsAreKeptOrReplaced) {
  const std::string key = AddItem({{"Name", "a-1"},
                                   {"Value", "12345"},
                                   {"CostDigits", "4"},
                                   {"Supplier", "Acme"},
                                   {"SubCategory", "Hand"},
                                   {"LocationsAndQuantities", "\"2/4.00/1.00/0.00\","},
                                   {"Quantity", "4.000000"}});
  const std::string before = ItemFile(key);
  const std::string path = folder + "/one.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "code,qty,cost,category,location\r\nA-1,10,2.5,Tools,shop\r\n"));
  CsvFieldPairing pairs;
  pairs.Pair(kItemsCsvCode, 0);
  pairs.Pair(kItemsCsvQuantity, 1);
  pairs.Pair(kItemsCsvCost, 2);
  pairs.Pair(kItemsCsvCategory, 3);
  pairs.Pair(kItemsCsvLocation, 4);
  EXPECT_TRUE(CsvNamesExistingItems(profile.get(), path.c_str(), 2, pairs));
  EXPECT_FALSE(CsvNamesExistingItems(profile.get(), path.c_str(), 3, pairs));
  CsvFieldPairing noCode = pairs;
  noCode.UnpairField(kItemsCsvCode);
  EXPECT_FALSE(CsvNamesExistingItems(profile.get(), path.c_str(), 2, noCode));

  ASSERT_EQ(Import(path, pairs, /*bReplace=*/false), kLJobDone);
  EXPECT_EQ(ItemFile(key), before);
  EXPECT_EQ(CategoryFile("1"), "Name=Tools&Subcategory=");
  EXPECT_EQ(KTest::ListFolder(folder + "/Items"), (std::vector<std::string>{"1.dat"}));

  ASSERT_EQ(Import(path, pairs, /*bReplace=*/true), kLJobDone);
  EXPECT_EQ(ItemFile(key),
            "Name=A-1&Value=250&CostDigits=2&Supplier=Acme&SubCategory=Hand&"
            "LocationsAndQuantities=%222%2F10.00%2F1.00%2F0.00%22%2C&Quantity=10.000000&Description=&Price=0&"
            "ValueDigits=2&TaxRate=0&Category=1");
  EXPECT_EQ(KTest::ListFolder(folder + "/Locations"), (std::vector<std::string>{"1.dat", "2.dat"}));
}

// Pairings the file does not fit: a remembered column beyond the file's
// columns gives no value; a file separated by semicolons reads as one column
// per line (only commas separate fields), so its whole line is the code.
TEST_F(ItemsCsvImportTest, PairingsBeyondTheFileAndSemicolonFiles) {
  const std::string path = folder + "/short.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "Z9,Zed\n"));
  CsvFieldPairing pairs;
  pairs.Pair(kItemsCsvCode, 0);
  pairs.Pair(kItemsCsvDescription, 1);
  pairs.Pair(kItemsCsvTax, 12);
  pairs.Pair(kItemsCsvPrice, 9);
  ASSERT_EQ(Import(path, pairs, /*bReplace=*/false, /*startRow=*/1), kLJobDone);
  EXPECT_EQ(ItemFile("1"),
            "Name=Z9&Description=Zed&Value=0&CostDigits=2&Price=0&ValueDigits=2&TaxRate=0&Category=1&"
            "LocationsAndQuantities=%223%2F0.00%2F0.00%2F0.00%22%2C&Quantity=0.000000");

  const std::string semicolons = folder + "/semicolons.csv";
  ASSERT_TRUE(KTest::WriteFile(semicolons, "Code;Description\r\nX1;Thing\r\n"));
  std::vector<std::string> columns;
  ReadCsvColumnNames(semicolons.c_str(), kItemsCsvLockWaitMs, &columns);
  EXPECT_EQ(columns, std::vector<std::string>{"Code;Description"});
  CsvFieldPairing code;
  code.Pair(kItemsCsvCode, 0);
  ASSERT_EQ(Import(semicolons, code), kLJobDone);
  EXPECT_EQ(Field("2", "Name"), "X1;Thing");
}

// Refused and empty imports write nothing: a file that cannot be read says
// so and fails; a file holding only its header, imported from row 2, is done
// with nothing written; a stop after the first line keeps that line only.
// A file holding a record that cannot be read whole is refused before
// anything is written, naming its lines: a quote that never closes (before
// 5,000 good lines, which it used to swallow in part while answering
// success), a 200 kB cell that cuts its line, a NUL byte inside a cell. No
// item, and no "New Category" or "New Location" from a cut line.
TEST_F(ItemsCsvImportTest, AFileWithUnreadableLinesIsRefusedWhole) {
  std::string good;
  for (int i = 0; i < 5000; ++i) good += "C" + std::to_string(i) + ",Chisel,Tools,Shop,1\r\n";
  const struct {
    const char* label;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"unclosed quote", "Code,Description,Category,Location,Quantity\r\nA1,\"Hammer,Tools,Shop,1\r\n" + good,
       "These lines of the csv file could not be read: 2. Nothing was imported."},
      {"200 kB cell",
       "Code,Description,Category,Location,Quantity\r\nA1,Hammer,Tools,Shop,1\r\nB2," + std::string(200 * 1024, 'x') +
           ",Tools,Shop,1\r\n",
       "These lines of the csv file could not be read: 3. Nothing was imported."},
      {"NUL in a cell", std::string("Code,Description,Category,Location,Quantity\r\nA1,Ham\0mer,Tools,Shop,1\r\n", 70),
       "These lines of the csv file could not be read: 2. Nothing was imported."},
  };
  const std::string before = Tables();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder + "/unreadable.csv";
    ASSERT_TRUE(KTest::WriteFile(path, c.bytes));
    RecordingJob job;
    EXPECT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &job), kLJobFailed);
    EXPECT_EQ(job.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Tables(), before);
  }
}

TEST_F(ItemsCsvImportTest, RefusedEmptyAndStoppedImports) {
  const std::string before = Tables();
  const struct {
    const char* label;
    const char* bytes;  // null: no file
    i32 result;
    const char* message;
  } cases[] = {
      {"missing file", nullptr, kLJobFailed, kItemsCsvOpenFailed},
      {"empty file", "", kLJobFailed, kItemsCsvOpenFailed},
      {"blank lines only", "\r\n\r\n", kLJobFailed, kItemsCsvOpenFailed},
      {"header only", "Code,Description\r\n", kLJobDone, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder + "/refused-" + std::to_string(&c - cases) + ".csv";
    if (c.bytes) {
      ASSERT_TRUE(KTest::WriteFile(path, c.bytes));
    }
    RecordingJob job;
    EXPECT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &job), c.result);
    EXPECT_EQ(job.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(Tables(), before);
  }

  const std::string path = WriteWith(kPythonWriter, "utf-8", "stopped.csv");
  RecordingJob stopping(/*stopAfter=*/1);
  EXPECT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &stopping), kLJobCancelled);
  EXPECT_EQ(KTest::ListFolder(folder + "/Items"), (std::vector<std::string>{"1.dat", "2.dat"}));
}

// A number that is no amount or quantity of the business, or one a record
// cannot hold, refuses the whole file before anything is written: no item, no
// category, no location (the good line before it included).
TEST_F(ItemsCsvImportTest, NumbersThatAreNoneOrTooLargeRefuseTheFile) {
  const std::string before = Tables();
  const struct {
    const char* quantity;
    const char* cost;
    const char* price;
    const char* message;
  } cases[] = {
      {"1e300", "1", "1", "Nothing was imported: the quantity \"1e300\" of item BAD is not a valid number."},
      {"nan", "1", "1", "Nothing was imported: the quantity \"nan\" of item BAD is not a valid number."},
      {"inf", "1", "1", "Nothing was imported: the quantity \"inf\" of item BAD is not a valid number."},
      {"0x10", "1", "1", "Nothing was imported: the quantity \"0x10\" of item BAD is not a valid number."},
      {"100000000000000000000", "1", "1",
       "Nothing was imported: the quantity \"100000000000000000000\" of item BAD is too large."},
      {"1", "\"12,50\"", "1", "Nothing was imported: the cost \"12,50\" of item BAD is not a valid number."},
      {"1", "12.5.3", "1", "Nothing was imported: the cost \"12.5.3\" of item BAD is not a valid number."},
      {"1", "-1", "1", "Nothing was imported: the cost \"-1\" of item BAD is below zero."},
      {"1", "1000000000000000000", "1",
       "Nothing was imported: the cost \"1000000000000000000\" of item BAD is too large."},
      {"1", "1", "abc", "Nothing was imported: the price \"abc\" of item BAD is not a valid number."},
      {"1", "1", "-2.50", "Nothing was imported: the price \"-2.50\" of item BAD is below zero."},
  };
  CsvFieldPairing pairs;
  pairs.Pair(kItemsCsvCode, 0);
  pairs.Pair(kItemsCsvQuantity, 1);
  pairs.Pair(kItemsCsvCost, 2);
  pairs.Pair(kItemsCsvPrice, 3);
  pairs.Pair(kItemsCsvCategory, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string path = folder + "/bad-" + std::to_string(&c - cases) + ".csv";
    ASSERT_TRUE(KTest::WriteFile(path, std::string("code,qty,cost,price,category\r\nGOOD,1,1,1,Tools\r\nBAD,") +
                                           c.quantity + "," + c.cost + "," + c.price + ",Tools\r\n"));
    RecordingJob job;
    EXPECT_EQ(Import(path, pairs, /*bReplace=*/false, /*startRow=*/2, &job), kLJobFailed);
    EXPECT_EQ(job.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Tables(), before);
  }
}

// A field longer than its record field can hold refuses the file before
// anything is written, and the message quotes the field whole so the person
// can find the line: an item code (at most 259 bytes: a 260-byte one is
// refused), a category and a location name, and a number text (too large
// when it reads as a number, else no number). A code of exactly 259 bytes is
// stored whole, and a long description is cut at 259 bytes as always.
TEST_F(ItemsCsvImportTest, LongFieldsAreStoredWholeOrRefusedQuotedWhole) {
  const std::string longCode(6000, 'C');
  const std::string longName(6000, 'n');
  const std::string longDigits(6000, '9');
  const std::string longLetters(6000, 'x');
  const struct {
    const char* label;
    std::string line;  // code,description,category,location,qty,cost,price
    std::string message;
  } cases[] = {
      {"6,000-byte code", longCode + ",Hammer,Tools,Shop,1,1,1",
       "Nothing was imported: the item code \"" + longCode + "\" on line 3 is too long (at most 259 bytes)."},
      {"260-byte code", std::string(260, 'C') + ",Hammer,Tools,Shop,1,1,1",
       "Nothing was imported: the item code \"" + std::string(260, 'C') +
           "\" on line 3 is too long (at most 259 bytes)."},
      {"category", "BAD,Hammer," + longName + ",Shop,1,1,1", "The category " + longName + " could not be saved."},
      {"location", "BAD,Hammer,Tools," + longName + ",1,1,1", "The location " + longName + " could not be saved."},
      {"quantity", "BAD,Hammer,Tools,Shop," + longDigits + ",1,1",
       "Nothing was imported: the quantity \"" + longDigits + "\" of item BAD is too large."},
      {"cost", "BAD,Hammer,Tools,Shop,1," + longDigits + ",1",
       "Nothing was imported: the cost \"" + longDigits + "\" of item BAD is too large."},
      {"price", "BAD,Hammer,Tools,Shop,1,1," + longLetters,
       "Nothing was imported: the price \"" + longLetters + "\" of item BAD is not a valid number."},
  };
  const std::string header = "code,description,category,location,qty,cost,price\r\nGOOD,Chisel,Tools,Shop,1,1,1\r\n";
  const std::string before = Tables();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder + "/long.csv";
    ASSERT_TRUE(KTest::WriteFile(path, header + c.line + "\r\n"));
    RecordingJob job;
    EXPECT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &job), kLJobFailed);
    EXPECT_EQ(job.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Tables(), before);
  }

  const std::string path = folder + "/whole.csv";
  const std::string code(259, 'C');
  const std::string description(6000, 'd');
  ASSERT_TRUE(KTest::WriteFile(path, header + code + "," + description + ",Tools,Shop,2,1,1\r\n"));
  RecordingJob job;
  ASSERT_EQ(Import(path, AllColumns(), /*bReplace=*/false, /*startRow=*/2, &job), kLJobDone);
  EXPECT_TRUE(job.messages.empty());
  EXPECT_EQ(Field("2", "Name"), code);
  EXPECT_EQ(Field("2", "Description"), std::string(259, 'd'));
  EXPECT_EQ(Field("2", "Quantity"), "2.000000");
}

}  // namespace
