// The list windows' frame: toolbar, list and status bar laid out without
// overlap, the key table of each mode, the context menu by mode and
// selection, toolbar items that follow the selection, choosing, and the
// deletion with its question and refusals.
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LListFrameWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"

using KDialogTest::WhenModal;
using KListFrameTest::ClickTool;
using KListFrameTest::ContextMenu;
using KListFrameTest::PressKey;
using KListFrameTest::ToolEnabled;

namespace {

// Ids of the tests' own commands, told to the frame through NamesCommands; only kPrint is left out
// there, since NamesWindow handles it itself.
constexpr u32 kAdd = 1001, kDelete = 1002, kEdit = 1003, kSelect = 1004, kOpen = 1005, kPrint = 1010;
constexpr u32 kMenuCommand = 1021, kSelectionChanged = 1022;
constexpr i32 kFilterLabel = 150;
constexpr LKey kReturn{0x24000000u};
constexpr LKey kForwardDelete{0x75000000u};

// An entry with a mode flag is offered in that mode only, one without a flag in both: choosing
// shows Select and Print, managing shows Add, Delete, Edit and Print. The tests also expect a Help
// item at the end, which comes from the frame and not from this table.
constexpr LListTool kTools[] = {
    {{kLToolBarButton, i32(kSelect), 344, "Select", "Select", "Select this name"}, kLListChoosingOnly},
    {{kLToolBarButton, i32(kAdd), 341, "Add", "Add", "Add new"}, kLListManagingOnly},
    {{kLToolBarButton, i32(kDelete), 343, "Delete", "Delete", "Delete selected"}, kLListManagingOnly},
    {{kLToolBarButton, i32(kEdit), 342, "Edit", "Edit", "Edit selected"}, kLListManagingOnly},
    {{kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr}},
    {{kLToolBarButton, i32(kPrint), 357, "Print", "Print", "Print selected"}},
};

// Keys of the managing mode. Return sends kOpen and not kEdit, because what opening a row means
// depends on the mode: here the entry dialog, while choosing it picks the row and closes the
// window.
constexpr LKeyToCommandMap kKeys[] = {
    {{kLKeyCommand | 'N'}, kAdd}, {kForwardDelete, kDelete}, {{kLKeyCommand | 'E'}, kEdit}, {kReturn, kOpen}};
// Choosing has Return alone, so Ctrl+N sends nothing there.
constexpr LKeyToCommandMap kChooseKeys[] = {{kReturn, kOpen}};

// The first pair of numbers is the range of selected rows in which an entry is offered, the second
// the range in which it is enabled; -1 means no upper end. With no row selected, Print (from 1) is
// absent while Delete is shown but off; with two rows Edit (1 to 1) is off and Delete on.
constexpr LListMenuEntry kMenu[] = {
    {kSelect, "Select", kReturn, 0, -1, 1, 1, kLListChoosingOnly},
    {kAdd, "Add New", {kLKeyCommand | 'N'}, 0, -1, 0, -1, kLListManagingOnly},
    {0, nullptr, {}, 0, -1},
    {kDelete, "Delete this", kForwardDelete, 0, -1, 1, -1, kLListManagingOnly},
    {kEdit, "Edit this", {kLKeyCommand | 'E'}, 0, -1, 1, 1, kLListManagingOnly},
    {0, nullptr, {}, 1, -1},
    {kPrint, "Print", {}, 1, -1, 0, -1, kLListBothModes, /*bLikeToolBar=*/true},
};

constexpr LVColDynamicGlobal kColumns[] = {{"Name", 20, 0, true}, {nullptr, 0, 0, false}};

// Template argument for EntryListCommands, which takes the ids from these static members. kCmdOpen
// needs an id apart from kCmdSelect and kCmdEdit, as it leads to one or the other by mode.
struct NamesCommands {
  static constexpr u32 kCmdSelectionChanged = kSelectionChanged, kCmdContextMenu = kMenuCommand, kCmdOpen = kOpen,
                       kCmdSelect = kSelect, kCmdAdd = kAdd, kCmdDelete = kDelete, kCmdEdit = kEdit;
};

// Returns a fresh layout on each call, so that the variants below can change one flag without
// touching kLayout. The %s of the title is filled with the product's name.
LListFrameLayout MakeLayout() {
  LListFrameLayout layout = MakeListFrameLayout("%s Names", "NamesList", "names", kTools, std::size(kTools), kKeys,
                                                kChooseKeys, kMenu, 101, kColumns, EntryListCommands<NamesCommands>());
  layout.bSortable = false;
  // The heading stands over the question and over a refusal alike; the deletion test expects it in
  // both boxes.
  layout.deleteHeading = "Delete Names";
  layout.deleteQuestion = "Are you sure you want to delete the selected names?";
  return layout;
}

// The layouts live at namespace scope because windows and case tables take them by pointer.
const LListFrameLayout kLayout = MakeLayout();
// Goes on with the remaining rows after a refusal: of Alpha, Busy and Gamma only Busy is left,
// where kLayout would also leave Gamma.
const LListFrameLayout kGoOnLayout = [] {
  LListFrameLayout layout = MakeLayout();
  layout.bStopAtRefusal = false;
  return layout;
}();
// The layout's keys send nothing while the list is empty. Escape is not one of them and still
// closes the window.
const LListFrameLayout kNeedRowsLayout = [] {
  LListFrameLayout layout = MakeLayout();
  layout.bKeysNeedRows = true;
  return layout;
}();

// A list window over a list of names. Its entry dialog "types" typed; a
// name "Busy" cannot be deleted. Print is allowed with a selection.
class NamesWindow : public LListFrameWindow {
 public:
  NamesWindow(std::vector<std::string>* names, bool bChoose, const LListFrameLayout* layout = &kLayout,
              bool bFilterBar = false)
      : LListFrameWindow(layout, bChoose), names(names), bFilterBar(bFilterBar) {}

