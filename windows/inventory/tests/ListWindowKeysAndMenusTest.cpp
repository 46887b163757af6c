// The keys and context menus of the items, locations, categories and simple
// lists windows, as a person uses them: Ctrl+N, Ctrl+E and Delete open the
// window's add, edit and delete (cancelled here, so no file changes), and
// the context menu offers each window's entries with their shortcuts,
// enabled by the selection, and sends the chosen one.
#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "gui/frame/LListFrameWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "inventory/LSimpleLists.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "windows/inventory/CategoryWindows.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/ItemListWindow.h"
#include "windows/inventory/LocationWindows.h"
#include "windows/inventory/SimpleListWindow.h"
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

using KDialogTest::WhenModal;
using KItemWindowsTest::Modal;
using KItemWindowsTest::SelectRows;

namespace {

// Tells RunWindow which entry function to call.
enum class Kind { kItems, kLocations, kCategories, kSalespersons };

// Ties a window to its list control and to a row that SetUp creates, so a case can select
// something without knowing the window's type.
struct WindowOf {
  Kind kind;
  i32 listId;
  const char* selectable;  // a row's column 0 text
};

// The texts in these four must stay equal to the names SetUp adds, or SelectRows fails.
const WindowOf kItems{Kind::kItems, ItemListWindow::kListId, "HAM"};
const WindowOf kLocations{Kind::kLocations, LocationListWindow::kListId, "Van"};
const WindowOf kCategories{Kind::kCategories, CategoryListWindow::kListId, "Tools"};
const WindowOf kSalespersons{Kind::kSalespersons, SimpleListWindow::kListId, "Ann"};

class ListWindowKeysAndMenusTest : public KItemWindowsTest::ItemWindowsFixture {
 protected:
  // The base SetUp comes first because the records below are added to the profile it provides. One
  // selectable row is made for each of the four windows.
  void SetUp() override {
    ItemWindowsFixture::SetUp();
    AddLocation("Van");
    AddRecord(kTableCategories, {{"Name", "Tools"}, {"Subcategory", "Hand"}});
    AddItem({{"Name", "HAM"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
    char heading[kLTextSize], message[kLTextSize];
    ASSERT_EQ(AddSimpleListEntry(profile.get(), kSalesPersonList, "Ann", heading, message),
              LSimpleListChange::kChanged);
  }

  // Runs the window of kind (managing unless bChoose) with fn acting in it.
  void RunWindow(const WindowOf& window, bool bChoose, std::function<void(LListFrameWindow*)> fn) {
    // Queued before the window is run, since the calls below return only once it has closed. fn is
    // copied into the callback; what it captured by reference stays alive because the test is held
    // in this call meanwhile.
    WhenModal([fn] {
      auto* frame = dynamic_cast<LListFrameWindow*>(Modal());
      ASSERT_NE(frame, nullptr);
      fn(frame);
      // Escape ends the run and lets the call below return. It is sent only to a window that still
      // exists, as fn may have closed it.
      if (frame->IsCreated()) KListFrameTest::PressKey(frame, Qt::Key_Escape);
    });
    char chosen[kLTextSize] = {};
    // Only the items window has a separate function for each mode; the others take bChoose. The
    // chosen text is dropped here, so a test that needs it must run the window itself.
    switch (window.kind) {
      case Kind::kItems:
        if (bChoose) {
          (void)ChooseItem(nullptr, profile.get(), chosen);
        } else {
          RunItemListWindow(nullptr, profile.get());
        }
        break;
      case Kind::kLocations:
        (void)RunLocationListWindow(nullptr, profile.get(), bChoose, chosen);
        break;
      case Kind::kCategories:
        (void)RunCategoryListWindow(nullptr, profile.get(), bChoose, chosen);
        break;
      case Kind::kSalespersons:
        (void)RunSimpleListWindow(nullptr, profile.get(), kSalesPersonList, bChoose, chosen);
        break;
    }
  }
};

// What comes up over the list window next: a dialog's title, or a message
// box's "heading: text"; it is cancelled. "" when nothing came within a
// second.
std::string NextWindowCancelled(LListFrameWindow* frame, const std::function<void()>& act) {
  std::string seen;
  // Noted before act runs, while the list window is still the modal one, and given to WhenModal so
  // the callback waits for a different window.
  QWidget* listWindow = KDialogTest::ModalWindow();
  WhenModal(
      [&seen] {
        QWidget* content = KDialogTest::ModalContent();
        // Controls 12 and 1 together mark a message box, the same test AnswerMessages uses. A box
        // is turned down with button 2, a dialog with its cancel command.
        if (LWindow::FindControlById(content, 12) && LWindow::FindControlById(content, 1)) {
          seen = KItemWindowsTest::MessageText();
          KDialogTest::ClickModal(2);
        } else {
          seen = KDialogTest::ModalWindow()->windowTitle().toStdString();
          KDialogTest::ClickModal(i32(kLCmdCancel));
        }
      },
      listWindow);
  // If act opens a modal window, it normally comes back after the callback has closed it, with
  // seen already filled.
  act();
  // Gives a window that comes up later another 300 ms; cases that expect nothing spend this time
  // in full.
  if (seen.empty()) QTest::qWait(300);
  // A callback that has not run still refers to seen, a local of this function, so it must not
  // stay waiting after the return.
  KDialogTest::CancelWhenModal();
  return seen;
}

// Every case opens a window of its own, so no selection carries over from the case before. For
// "locations Delete", Van is selected, Delete brings up the question, its heading and text are
// joined with ": ", and button 2 turns it down.
TEST_F(ListWindowKeysAndMenusTest, CtrlNCtrlEAndDeleteOpenAddEditAndDelete) {
  struct Case {
    const char* label;
    WindowOf window;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool bSelect;
    const char* expected;  // "" for nothing
  };
  // Add and edit expect a dialog's title, delete expects the question's "heading: text". The cases
  // with "" check that a key does nothing, either for want of a selection or because the window
  // has no such key.
  const Case cases[] = {
      {"items Ctrl+N", kItems, Qt::Key_N, Qt::ControlModifier, false, "Add New Item"},
      {"items Return", kItems, Qt::Key_Return, Qt::NoModifier, true, "Edit Existing Item"},
      {"items Delete", kItems, Qt::Key_Delete, Qt::NoModifier, true,
       "Delete Items: Are you sure you want to delete the selected item(s)?"},
      {"items have no Ctrl+E", kItems, Qt::Key_E, Qt::ControlModifier, true, ""},
      {"items Delete without a selection", kItems, Qt::Key_Delete, Qt::NoModifier, false, ""},
      {"locations Ctrl+N", kLocations, Qt::Key_N, Qt::ControlModifier, false, "New Location"},
      {"locations Ctrl+E", kLocations, Qt::Key_E, Qt::ControlModifier, true, "Change Location"},
      {"locations Return", kLocations, Qt::Key_Return, Qt::NoModifier, true, "Change Location"},
      {"locations Delete", kLocations, Qt::Key_Delete, Qt::NoModifier, true,
       "Delete Locations: Are you sure you want to delete the selected location(s)?"},
      {"categories Ctrl+N", kCategories, Qt::Key_N, Qt::ControlModifier, false, "Add New Category"},
      {"categories Ctrl+E", kCategories, Qt::Key_E, Qt::ControlModifier, true, "Edit Category"},
      {"categories Ctrl+E without a selection", kCategories, Qt::Key_E, Qt::ControlModifier, false, ""},
      {"categories Delete", kCategories, Qt::Key_Delete, Qt::NoModifier, true,
       "Delete Categories: Are you sure you want to delete the selected category(s)?"},
      {"salespersons Ctrl+N", kSalespersons, Qt::Key_N, Qt::ControlModifier, false, "New Salesperson"},
      {"salespersons Ctrl+E", kSalespersons, Qt::Key_E, Qt::ControlModifier, true, "Edit Salesperson"},
      {"salespersons Delete", kSalespersons, Qt::Key_Delete, Qt::NoModifier, true,
       "Delete: Are you sure you want to delete the selected entries?"},
  };
  // The whole folder is compared once after all the cases, so a difference does not tell which
  // case made it.
  const auto before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Differs from "", so a window whose callback never ran cannot pass for a key that did
    // nothing.
    std::string seen = "(window not run)";
    RunWindow(c.window, false, [&](LListFrameWindow* frame) {
      if (c.bSelect) SelectRows(c.window.listId, {c.window.selectable});
      // The lambdas may capture by reference because both run while RunWindow is still on the
      // stack.
      seen = NextWindowCancelled(frame, [&] { KListFrameTest::PressKey(frame, c.key, c.modifiers); });
    });
    EXPECT_EQ(seen, c.expected);
  }
  EXPECT_EQ(Files(), before);
}

// Each entry reads "text|shortcut|on" or "off", in menu order. "Edit this Item||on" has no
// shortcut, in line with the items window having no Ctrl+E.
TEST_F(ListWindowKeysAndMenusTest, ContextMenusOfferTheirEntriesByModeAndSelection) {
  struct Case {
    const char* label;
    WindowOf window;
    bool bChoose;
    bool bSelect;
    std::vector<std::string> entries;
  };
  // The blank that ends texts such as "Add New " belongs to them. Add stays on without a
  // selection, while edit, delete and select go off. Select comes first for categories but last
  // for salespersons.
  const Case cases[] = {
      {"items managing",
       kItems,
       false,
       true,
       {"Add New Item|Ctrl+N|on", "Delete this Item|Del|on", "Edit this Item||on"}},
      {"items managing, nothing selected",
       kItems,
       false,
       false,
       {"Add New Item|Ctrl+N|on", "Delete this Item|Del|off", "Edit this Item||off"}},
      {"items choosing", kItems, true, true, {"Select this item|Return|on"}},
      {"items choosing, nothing selected", kItems, true, false, {"Select this item|Return|off"}},
      {"locations managing",
       kLocations,
       false,
       true,
       {"Add New |Ctrl+N|on", "Delete this |Del|on", "Edit this |Ctrl+E|on"}},
      {"locations choosing", kLocations, true, true, {"Select |Return|on"}},
      {"categories managing",
       kCategories,
       false,
       false,
       {"Add New |Ctrl+N|on", "Delete this |Del|off", "Edit this |Ctrl+E|off"}},
      {"categories choosing",
       kCategories,
       true,
       true,
       {"Select |Return|on", "Add New |Ctrl+N|on", "Delete this |Del|on", "Edit this |Ctrl+E|on"}},
      {"salespersons managing",
       kSalespersons,
       false,
       true,
       {"Add New|Ctrl+N|on", "Delete|Del|on", "Edit Details|Ctrl+E|on"}},
      {"salespersons choosing",
       kSalespersons,
       true,
       false,
       {"Add New|Ctrl+N|on", "Delete|Del|off", "Edit Details|Ctrl+E|off", "Select|Return|off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No case expects an empty list, so a window that never ran shows up as a mismatch.
    std::vector<std::string> entries;
    RunWindow(c.window, c.bChoose, [&](LListFrameWindow* frame) {
      if (c.bSelect) SelectRows(c.window.listId, {c.window.selectable});
      // Without a command the menu is only read, and the window stays up for RunWindow to close.
      entries = KListFrameTest::ContextMenu(frame);
    });
    EXPECT_EQ(entries, c.entries);
  }
}

// With a command, ContextMenu also sends that entry, and the window it opens is recognised as in
// the key test. One command is tried for each window.
TEST_F(ListWindowKeysAndMenusTest, AContextMenuEntryDoesWhatItsToolbarItemDoes) {
  struct Case {
    const char* label;
    WindowOf window;
    u32 command;
    const char* expected;
  };
  const Case cases[] = {
      {"items edit", kItems, ItemListWindow::kCmdEdit, "Edit Existing Item"},
      {"locations delete", kLocations, LocationListWindow::kCmdDelete,
       "Delete Locations: Are you sure you want to delete the selected location(s)?"},
      {"categories add", kCategories, CategoryListWindow::kCmdAdd, "Add New Category"},
      {"salespersons edit", kSalespersons, SimpleListWindow::kCmdEdit, "Edit Salesperson"},
  };
  const auto before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string seen = "(window not run)";
    RunWindow(c.window, false, [&](LListFrameWindow* frame) {
      // A row is selected for every command, though only edit and delete depend on it.
      SelectRows(c.window.listId, {c.window.selectable});
      seen = NextWindowCancelled(frame, [&] { (void)KListFrameTest::ContextMenu(frame, c.command); });
    });
    EXPECT_EQ(seen, c.expected);
  }
  // Choosing from the menu: Select hands the row back.
  char chosen[kLTextSize] = {};
  // Run without RunWindow, which would drop the chosen name. No Escape is needed because Select
  // closes the window itself.
  WhenModal([] {
    auto* frame = dynamic_cast<LListFrameWindow*>(Modal());
    ASSERT_NE(frame, nullptr);
    SelectRows(LocationListWindow::kListId, {"Van"});
    (void)KListFrameTest::ContextMenu(frame, LocationListWindow::kCmdSelect);
  });
  EXPECT_TRUE(RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/true, chosen));
  EXPECT_STREQ(chosen, "Van");
  // Covers the cancelled commands and the choosing as well.
  EXPECT_EQ(Files(), before);
}

}  // namespace
