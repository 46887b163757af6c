// File and folder panels on Qt's file dialog: the proposed names, the
// file-type choice, the questions on a mismatched extension and the folders
// handed back.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "DialogTestSupport.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/LFileFilter.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LFileTypeGroups.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

// The zero written after the last pattern ends that item, and the zero the language adds to the
// literal forms the empty item that ends the list.
constexpr char kCsvFilter[] = "CSV files\0*.csv\0Text files (Unicode Text from Excel)\0*.txt\0";
constexpr char kPdfFilter[] = "PDF File\0*.pdf\0";
constexpr char kImageFilter[] = "Image Files\0*.jpeg;*.jpg;*.png;*.gif;*.bmp\0All Files\0*.*\0";

// Gives null when the active modal window is something else, such as the question about an
// extension, so callers check it before use.
QFileDialog* Panel() {
  return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// Looks up Qt's name field by its object name, which exists in Qt's own widget dialog. The
// fallback text makes a missing field show up as a readable mismatch in the comparison.
std::string FileNameShown(QFileDialog* panel) {
  auto* edit = panel->findChild<QLineEdit*>("fileNameEdit");
  return edit ? edit->text().toStdString() : "<no name field>";
}

void ChooseName(QFileDialog* panel, const std::string& name) {
  auto* edit = panel->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(name));
  // QFileDialog makes accept protected, so the call goes through QDialog, where it is public;
  // being virtual, it still runs the file dialog's own checks.
  static_cast<QDialog*>(panel)->accept();
}

// The labels of the message box that is up.
std::string QuestionButtons() {
  std::string labels;
  LWindow* box = LWindowFromView(KDialogTest::ModalContent());
  // Ids 1 to 3 are read in order, giving for example "Repeat Selection|Cancel|Use .TXT|". Without
  // a box the loop does not start and the result is empty.
  for (i32 id = 1; box && id <= 3; ++id) {
    char label[kLTextSize];
    box->GetButtonText(id, label);
    labels += std::string(label) + "|";
  }
  return labels;
}

// Gives the tests a temporary folder of their own to start panels in, so the paths they compare do
// not depend on the user's files. The base class is set up first.
class FilePanelTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder = KTest::MakeTempDir("panels");
  }
  std::string folder;
};

TEST(FileTypeGroups, FilterStringsParseIntoGroupsTypesAndTheDefault) {
  KWindowTest::EnsureApp();  // names are measured in the system font
  LFileTypeGroups groups;
  i32 group = 0;
  // The extension matches despite its leading dot and capitals: ".TXT" finds txt in the second
  // group, and group goes from 0 to 2 because groups count from one and 0 means none chosen.
  LMeasureFileTypeGroups(&groups, ".TXT", &group, kCsvFilter);
  EXPECT_EQ(groups.groupNames, (std::vector<std::string>{"CSV files", "Text files (Unicode Text from Excel)"}));
  EXPECT_EQ(groups.fileTypes, (std::vector<std::string>{"csv", "txt"}));
  EXPECT_EQ(groups.typeIndices, (std::vector<i32>{0, 1}));
  EXPECT_EQ(group, 2);
  EXPECT_GT(groups.fMaxNameWidth, 0);

  // The same groups object is used again, so the five image types must replace the two earlier
  // ones instead of being added to them.
  LMeasureFileTypeGroups(&groups, "png", &group, kImageFilter);  // the caller's group (2) is kept
  EXPECT_EQ(group, 2);
  EXPECT_EQ(groups.fileTypes.size(), 5u);
  // A type index is where the group's types start in fileTypes, and -1 marks a group that accepts
  // everything, for which GroupTypes returns an empty list.
  EXPECT_EQ(groups.typeIndices, (std::vector<i32>{0, -1}));
  EXPECT_EQ(groups.GroupTypes(0).size(), 5u);
  EXPECT_TRUE(groups.GroupTypes(1).empty());  // all files

  // An empty filter must clear the names and the width left from the image filter, and a group of
  // 0 stays 0 because there is nothing to choose.
  group = 0;
  LMeasureFileTypeGroups(&groups, "pdf", &group, "");
  EXPECT_TRUE(groups.groupNames.empty());
  EXPECT_EQ(groups.fMaxNameWidth, 0);
  EXPECT_EQ(group, 0);
}