  // Sets the items by the number of selected rows, from the least to the most allowed, -1 being no
  // limit. No row turns all four off, one turns them all on, two leave only Delete and Print on.
  void UpdateControls() override {
    EnableByCount(kSelect, 1, 1);
    EnableByCount(kEdit, 1, 1);
    EnableByCount(kDelete, 1, -1);
    EnableByCount(kPrint, 1, -1);
  }
  // Print is counted and stops here; every other command must reach the frame, which does the
  // adding, editing, deleting and choosing.
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command == kPrint) {
      ++printed;
      return;
    }
    LListFrameWindow::OnCommand(command, extraDetail);
  }
  // Notes the end before the frame acts on it, so that a test still inside its modal callback can
  // tell whether a key closed the window.
  void EndDialog(u32 code) override {
    bEnded = true;
    LListFrameWindow::EndDialog(code);
  }

  // Borrowed from the test and edited in place: it must outlive the window, and the test reads the
  // outcome from it afterwards.
  std::vector<std::string>* names;
  std::vector<std::string> dialogs;  // the names the entry dialog opened with
  // What the entry dialog would return; empty stands for a cancelled dialog.
  std::string typed;
  int printed = 0;
  bool bEnded = false;

 protected:
  // Runs again after a change, so the old rows must go first or each name would be listed twice.
  void Fill() override {
    LWindowLists::DeleteAllListRows(this, ListId());
    for (const std::string& name : *names) (void)LWindowLists::AddListRow(this, ListId(), name.c_str(), -1, 0);
  }
  void OnListCreated() override {
    // Without the bar no label exists, and tests that look for kFilterLabel find null.
    if (!bFilterBar) return;
    LStaticTextFormat label;
    // Position and size are provisional; LayoutFilterBar sets the scaled ones.
    AddStaticText(kFilterLabel, "Filter:", &label, 0, 0, 80, 20);
  }
  // Height kept free between toolbar and list; 0 means that there is no bar.
  i32 FilterBarHeight() override { return bFilterBar ? i32(30 * GetScale()) : 0; }
  // The label takes 4 to 26 of the bar's 30 units of height, which keeps it clear of toolbar and
  // list: at a scale of 2 it runs from 8 to 52 of 60.
  void LayoutFilterBar(i32 left, i32 top, i32 width) override {
    SetItemRect(kFilterLabel, left + 8, top + i32(4 * GetScale()), i32(80 * GetScale()), i32(22 * GetScale()));
  }
  // The buffer comes in with the entry's present name, empty for an addition, and goes out with
  // the new one. False means cancelled and leaves both the names and the buffer as they were.
  bool RunEntryDialog(char name[kLTextSize]) override {
    dialogs.emplace_back(name);
    if (typed.empty()) return false;
    if (name[0]) {
      // Replacing in place keeps the row's position: Beta edited to Delta gives Alpha, Delta,
      // Busy, Gamma.
      std::replace(names->begin(), names->end(), std::string(name), typed);
    } else {
      names->push_back(typed);
    }
    // Written only now, because the old name in the buffer was needed to find the entry.
    snprintf(name, kLTextSize, "%s", typed.c_str());
    return true;
  }
  // False refuses the deletion, and the message then says why in a box of its own. On success the
  // message is left untouched.
  bool DeleteEntry(const char* text, char message[kLTextSize]) override {
    if (std::string(text) == "Busy") {
      snprintf(message, kLTextSize, "%s is in use", text);
      return false;
    }
    // Removes every entry equal to the text, not just the first.
    names->erase(std::remove(names->begin(), names->end(), std::string(text)), names->end());
    return true;
  }

 private:
  bool bFilterBar;
};

