#pragma once

#include <string>
#include <vector>

#include "documents/CsvFieldPairing.h"
#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "views/lists/LListViewHandlers.h"

class QWidget;

// What one kind of import pairs: the fields of the program (rows of the
// second list), the title of their column, and the settings name under
// which the pairing is remembered.
struct CsvMatchKind {
  const char* const* fieldNames;
  i32 fieldCount;
  const char* fieldsTitle;  // "Kestrova Items Fields" or "Kestrova Fields"
  const char* settingsName;
};
extern const CsvMatchKind kItemsCsvMatch;
extern const CsvMatchKind kSuppliersCsvMatch;

inline constexpr char kCsvUnreadableTitle[] = "Unable to Read CSV File";
inline constexpr char kCsvUnreadableText[] = "The import file may be empty, or it may be open in another application.";
inline constexpr char kCsvNoMatchTitle[] = "No Match";
inline constexpr char kCsvNoMatchText[] =
    "You haven't match any records. Would you like to continue matching process ?";

// The dialog in which the user pairs the columns of a CSV file (its first
// line, in the left list) with the program's fields (the right list, whose
// second column chooses the column that feeds each field). A column feeds at
// most one field: choosing a column another field has is refused, choosing
// the empty entry unpairs. Paired rows of both lists are drawn green, and
// selecting one selects its partner. The pairing is remembered per kind of
// import and offered again; OK also returns the first data row.
class CsvMatchFieldsDialog : public LDialog, public LListViewDropDownHandler {
 public:
  // Runs the dialog for the file. False when cancelled, or when the file
  // has no readable first line (the user is told). On true, *matched says
  // whether any field was paired (an OK after "No Match" / "Cancel" pairs
  // nothing), *pairs holds the pairing and *startRow the first data row.
  [[nodiscard]] static bool Run(QWidget* owner, const CsvMatchKind& kind, const char* path, CsvFieldPairing* pairs,
                                i32* startRow, bool* matched);

  static constexpr i32 kStartRowId = 103;
  static constexpr i32 kResetId = 105;
  static constexpr i32 kColumnsId = 108;
  static constexpr i32 kFieldsId = 109;

  CsvMatchFieldsDialog(const CsvMatchKind& kind, std::vector<std::string> columns);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnDestroy() override;
  // The drop-down of the fields list: the empty entry and every column.
  void Fill(i32 listId, i32 column, i32 row) override;
  void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) override;

  // A choice of column text (empty: none) for the field of that row.
  void ChooseColumn(i32 fieldRow, const char* text);

  CsvFieldPairing pairs;
  i32 startRow = 1;
  bool bMatched = false;

 private:
  void MarkPair(i32 field, i32 column, bool bMatched);
  void FollowSelection(i32 fromList, i32 toList, bool bFromColumns);
  void Reset();

  const CsvMatchKind& kind_;
  std::vector<std::string> columns_;
  bool bBusy_ = false;
};
