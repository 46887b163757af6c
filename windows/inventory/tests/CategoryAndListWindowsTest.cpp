// The categories window with its dialog, and the simple lists window, driven
// as a person uses them: a category with sub-categories, a sub-category
// renamed in the items, a used category that is not deleted, choosing one,
// and the name lists with their duplicate refusals.
#include <gmock/gmock.h>
#include <QHeaderView>
#include <QTest>

#include <string>

#include "inventory/LSimpleLists.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/inventory/CategoryWindows.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/SimpleListWindow.h"
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KItemWindowsTest::ListRows;
using KItemWindowsTest::Modal;
using KItemWindowsTest::SelectRows;

namespace {

// Answers the one-line prompt that comes up over `over` with the text.
void AnswerPrompt(QWidget* over, const char* text) {
  // This only arranges the answer, so it has to be called before the click that opens the prompt.
  // The pointer is captured, not the characters, so the text must live until the prompt has been
  // answered.
  WhenModal(
      [text] {
        TypeModal(LTextPromptDialog::kTextId, text);
        ClickModal(i32(kLCmdOK));
      },
      over);
}

// Escape ends the modal run, which lets the call that opened the list return to the test.
void CloseList(i32 listId) {
  QTest::keyClick(LWindowLists::GetListView(Modal(), listId), Qt::Key_Escape);
}

// Each test starts with the category Tools, which has two sub-categories and is used by an item,
// and the category Garden, which has no sub-categories and is used by none. The members hold the
// record keys that the tests use to read the files back.
class CategoryAndListWindowsTest : public KItemWindowsTest::ItemWindowsFixture {
 protected:
  void SetUp() override {
    ItemWindowsFixture::SetUp();
    tools = AddRecord(kTableCategories, {{"Name", "Tools"}, {"Subcategory", "Hand,Power"}});
    garden = AddRecord(kTableCategories, {{"Name", "Garden"}});
    // The item refers to its category by record key but to the sub-category by name, which is why
    // renaming a sub-category has to reach the items.
    hammer = AddItem({{"Name", "HAM"}, {"Category", tools.c_str()}, {"SubCategory", "Hand"}});
  }
  std::string tools, garden, hammer;
};

// The steps are nested the way the windows are: the outer block runs once the list is up, and the
// inner one once the dialog is up over it. Both are arranged ahead, because the calls that open
// the windows do not return until those windows close.
TEST_F(CategoryAndListWindowsTest, ANewCategoryWithSubcategoriesIsSavedOnSave) {
  std::vector<std::string> rows;
  WhenModal([&] {
    QWidget* list = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          QWidget* dialog = KDialogTest::ModalWindow();
          TypeModal(CategoryDialog::kNameId, "Paint");
          // The spaces around the name check trimming, as the row and the record below expect
          // plain "Gloss".
          AnswerPrompt(dialog, " Gloss ");
          ClickModal(CategoryDialog::kAddId);
          AnswerPrompt(dialog, "Matt");
          ClickModal(CategoryDialog::kAddId);
          KDialogTest::SaveModal("category-dialog");
          // The sub-categories' one column reaches the list's edge.
          LWindow* window = KItemWindowsTest::Modal();
          LCocoaListViewImpl* view = LWindowLists::GetListView(window, CategoryDialog::kListId);
          ASSERT_NE(view, nullptr);
          EXPECT_EQ(view->horizontalHeader()->length(), view->viewport()->width());
          EXPECT_THAT(KListTest::CutListTexts(window, CategoryDialog::kListId), ::testing::IsEmpty());
          ClickModal(i32(kLCmdOK));
        },
        list);
    KItemWindowsTest::ClickTool(CategoryListWindow::kCmdAdd);
    // The rows are read while the window is still open and compared after it has closed.
    rows = ListRows(CategoryListWindow::kListId, {0, 1});
    KDialogTest::SaveModal("categories-list");
    CloseList(CategoryListWindow::kListId);
  });
  char chosen[kLTextSize] = {};
  (void)RunCategoryListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen);
  EXPECT_EQ(rows, (std::vector<std::string>{"Garden|", "Paint|Gloss,Matt", "Tools|Hand,Power"}));
  // Tools and Garden come first, so the new category gets key 3. The sub-categories are one
  // comma-separated value, with the comma escaped as %2C in the record.
  EXPECT_EQ(Record(kTableCategories, "3"), "Name=Paint&Subcategory=Gloss%2CMatt");
}

