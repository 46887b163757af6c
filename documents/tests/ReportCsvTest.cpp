// A report table saved as CSV and read back by Python's csv module.

#include "documents/ReportCsv.h"

#include <string>

#include "documents/ReportData.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "documents/tests/ReportTestSupport.h"
#include "inventory/LMiscRecords.h"

namespace {

const ReportColumn kColumns[] = {
    {"Code", 9, 0, false}, {"Description", 16, 0, true}, {"Value", 9, 1, false}, kReportColumnEnd};

class ReportCsvTest : public KReportTest::ShopFixture {};

// Cells keep their text without trailing blanks; a line break becomes a
// blank and a quote is doubled; rows keep their own number of fields; the
// byte order mark follows the business's option; lines end in CR LF.
TEST_F(ReportCsvTest, SavedTableReadsBackWithPythonsCsvModule) {
  ReportData table(kColumns, profile.get(), 0, 1);
  table.AddRow(kRowItem, 2, 0, 0, {"A-1", "Claw \"16 oz\"\nhammer", "$12.50 "});
  table.AddRow(kRowItem, 0, 0, 0, {"b2", "Bolt, M6", "$0.10 ", "/pictures/b2.png"});
  table.AddRow(kRowTotal, 0, 0, 0, {"Total", "", "$12.60 "});
  const std::string path = folder + "/report.csv";
  const std::string readBack = folder + "/read.txt";
  const char* script = R"py(
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    data = f.read()
rows = list(csv.reader(data.lstrip("\ufeff").splitlines(keepends=True)))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write(("bom " if data.startswith("\ufeff") else "") + repr(rows))
)py";
  const struct {
    const char* label;
    const char* option;
    const char* prefix;
  } cases[] = {{"without byte order mark", "0", ""}, {"with byte order mark", "1", "bom "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LRecord options;
    OpenMiscRecord(profile.get(), kMiscOptions, &options);
    options.SetString("CSVBOMInclued", c.option);
    ASSERT_TRUE(options.Save());
    ASSERT_TRUE(SaveReportCsv(&table, path.c_str()));
    ASSERT_TRUE(KCsvImportTest::RunPython(script, {path, readBack}));
    EXPECT_EQ(KTest::ReadFile(readBack),
              std::string(c.prefix) +
                  "[['Code', 'Description', 'Value'], ['A-1', 'Claw \"16 oz\" hammer', '$12.50'], "
                  "['b2', 'Bolt, M6', '$0.10', '/pictures/b2.png'], ['Total', '', '$12.60']]");
    const std::string bytes = KTest::ReadFile(path);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  }
  EXPECT_FALSE(SaveReportCsv(&table, (folder + "/no/such/folder/report.csv").c_str()));
}

}  // namespace
