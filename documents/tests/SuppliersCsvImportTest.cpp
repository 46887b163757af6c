// Suppliers imported from CSV files: names matched ignoring case, only the
// paired fields written, quoted addresses kept whole, and a file with a
// nameless line refused without storing anything.

#include "documents/SuppliersCsvImport.h"

#include <string>

#include "documents/tests/CsvImportTestSupport.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KCsvImportTest::RecordingJob;

class SuppliersCsvImportTest : public KStockTest::StockFixture {
 protected:
  std::string AddSupplier(std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord supplier;
    supplier.BindNew(profile->TablePath(kTableSuppliers));
    for (const auto& [name, value] : fields) supplier.SetString(name, value);
    EXPECT_TRUE(supplier.Save());
    return supplier.Key();
  }
  std::string SupplierFile(const std::string& key) { return KTest::ReadFile(folder + "/Suppliers/" + key + ".dat"); }
  i32 Import(const std::string& bytes, const CsvFieldPairing& pairs, i32 startRow = 2, RecordingJob* job = nullptr) {
    const std::string path = folder + "/suppliers.csv";
    EXPECT_TRUE(KTest::WriteFile(path, bytes));
    RecordingJob own;
    SuppliersCsvImportParams params;
    params.profile = profile.get();
    LStrCopyN(params.path, path.c_str(), sizeof params.path);
    params.startRow = startRow;
    params.pairs = pairs;
    return SaveImportedSuppliers(job ? job : &own, &params);
  }
};

// The file written by Python's csv module: a name in other letter case
// updates that supplier (taking the file's case) and only its paired fields;
// a new name adds a supplier; a quoted address with commas and a line break
// stays whole, without its outer blanks.
TEST_F(SuppliersCsvImportTest, PythonFileUpdatesPairedFieldsOnly) {
  const std::string acme =
      AddSupplier({{"Name", "Acme"}, {"Address", "1 Old Road"}, {"Phone", "111"}, {"Email", "sales@acme.example"}});
  const std::string path = folder + "/python.csv";
  ASSERT_TRUE(KCsvImportTest::RunPython(R"py(
import csv, sys
rows = [["Supplier", "Phone", "Address", "Fax"],
        ["ACME", " 555-0100 ", "  Unit 4, Dock Road\nHarbourside  ", "ignored"],
        ["Bolts, Ltd", "555-0199", 'The "Yard"', ""]]
with open(sys.argv[1], "w", newline="", encoding="utf-8-sig") as f:
    csv.writer(f).writerows(rows)
)py",
                                        {path}));
  CsvFieldPairing pairs;
  pairs.Pair(kSuppliersCsvName, 0);
  pairs.Pair(kSuppliersCsvPhone, 1);
  pairs.Pair(kSuppliersCsvAddress, 2);
  RecordingJob job;
  ASSERT_EQ(Import(KTest::ReadFile(path), pairs, 2, &job), kLJobDone);
  EXPECT_EQ(job.status0, std::vector<std::string>{"Saving supplier records..."});
  EXPECT_EQ(SupplierFile(acme),
            "Name=ACME&Address=Unit%204%2C%20Dock%20Road%0AHarbourside&Phone=555-0100&Email=sales%40acme.example");
  EXPECT_EQ(SupplierFile("2"), "Name=Bolts%2C%20Ltd&Address=The%20%22Yard%22&Phone=555-0199");
  EXPECT_EQ(SupplierFile("3"), "");
}

// Lines the import cannot take: a nameless data line anywhere refuses the
// whole file and stores nothing, also not the lines before it; a file that
// cannot be read, or holds only its header, stores nothing and is done.
TEST_F(SuppliersCsvImportTest, NamelessLineRefusesTheWholeFile) {
  AddSupplier({{"Name", "Acme"}, {"Phone", "111"}});
  const std::string before = KTest::SnapshotTables(folder, {"Suppliers"});
  CsvFieldPairing pairs;
  pairs.Pair(kSuppliersCsvName, 0);
  pairs.Pair(kSuppliersCsvPhone, 1);
  const struct {
    const char* label;
    const char* bytes;
    i32 result;
  } cases[] = {
      {"nameless line in the middle", "Name,Phone\r\nAcme,222\r\n  ,333\r\nNew,444\r\n", kLJobFailed},
      {"nameless last line", "Name,Phone\r\nNew,444\r\n\"\",555\r\n", kLJobFailed},
      {"header only", "Name,Phone\r\n", kLJobDone},
      {"empty file", "", kLJobDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Import(c.bytes, pairs), c.result);
    EXPECT_EQ(KTest::SnapshotTables(folder, {"Suppliers"}), before);
  }
}

// Stopping keeps the suppliers stored before the stop.
TEST_F(SuppliersCsvImportTest, StopKeepsTheLinesBefore) {
  CsvFieldPairing pairs;
  pairs.Pair(kSuppliersCsvName, 0);
  RecordingJob job(/*stopAfter=*/1);
  EXPECT_EQ(Import("A\nB\nC\n", pairs, /*startRow=*/1, &job), kLJobCancelled);
  EXPECT_EQ(KTest::ListFolder(folder + "/Suppliers"), std::vector<std::string>{"1.dat"});
}

// A line that changes only the letter case of a supplier's name renames the
// supplier, and its items and receive history lines follow, as every other
// rename does; an item of another supplier keeps its name.
TEST_F(SuppliersCsvImportTest, CaseOnlyRenameIsCarriedIntoItemsAndHistory) {
  const std::string acme = AddSupplier({{"Name", "Acme"}});
  const std::string hammer = AddItem({{"Name", "HAM"}, {"Supplier", "Acme"}});
  const std::string nail = AddItem({{"Name", "NAIL"}, {"Supplier", "Acme Tools"}});
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Acme", "2026-03-01", "", 100,
                                       "", 2, 1));
  CsvFieldPairing pairs;
  pairs.Pair(kSuppliersCsvName, 0);
  ASSERT_EQ(Import("Supplier\r\nACME\r\n", pairs), kLJobDone);
  EXPECT_EQ(SupplierFile(acme), "Name=ACME");
  EXPECT_EQ(Field(hammer, "Supplier"), "ACME");
  EXPECT_EQ(Field(nail, "Supplier"), "Acme Tools");
  EXPECT_NE(KTest::ReadFile(folder + "/ReceiveHistory/2026-03-01.csv").find("\"ACME\""), std::string::npos)
      << KTest::ReadFile(folder + "/ReceiveHistory/2026-03-01.csv");
}

}  // namespace