// A filter is made only of pairs of zero-ended items up to an empty one
// (its form is checked as it is compiled); the parser reads no further.
TEST(FileFilter, OnlyPairsOfZeroEndedItemsUpToAnEmptyOneAreAFilter) {
  using std::string_view_literals::operator""sv;
  struct Case {
    std::string_view text;
    bool bFilter;
  };
  // The sv suffix keeps embedded zeros and does not count the literal's own final zero, so the
  // closing empty item must be written out. "PDF File\0*.pdf\0" fails for lack of it, and "PDF
  // File\0\0" fails because a name has no pattern after it. A lone zero is a valid filter with no
  // pairs.
  const Case cases[] = {
      {"PDF File\0*.pdf\0\0"sv, true},
      {"Image Files\0*.jpg\0\0\0"sv, true},
      {"\0"sv, true},
      {"Image File|*.jpg;*.jpeg;*.bmp;*.gif\0"sv, false},
      {"PDF File\0*.pdf\0"sv, false},
      {"PDF File\0\0"sv, false},
      {"PDF File\0*.pdf"sv, false},
      {""sv, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(LFileFilter::IsWellFormed(c.text), c.bFilter);
  }
  // Built from a plain literal, the filter does count the final zero: one written zero plus the
  // added one make the two that Text shows.
  static_assert(LFileFilter("PDF File\0*.pdf\0").Text() == "PDF File\0*.pdf\0\0"sv);
  EXPECT_TRUE(LFileFilter().Text().empty());
}

// The proposed name drops the folder and the old extension of the path: "/somewhere/report.txt"
// with ".csv" becomes "report.csv" in the start folder, not in /somewhere. An empty path yields
// "Untitled". Accepting the panel untouched must then return exactly the name it proposed.
TEST_F(FilePanelTest, SavePanelProposesTheNameWithTheExtension) {
  struct Case {
    const char* path;
    const char* extension;
    LFileFilter filter;
    const char* proposed;
  };
  const Case cases[] = {
      {"report", "pdf", kPdfFilter, "report.pdf"},
      {"/somewhere/report.txt", ".csv", nullptr, "report.csv"},
      {"", "pdf", kPdfFilter, "Untitled.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    char path[kLTextSize];
    // The path buffer carries the proposal in and the chosen file out, so it is a full-size array
    // filled anew for each case.
    std::strcpy(path, c.path);
    char start[kLTextSize];
    std::strcpy(start, folder.c_str());
    std::string proposed, shownFolder, typeLabel;
    WhenModal([&] {
      QFileDialog* panel = Panel();
      ASSERT_NE(panel, nullptr);
      proposed = FileNameShown(panel);
      shownFolder = panel->directory().absolutePath().toStdString();
      typeLabel = panel->labelText(QFileDialog::FileType).toStdString();
      if (!c.filter.Text().empty()) KWindowTest::SaveScreen(panel, "save-panel");
      static_cast<QDialog*>(panel)->accept();
    });
    ASSERT_TRUE(LSaveFileDialog(nullptr, path, "Save As PDF", start, c.filter, c.extension));
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(std::string(path), folder + "/" + c.proposed);
    EXPECT_EQ(std::string(start), folder);
    if (!c.filter.Text().empty()) {
      EXPECT_EQ(typeLabel, kLSavePanelTypeLabel);
    }
  }
}

// A file's size, kind and date show whole in the panel's detail columns,
// inside the panel, and the places at its left show their names whole, in the
// save and the open panel alike, once the folder has been read.
TEST_F(FilePanelTest, DetailColumnsShowASizeKindAndDateWhole) {
  ASSERT_TRUE(KTest::WriteFile(folder + "/order-10002.pdf", std::string(12500, 'x')));
  // The places list the home folder by its name: a business owner's is
  // longer than the test's own.
  const std::string home = KTest::MakeTempDir("home") + "/harbour-tools-owner";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home)));
  // The value is copied into a string because the pointer from getenv may stop being valid once
  // setenv changes the variable.
  const std::string testHome = std::getenv("HOME");
  setenv("HOME", home.c_str(), 1);
  for (const bool bSave : {true, false}) {
    SCOPED_TRACE(bSave ? "save" : "open");
    std::vector<std::string> cut;
    // Both flags start at the failing value, so a callback that does not run, or returns early,
    // fails the test instead of passing with an empty list of cut columns.
    bool bListed = false;
    bool placesShort = true;
    WhenModal([&] {
      QFileDialog* panel = Panel();
      ASSERT_NE(panel, nullptr);
      auto* view = panel->findChild<QTreeView*>("treeView");
      ASSERT_NE(view, nullptr);
      panel->setViewMode(QFileDialog::Detail);
      // The folder is read on another thread; its row comes when it is done.
      bListed = KWindowTest::WaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; });
      // The condition cannot become true, so this waits out its whole time limit and lets the
      // columns settle before they are measured.
      KWindowTest::WaitFor([] { return false; }, 200);
      KWindowTest::SaveScreen(panel, bSave ? "save-panel-details" : "open-panel-details");
      const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
      // A cell's text has the style's focus margin and a pixel on each side.
      const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      // Columns 1 to 3 hold the size, kind and date; column 0, the file name, is left out of the
      // check.
      for (int column = 1; column <= 3; ++column) {
        const QString text = view->model()->index(row.row(), column, row.parent()).data().toString();
        const int wanted = view->fontMetrics().horizontalAdvance(text) + margins;
        const int right = view->header()->sectionViewportPosition(column) + view->columnWidth(column);
        // A column fails if it is narrower than its text plus margins, or if it ends outside the
        // view. One that starts at 300 and is 90 wide ends at 390, which is too far for a viewport
        // of 380.
        if (view->columnWidth(column) < wanted || right > view->viewport()->width()) {
          cut.push_back(text.toStdString() + " in " + std::to_string(view->columnWidth(column)) + " px, ending at " +
                        std::to_string(right) + " of " + std::to_string(view->viewport()->width()));
        }
      }
      // The places at the left show their names whole, with no scroll bar.
      auto* places = panel->findChild<QAbstractItemView*>("sidebar");
      ASSERT_NE(places, nullptr);
      // Compares the width the longest entry asks for with the width on view, which is why the
      // home folder was given a long name.
      placesShort = places->viewport()->width() < places->sizeHintForColumn(0);
      static_cast<QDialog*>(panel)->reject();
    });
    char path[kLTextSize] = "";
    char start[kLTextSize];
    std::strcpy(start, folder.c_str());
    if (bSave) {
      EXPECT_FALSE(LSaveFileDialog(nullptr, path, "Save As PDF", start, kPdfFilter, "pdf"));
    } else {
      EXPECT_FALSE(LChooseFileToOpen(nullptr, path, "Open", start, kPdfFilter, "pdf"));
    }
    EXPECT_TRUE(bListed);
    EXPECT_TRUE(cut.empty()) << (cut.empty() ? "" : cut.front());
    EXPECT_FALSE(placesShort);
  }
  // HOME belongs to the whole process, so it is put back for later tests. The checks in the loop
  // body outside the callback are EXPECTs, because an ASSERT there would return before this line.
  setenv("HOME", testHome.c_str(), 1);
}