TEST_F(CategoryAndListWindowsTest, ARenamedSubcategoryIsCarriedIntoTheItems) {
  char name[kLTextSize] = "Tools";
  WhenModal([&] {
    QWidget* dialog = KDialogTest::ModalWindow();
    // The edit button works on the selected sub-category, so the selection comes before the click.
    SelectRows(CategoryDialog::kListId, {"Hand"});
    AnswerPrompt(dialog, "Manual");
    ClickModal(CategoryDialog::kEditId);
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(RunCategoryDialog(nullptr, profile.get(), name));
  EXPECT_EQ(Record(kTableCategories, tools), "Name=Tools&Subcategory=Manual%2CPower");
  // The category key in the item stays the same, and only the sub-category name changes from Hand
  // to Manual.
  EXPECT_EQ(ItemFile(hammer), "Name=HAM&Category=" + tools + "&SubCategory=Manual");
}

TEST_F(CategoryAndListWindowsTest, ACategoryItemsUseIsNotDeletedAndTheOtherIs) {
  std::vector<std::string> shown, rows;
  WhenModal([&] {
    SelectRows(CategoryListWindow::kListId, {"Tools", "Garden"});
    // The first answer confirms the question and the second dismisses the refusal. They are
    // arranged before the click, because the messages come up while the delete command is running.
    KItemWindowsTest::AnswerMessages({1, 1}, &shown);
    KItemWindowsTest::ClickTool(CategoryListWindow::kCmdDelete);
    rows = ListRows(CategoryListWindow::kListId, {0});
    CloseList(CategoryListWindow::kListId);
  });
  // This runs before the window opens, since the block above is only arranged so far. It therefore
  // holds the record as it was before the delete.
  const std::string toolsFile = Record(kTableCategories, tools);
  char chosen[kLTextSize] = {};
  (void)RunCategoryListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Delete Categories: Are you sure you want to delete the selected category(s)?",
                       "Delete Categories: You can not delete category Tools because it may be referenced by items"}));
  // Refusing Tools does not save Garden: the unused category is gone although both were selected
  // together.
  EXPECT_EQ(rows, (std::vector<std::string>{"Tools"}));
  EXPECT_EQ(Record(kTableCategories, tools), toolsFile);
  EXPECT_EQ(Record(kTableCategories, garden), "");
}

TEST_F(CategoryAndListWindowsTest, ChoosingACategoryByDoubleClick) {
  WhenModal([&] {
    SelectRows(CategoryListWindow::kListId, {"Garden"});
    KDialogTest::SaveModal("categories-choosing");
    // The double click is sent as the command it stands for. In choosing mode that command also
    // closes the window, so no Escape follows.
    Modal()->SendCommand(CategoryListWindow::kCmdOpen);
  });
  char chosen[kLTextSize] = {};
  ASSERT_TRUE(RunCategoryListWindow(nullptr, profile.get(), /*bChoose=*/true, chosen));
  EXPECT_STREQ(chosen, "Garden");
}

// One run of the ship-by list goes through adding, a change of case, a duplicate and the final
// choice, so each step builds on the entries left by the one before.
TEST_F(CategoryAndListWindowsTest, NameListsAddEditRefuseDuplicatesAndChoose) {
  std::vector<std::string> shown, rows;
  WhenModal([&] {
    QWidget* list = KDialogTest::ModalWindow();
    AnswerPrompt(list, "  Courier  ");
    KItemWindowsTest::ClickTool(SimpleListWindow::kCmdAdd);
    AnswerPrompt(list, "courier");  // a ship-by entry may change its letters only
    SelectRows(SimpleListWindow::kListId, {"Courier"});
    KItemWindowsTest::ClickTool(SimpleListWindow::kCmdEdit);
    AnswerPrompt(list, "Post");
    KItemWindowsTest::ClickTool(SimpleListWindow::kCmdAdd);
    // The prompt is answered first and the refusal appears afterwards, so both answers have to be
    // ready before Add is clicked. The leading space in " Post" shows that the duplicate check
    // works on the trimmed name.
    KItemWindowsTest::AnswerMessages({1}, &shown);
    AnswerPrompt(list, " Post");
    KItemWindowsTest::ClickTool(SimpleListWindow::kCmdAdd);
    // The rows have to be read before Select, which closes the window.
    rows = ListRows(SimpleListWindow::kListId, {0});
    KDialogTest::SaveModal("simple-list-ship-by");
    SelectRows(SimpleListWindow::kListId, {"courier"});
    KItemWindowsTest::ClickTool(SimpleListWindow::kCmdSelect);
  });
  char chosen[kLTextSize] = {};
  ASSERT_TRUE(RunSimpleListWindow(nullptr, profile.get(), kShipByList, /*bChoose=*/true, chosen));
  EXPECT_STREQ(chosen, "courier");
  // Sorting makes the check independent of the list's own order. It goes by character code, so the
  // capital P of "Post" comes before the small c of "courier".
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Post", "courier"}));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Ship By Not Added: Post exists in the list. Please enter another name."}));
}

// A long category name in the categories window of its own size: the name
// shows whole, the empty sub-category column beside it giving the room.
TEST_F(CategoryAndListWindowsTest, ALongCategoryNameShowsWholeBesideAnEmptySubcategoryColumn) {
  (void)AddRecord(kTableCategories, {{"Name", "Beverages and Groceries"}});
  (void)AddRecord(kTableCategories, {{"Name", "Cleaning and Household Supplies"}, {"Subcategory", "Floors"}});
  std::vector<std::string> notWhole, cut;
  WhenModal([&] {
    // Both checks measure the view, so they run while the window is shown. One looks for the given
    // texts, the other for cut texts anywhere in the list.
    notWhole = KListTest::TextsNotWhole(
        Modal(), CategoryListWindow::kListId,
        {"Beverages and Groceries", "Cleaning and Household Supplies", "Garden", "Tools", "Hand,Power", "Floors"});
    cut = KListTest::CutListTexts(Modal(), CategoryListWindow::kListId);
    KDialogTest::SaveModal("categories-long-names");
    CloseList(CategoryListWindow::kListId);
  });
  char chosen[kLTextSize] = {};
  (void)RunCategoryListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen);
  EXPECT_THAT(notWhole, ::testing::IsEmpty());
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

}  // namespace
