// The main window's new-category and new-location commands: the name typed
// in the dialog becomes a record; a cancelled dialog adds nothing.

#include <string>

#include "inventory/LItemLookup.h"
#include "inventory/LLocations.h"
#include "windows/inventory/CategoryWindows.h"
#include "windows/inventory/LocationWindows.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/reports/tests/ReportWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;

namespace {

// Both commands go through one table-driven loop, first cancelled and then accepted, against the
// fixture's profile; the stored records are looked up by name once the loop is done.
class NewRecordCommandsTest : public KReportWindowsTest::ReportWindowsFixture {};

TEST_F(NewRecordCommandsTest, TypedNamesBecomeRecordsAndCancelAddsNothing) {
  const struct {
    const char* label;
    // The shared signature lets one loop drive both commands; the result is expected to be true
    // only when the dialog was accepted.
    bool (*command)(QWidget*, const LProfile*);
    i32 nameId;
    const char* table;
    const char* picture;
  } cases[] = {
      {"category", NewCategoryFromMainWindow, CategoryDialog::kNameId, "Categories", "new-category"},
      {"location", NewLocationFromMainWindow, LocationDialog::kNameId, "Locations", "new-location"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string before = KTest::SnapshotTables(folder, {c.table});
    // Armed before the command is called, because the command does not return until its dialog has
    // been closed.
    WhenModal([] { ClickModal(i32(kLCmdCancel)); });
    EXPECT_FALSE(c.command(nullptr, profile.get()));
    // Comparing the table's snapshots also catches a changed record, not just an added one.
    EXPECT_EQ(KTest::SnapshotTables(folder, {c.table}), before);

    WhenModal([&] {
      KDialogTest::TypeModal(c.nameId, "Back Store");
      KDialogTest::SaveModal(c.picture);
      ClickModal(i32(kLCmdOK));
    });
    EXPECT_TRUE(c.command(nullptr, profile.get()));
  }
  LRecord category;
  // Both cases type the same name, so each lookup has to find it among its own kind of record.
  EXPECT_TRUE(FindCategoryByName(profile->TablePath(kTableCategories), &category, "Back Store"));
  EXPECT_TRUE(LocationNameExists(profile.get(), "Back Store"));
}

}  // namespace