// Null when the modal content belongs to another kind of window, such as a message box, which is
// why each test asserts on the result before using it.
NamesWindow* Window() {
  return dynamic_cast<NamesWindow*>(LWindowFromView(KDialogTest::ModalContent()));
}

// Selects exactly the rows of the names, as Ctrl+clicks would.
void Select(NamesWindow* window, std::initializer_list<const char*> names) {
  // Row -1 clears the selection; the loop below only adds to it, so earlier rows would otherwise
  // stay selected.
  LWindowLists::SelectListRow(window, window->ListId(), -1);
  auto* list = LWindowLists::GetListView(window, window->ListId());
  for (const char* name : names) {
    const i32 row = LWindowLists::FindListRow(window, window->ListId(), 0, name, -1);
    // A failure here returns from this helper only; the calling test carries on with the rows
    // selected so far.
    ASSERT_GE(row, 0) << name;
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Lets queued updates run before the caller looks at the toolbar or sends a key.
  QApplication::processEvents();
}

// Reads the list control and not the vector behind it, so that a list that was not refilled shows
// up as a difference.
std::vector<std::string> Rows(NamesWindow* window) {
  std::vector<std::string> rows;
  for (i32 row = 0; row < window->RowCount(); ++row) rows.push_back(window->CellText(row, 0));
  return rows;
}

// A control's rectangle in the coordinates of the window's content.
QRect RectIn(QWidget* widget, QWidget* content) {
  // Both corners are taken in the window's coordinates and subtracted, since mapTo needs an
  // ancestor and the toolbar need not lie inside the content. A widget at (10, 60) with the
  // content at (0, 40) gives (10, 20). Both must be in the same window.
  return QRect(widget->mapTo(content->window(), QPoint(0, 0)) - content->mapTo(content->window(), QPoint(0, 0)),
               widget->size());
}

// Answers the message boxes that come, in turn, with the buttons, noting
// "heading: text" of each. A box is a modal window with a text (control 12)
// and a first button (control 1), other than the one answered before.
void Answer(std::vector<int> buttons, std::vector<std::string>* shown, QWidget* answered = nullptr, int tries = 500) {
  // Call this before the action that opens the box, as a modal box holds that action up. Each box
  // gets up to 500 looks; after that the helper gives up silently and the missing text shows in
  // the caller's comparison. The vector behind shown must live until the last look.
  if (buttons.empty() || tries <= 0) return;
  // The answered box may be destroyed between two looks. The QPointer then turns null, so a new
  // box at the same address is not mistaken for the old one.
  QPointer<QWidget> last(answered);
  // Mutable, because the lambda takes the used button off its own copy of the list.
  KWindowTest::After(20, [buttons, shown, last, tries]() mutable {
    QWidget* content = KDialogTest::ModalContent();
    LWindow* box = LWindowFromView(content);
    if (!content || content == last.data() || !box || !LWindow::FindControlById(content, 12) ||
        !LWindow::FindControlById(content, 1)) {
      Answer(buttons, shown, last.data(), tries - 1);
      return;
    }
    char heading[kLTextSize] = {}, text[kLTextSize] = {};
    box->GetLabelText(11, heading);
    box->GetLabelText(12, text);
    shown->push_back(std::string(heading) + ": " + text);
    const int button = buttons.front();
    buttons.erase(buttons.begin());
    // The next wait is queued before the click, so that it is pending whatever the click sets off.
    // Passing content keeps the box just clicked from being answered twice.
    Answer(buttons, shown, content);
    KDialogTest::ClickModal(button);
  });
}

// Returns only when the window has ended, so the WhenModal callback must be set up first and must
// close the window itself.
void RunWindow(NamesWindow* window) {
  window->RunModal(nullptr, "NamesList", 60, 20, 40, 12);
}

// Each test gets a new fixture and with it a fresh set of names, which it may edit freely. Busy is
// the one that DeleteEntry refuses.
class ListFrameTest : public WindowTest {
 protected:
  std::vector<std::string> names{"Alpha", "Beta", "Busy", "Gamma"};
};

// Texts and rectangles are gathered while the window is open and compared after it has closed.
TEST_F(ListFrameTest, ToolbarListAndStatusBarShareTheWindowWithoutOverlap) {
  struct Case {
    const char* label;
    bool bChoose;
    bool bFilterBar;
    std::vector<std::string> labels;  // shown toolbar items
  };
  const Case cases[] = {
      {"managing", false, false, {"Add", "Delete", "Edit", "Print", "Help"}},
      {"choosing", true, false, {"Select", "Print", "Help"}},
      {"with a filter bar", false, true, {"Add", "Delete", "Edit", "Print", "Help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NamesWindow window(&names, c.bChoose, &kLayout, c.bFilterBar);
    std::vector<std::string> items;
    std::string title, status, addTip;
    QRect band, list, statusRect, filter;
    WhenModal([&] {
      NamesWindow* w = Window();
      ASSERT_NE(w, nullptr);
      // Keeps the label, the part before the first bar character; an item without one is kept
      // whole.
      for (const std::string& item : KListFrameTest::ToolItems(w)) items.push_back(item.substr(0, item.find('|')));
      if (LCocoaToolbarItemImpl* add = KListFrameTest::Tool(w, kAdd)) addTip = add->toolTip().toStdString();
      title = KDialogTest::ModalWindow()->windowTitle().toStdString();
      status = w->StatusBar().Part(LListFrameWindow::kProductPart).text;
      QWidget* content = w->View();
      band = RectIn(w->ToolBar().Impl()->toolbar(), content);
      list = RectIn(LWindowLists::GetListView(w, w->ListId()), content);
      statusRect = RectIn(LWindow::FindControlById(content, kLStatusBarControlId), content);
      if (QWidget* label = LWindow::FindControlById(content, kFilterLabel)) filter = RectIn(label, content);
      // Mode and filter both enter the name, so the three cases save three different pictures.
      const std::string picture =
          std::string("list-frame-") + (c.bChoose ? "choosing" : "managing") + (c.bFilterBar ? "-filter" : "");
      KDialogTest::SaveModal(picture.c_str());
      PressKey(w, Qt::Key_Escape);
    });
    RunWindow(&window);
    EXPECT_EQ(items, c.labels);
    EXPECT_EQ(title, "Kestrova Stock Manager Names");
    EXPECT_EQ(status, "Kestrova Stock Manager 8.04");
    // Choosing offers no Add item, so the tip stays empty there.
    if (!c.bChoose) {
      EXPECT_NE(addTip.find("Add new ("), std::string::npos) << addTip;  // the shortcut follows
    }
    // Toolbar above the list, the list above the status bar, none overlapping.
    EXPECT_GT(list.height(), 0);
    // QRect's bottom is top + height - 1: a toolbar 40 high from 0 has its bottom at 39, and a
    // list right below it starts at 40.
    EXPECT_LE(band.bottom(), list.top()) << "toolbar " << band.bottom() << " list " << list.top();
    EXPECT_LE(list.bottom(), statusRect.top());
    // A bar of no height could pass the order checks, so heights are checked as well.
    EXPECT_GT(statusRect.height(), 0);
    if (c.bFilterBar) {
      EXPECT_GE(filter.top(), band.bottom());
      EXPECT_LE(filter.bottom(), list.top());
      EXPECT_GT(filter.height(), 0);
    }
  }
}

// Each case opens its own window, sends one key and reads the effect from the dialogs opened, the
// rows left, the closing and the chosen name.
TEST_F(ListFrameTest, KeysSendTheCommandsOfTheirMode) {
  struct Case {
    const char* label;
    const LListFrameLayout* layout;
    bool bChoose;
    bool bEmpty;  // the list has no rows
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* selected;  // null: none
    std::vector<std::string> dialogs;
    std::vector<std::string> rows;  // after the key
    // Whether the key itself ends the window, not the Escape that cleans up afterwards.
    bool bCloses;
    const char* chosen;
  };
  const std::vector<std::string> all{"Alpha", "Beta", "Busy", "Gamma"};
  const Case cases[] = {
      {"Ctrl+N adds",
       &kLayout,
       false,
       false,
       Qt::Key_N,
       Qt::ControlModifier,
       nullptr,
       {""},
       {"Alpha", "Beta", "Busy", "Gamma", "Delta"},
       false,
       ""},
      {"Ctrl+E edits",
       &kLayout,
       false,
       false,
       Qt::Key_E,
       Qt::ControlModifier,
       "Beta",
       {"Beta"},
       {"Alpha", "Delta", "Busy", "Gamma"},
       false,
       ""},
      {"Return edits while managing",
       &kLayout,
       false,
       false,
       Qt::Key_Return,
       Qt::NoModifier,
       "Gamma",
       {"Gamma"},
       {"Alpha", "Beta", "Busy", "Delta"},
       false,
       ""},
      {"Delete deletes",
       &kLayout,
       false,
       false,
       Qt::Key_Delete,
       Qt::NoModifier,
       "Alpha",
       {},
       {"Beta", "Busy", "Gamma"},
       false,
       ""},
      {"Return selects while choosing",
       &kLayout,
       true,
       false,
       Qt::Key_Return,
       Qt::NoModifier,
       "Beta",
       {},
       all,
       true,
       "Beta"},
      {"Ctrl+N is not a key of choosing",
       &kLayout,
       true,
       false,
       Qt::Key_N,
       Qt::ControlModifier,
       nullptr,
       {},
       all,
       false,
       ""},
      {"Escape closes", &kLayout, false, false, Qt::Key_Escape, Qt::NoModifier, "Beta", {}, all, true, ""},
      {"Ctrl+W closes", &kLayout, false, false, Qt::Key_W, Qt::ControlModifier, "Beta", {}, all, true, ""},
      {"keys wait for rows", &kNeedRowsLayout, false, true, Qt::Key_N, Qt::ControlModifier, nullptr, {}, {}, false, ""},
      {"Escape closes an empty list",
       &kNeedRowsLayout,
       false,
       true,
       Qt::Key_Escape,
       Qt::NoModifier,
       nullptr,
       {},
       {},
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A copy for each case, because the window edits the vector it is given.
    std::vector<std::string> rows = c.bEmpty ? std::vector<std::string>{} : all;
    NamesWindow window(&rows, c.bChoose, c.layout);
    // Set in all cases, so that a dialog opened by mistake would show in both the dialogs and the
    // rows.
    window.typed = "Delta";
    std::vector<std::string> shown;
    bool bClosed = false;
    WhenModal([&] {
      NamesWindow* w = Window();
      ASSERT_NE(w, nullptr);
      if (c.selected) Select(w, {c.selected});
      // The question comes up while the key is being handled, so its answer must already be
      // waiting.
      if (c.key == Qt::Key_Delete) Answer({1}, &shown);
      PressKey(w, c.key, c.modifiers);
      QApplication::processEvents();
      // Read before the closing Escape, which would set bEnded too.
      bClosed = w->bEnded;
      if (!bClosed) PressKey(w, Qt::Key_Escape);
    });
    RunWindow(&window);
    EXPECT_EQ(window.dialogs, c.dialogs);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(bClosed, c.bCloses);
    EXPECT_STREQ(window.Chosen(), c.chosen);
    if (c.key == Qt::Key_Delete) {
      EXPECT_EQ(shown, (std::vector<std::string>{"Delete Names: Are you sure you want to delete the selected names?"}));
    }
  }
}

TEST_F(ListFrameTest, ContextMenuOffersTheEntriesOfTheModeAndSelection) {
  struct Case {
    const char* label;
    bool bChoose;
    std::vector<const char*> selected;
    // Label, shortcut and on or off, with "-" for a separator; Print has no shortcut, hence the
    // empty middle part.
    std::vector<std::string> entries;
  };
  // While choosing, the two separators of kMenu meet because the managing entries between them are
  // left out, yet one is expected; with nothing selected Print is gone too and no separator may
  // trail after Select.
  const Case cases[] = {
      {"managing, nothing selected",
       false,
       {},
       {"Add New|Ctrl+N|on", "-", "Delete this|Del|off", "Edit this|Ctrl+E|off"}},
      {"managing, two selected",
       false,
       {"Alpha", "Gamma"},
       {"Add New|Ctrl+N|on", "-", "Delete this|Del|on", "Edit this|Ctrl+E|off", "-", "Print||on"}},
      {"managing, one selected",
       false,
       {"Beta"},
       {"Add New|Ctrl+N|on", "-", "Delete this|Del|on", "Edit this|Ctrl+E|on", "-", "Print||on"}},
      {"choosing, one selected", true, {"Beta"}, {"Select|Return|on", "-", "Print||on"}},
      {"choosing, nothing selected", true, {}, {"Select|Return|off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NamesWindow window(&names, c.bChoose);
    std::vector<std::string> entries;
    WhenModal([&] {
      NamesWindow* w = Window();
      ASSERT_NE(w, nullptr);
      // Clears the selection, so that a case naming no rows really has none.
      LWindowLists::SelectListRow(w, w->ListId(), -1);
      for (const char* name : c.selected) {
        auto* list = LWindowLists::GetListView(w, w->ListId());
        const i32 row = LWindowLists::FindListRow(w, w->ListId(), 0, name, -1);
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      QApplication::processEvents();
      entries = ContextMenu(w);
      PressKey(w, Qt::Key_Escape);
    });
    RunWindow(&window);
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(ListFrameTest, AContextMenuEntrySendsItsCommandUnlessDisabled) {
  NamesWindow window(&names, false);
  window.typed = "Delta";
  std::vector<std::string> shown;
  // Starts at -1, so that the 0 expected later also proves that the callback got as far as reading
  // it.
  int printedBefore = -1;
  WhenModal([&] {
    NamesWindow* w = Window();
    ASSERT_NE(w, nullptr);
    // Edit is disabled with two rows: choosing it does nothing.
    Select(w, {"Alpha", "Beta"});
    (void)ContextMenu(w, kEdit);
    // Taken between the disabled Edit and Print: 0 here and 1 at the end show that only Print
    // printed.
    printedBefore = w->printed;
    (void)ContextMenu(w, kPrint);
    // One row: Edit opens the entry dialog; Delete asks and deletes.
    Select(w, {"Alpha"});
    (void)ContextMenu(w, kEdit);
    // Alpha has become Delta by now; Select looks rows up by name, so the edit does not disturb
    // it.
    Select(w, {"Gamma"});
    Answer({1}, &shown);
    (void)ContextMenu(w, kDelete);
    PressKey(w, Qt::Key_Escape);
  });
  RunWindow(&window);
  EXPECT_EQ(printedBefore, 0);
  EXPECT_EQ(window.printed, 1);
  // A single dialog, for Alpha: choosing Edit with two rows selected opened none.
  EXPECT_EQ(window.dialogs, (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Delta", "Beta", "Busy"}));
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ListFrameTest, ToolbarItemsFollowTheSelectionAndADisabledOneDoesNothing) {
  NamesWindow window(&names, false);
  window.typed = "Delta";
  struct State {
    bool bEdit, bDelete, bPrint;
  };
  std::vector<State> states;
  WhenModal([&] {
    NamesWindow* w = Window();
    ASSERT_NE(w, nullptr);
    const auto note = [&] {
      states.push_back({ToolEnabled(w, kEdit), ToolEnabled(w, kDelete), ToolEnabled(w, kPrint)});
    };
    note();
    // ClickTool tells whether the item is offered, not whether it acted: true for the disabled
    // Edit here, false for Select below.
    EXPECT_TRUE(ClickTool(w, kEdit));  // disabled: nothing
    Select(w, {"Alpha", "Beta"});
    note();
    Select(w, {"Beta"});
    note();
    EXPECT_TRUE(ClickTool(w, kEdit));
    EXPECT_FALSE(ClickTool(w, kSelect));  // not offered while managing
    PressKey(w, Qt::Key_Escape);
  });
  RunWindow(&window);
  // The checks below index the vector, so the test must stop here if the callback ended early.
  ASSERT_EQ(states.size(), 3u);
  EXPECT_FALSE(states[0].bEdit);
  EXPECT_FALSE(states[0].bDelete);
  EXPECT_FALSE(states[0].bPrint);
  EXPECT_FALSE(states[1].bEdit);
  EXPECT_TRUE(states[1].bDelete);
  EXPECT_TRUE(states[2].bEdit);
  // Only the second click on Edit opened a dialog, with Beta, the one row selected then.
  EXPECT_EQ(window.dialogs, (std::vector<std::string>{"Beta"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Delta", "Busy", "Gamma"}));
  EXPECT_STREQ(window.Chosen(), "");
}

TEST_F(ListFrameTest, DeletingAsksThenStopsOrGoesOnAtARefusal) {
  struct Case {
    const char* label;
    const LListFrameLayout* layout;
    // Buttons by control id, one for each box in turn: 1 confirms the question or closes a
    // refusal, 2 cancels.
    std::vector<int> answers;
    std::vector<std::string> names;
    std::vector<std::string> shown;
  };
  const std::string question = "Delete Names: Are you sure you want to delete the selected names?";
  // Alpha, Busy and Gamma are selected each time, and Beta is never touched. Alpha goes first,
  // then Busy is refused: kLayout stops there and keeps Gamma, kGoOnLayout deletes Gamma as well.
  const Case cases[] = {
      {"Cancel deletes nothing", &kLayout, {2}, {"Alpha", "Beta", "Busy", "Gamma"}, {question}},
      {"a refusal stops", &kLayout, {1, 1}, {"Beta", "Busy", "Gamma"}, {question, "Delete Names: Busy is in use"}},
      {"a refusal is passed", &kGoOnLayout, {1, 1}, {"Beta", "Busy"}, {question, "Delete Names: Busy is in use"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> list = names;
    NamesWindow window(&list, false, c.layout);
    std::vector<std::string> shown, rows;
    WhenModal([&] {
      NamesWindow* w = Window();
      ASSERT_NE(w, nullptr);
      Select(w, {"Alpha", "Busy", "Gamma"});
      Answer(c.answers, &shown);
      EXPECT_TRUE(ClickTool(w, kDelete));
      // Read from the open window, to compare what the list shows with the names that are left.
      rows = Rows(w);
      PressKey(w, Qt::Key_Escape);
    });
    RunWindow(&window);
    EXPECT_EQ(list, c.names);
    EXPECT_EQ(rows, c.names);  // the list was filled again
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