TEST_F(FilePanelTest, MismatchedExtensionsAreQuestioned) {
  struct Case {
    const char* label;
    const char* typed;
    const char* buttons;  // of the question, "" when none comes
    i32 answer;
    bool bResult;
    const char* chosen;
  };
  // The answer is the id of the button to click, and 0 means no question may come. Capitals alone
  // are no mismatch, so "data.CSV" passes for csv, while "data.TXT" and plain "data" are
  // questioned with different wording on button 3.
  const Case cases[] = {
      {"same extension in capitals", "data.CSV", "", 0, true, "data.CSV"},
      {"other extension, used", "data.TXT", "Repeat Selection|Cancel|Use .TXT|", 3, true, "data.TXT"},
      {"other extension, cancelled", "data.TXT", "Repeat Selection|Cancel|Use .TXT|", 2, false, nullptr},
      {"no extension, proceeding", "data", "Repeat Selection|Cancel|Proceed Without An Extension|", 3, true, "data"},
      {"no extension, cancelled", "data", "Repeat Selection|Cancel|Proceed Without An Extension|", 2, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char path[kLTextSize];
    std::strcpy(path, (folder + "/stock").c_str());
    std::string buttons;
    WhenModal([&] {
      QFileDialog* panel = Panel();
      ASSERT_NE(panel, nullptr);
      ChooseName(panel, c.typed);
      if (c.answer == 0) return;
      // ChooseName has accepted the panel, so the next modal window is the question. This second
      // wait is registered from within the first because two waits registered together would both
      // fire on the panel.
      WhenModal([&] {
        buttons = QuestionButtons();
        if (c.answer == 3) KDialogTest::SaveModal("save-panel-extension-question");
        ClickModal(c.answer);
      });
    });
    EXPECT_EQ(LSaveFileDialogForPath(nullptr, path, "Export to CSV", "csv"), c.bResult);
    EXPECT_EQ(buttons, c.buttons);
    // A cancelled question must leave the caller's path as it was, here the folder plus "/stock".
    EXPECT_EQ(std::string(path), c.chosen ? folder + "/" + c.chosen : folder + "/stock");
  }
}

TEST_F(FilePanelTest, RepeatSelectionShowsThePanelAsItWasTheFirstTime) {
  char path[kLTextSize];
  std::strcpy(path, "counts");
  char start[kLTextSize];
  std::strcpy(start, folder.c_str());
  std::string secondProposal, secondFolder;
  // The waits are nested in the order the windows come: panel, question, panel again. The second
  // panel must propose "counts.csv" from the original arguments, not the rejected "counts.txt",
  // and must open in the same folder.
  WhenModal([&] {
    ChooseName(Panel(), "counts.txt");
    WhenModal([&] {
      ClickModal(1);  // Repeat Selection
      WhenModal([&] {
        QFileDialog* panel = Panel();
        ASSERT_NE(panel, nullptr);
        secondProposal = FileNameShown(panel);
        secondFolder = panel->directory().absolutePath().toStdString();
        ChooseName(panel, "counts.csv");
      });
    });
  });
  ASSERT_TRUE(LSaveFileDialog(nullptr, path, "Save to CSV", start, nullptr, "csv"));
  EXPECT_EQ(secondProposal, "counts.csv");
  EXPECT_EQ(secondFolder, folder);
  EXPECT_EQ(std::string(path), folder + "/counts.csv");
}

// The extension "txt" selects the second filter group although the CSV group comes first. Qt shows
// a group as its name followed by the patterns in brackets.
TEST_F(FilePanelTest, OpenPanelOffersTheFilterGroupsAndHandsBackTheFolder) {
  ASSERT_TRUE(KTest::WriteFile(folder + "/items.txt", "code,description\n"));
  char path[kLTextSize] = "";
  char start[kLTextSize];
  std::strcpy(start, folder.c_str());
  std::string label, selectedFilter;
  QStringList filters;
  WhenModal([&] {
    QFileDialog* panel = Panel();
    ASSERT_NE(panel, nullptr);
    label = panel->labelText(QFileDialog::FileType).toStdString();
    filters = panel->nameFilters();
    selectedFilter = panel->selectedNameFilter().toStdString();
    KWindowTest::SaveScreen(panel, "open-panel");
    ChooseName(panel, "items.txt");
  });
  ASSERT_TRUE(LChooseFileToOpen(nullptr, path, "Import Items", start, kCsvFilter, "txt"));
  EXPECT_EQ(label, kLOpenPanelTypeLabel);
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0].toStdString(), "CSV files (*.csv)");
  EXPECT_EQ(selectedFilter, "Text files (Unicode Text from Excel) (*.txt)");
  EXPECT_EQ(std::string(path), folder + "/items.txt");
  EXPECT_EQ(std::string(start), folder);

  // Cancel changes neither.
  char before[kLTextSize];
  std::strcpy(before, path);
  // The start folder is set to one that does not exist, so any folder written back on cancel would
  // differ from it and be noticed.
  std::strcpy(start, "/nonexistent/folder");
  WhenModal([] { Panel()->reject(); });
  EXPECT_FALSE(LChooseFileToOpen(nullptr, path, "Import Items", start, kCsvFilter, "csv"));
  EXPECT_STREQ(path, before);
  EXPECT_STREQ(start, "/nonexistent/folder");
}

// Covers both ways the start folder is found: an existing path is opened and handed back when
// accepted, and a missing one makes the panel open in Documents. Cancelling there must leave the
// missing path in the buffer instead of the fallback.
TEST_F(FilePanelTest, FolderPanelStartsInTheGivenFolderOrDocuments) {
  char path[kLTextSize];
  std::strcpy(path, folder.c_str());
  std::string startFolder, button;
  WhenModal([&] {
    QFileDialog* panel = Panel();
    ASSERT_NE(panel, nullptr);
    startFolder = panel->directory().absolutePath().toStdString();
    button = panel->labelText(QFileDialog::Accept).toStdString();
    KWindowTest::SaveScreen(panel, "folder-panel");
    static_cast<QDialog*>(panel)->accept();
  });
  ASSERT_TRUE(LChooseFolderCanCreate(nullptr, path, "Choose Backup Folder"));
  EXPECT_EQ(startFolder, folder);
  EXPECT_EQ(button, "Choose");
  EXPECT_EQ(std::string(path), folder);

  char documents[kLTextSize];
  LGetStandardFolder(documents, kLDocumentDirectory, "Documents");
  // The Documents folder is created first, since a test's home may lack it and the panel could not
  // then open there.
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(documents)));
  std::strcpy(path, "/nonexistent/backup");
  WhenModal([&] {
    startFolder = Panel()->directory().absolutePath().toStdString();
    Panel()->reject();
  });
  EXPECT_FALSE(LChooseFolder(nullptr, path, "Choose Backup Folder", nullptr));
  EXPECT_STREQ(path, "/nonexistent/backup");
  // Both sides go through absolutePath, so a difference in how the folder is written does not
  // count as a mismatch.
  EXPECT_EQ(startFolder, QDir(QString::fromUtf8(documents)).absolutePath().toStdString());
}

}  // namespace
