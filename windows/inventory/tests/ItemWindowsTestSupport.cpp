/*
 * Reads the business folder from disk and drives the modal windows of the item tests. A modal
 * window holds up the code that opened it, so AnswerMessages and WhenModalTitled queue timers
 * before the window appears and poll until one fits, while SelectRows, ClickTool and ListRows act
 * at once on the modal window that is up. Files and Record look at the saved files, which lets a
 * test compare the folder before and after an action.
 */
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>

#include <functional>
#include <memory>

#include <QLineEdit>
#include <QTest>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/frame/LListFrameWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "resources/desktop/tests/ShippedPictures.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"

namespace KItemWindowsTest {

namespace {

void ReadTree(const std::string& root, const std::string& relative, Snapshot* out) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Following these two would walk the same directory again or climb out of root.
    if (name == "." || name == "..") continue;
    const std::string child = relative.empty() ? name : relative + "/" + name;
    struct stat info {};
    if (stat((root + "/" + child).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      ReadTree(root, child, out);
    } else {
      (*out)[child] = KTest::ReadFile(root + "/" + child);
    }
  }
  closedir(dir);
}

}  // namespace

// Qt needs its application object before a widget can be made.
void ItemWindowsFixture::SetUp() {
  KWindowTest::EnsureApp();
  StockFixture::SetUp();
}

void ItemWindowsFixture::TearDown() {
  KDialogTest::CancelWhenModal();
  StockFixture::TearDown();
  // Counted last, when both steps above have had their chance to let go of windows.
  EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
}

Snapshot ItemWindowsFixture::Files() const {
  Snapshot out;
  ReadTree(folder, "", &out);
  return out;
}

std::string ItemWindowsFixture::Record(const char* table, const std::string& key) const {
  const std::string path = folder + "/" + table + "/" + key + ".dat";
  struct stat info {};
  // A missing file gives "" here, the same answer as an empty file.
  if (stat(path.c_str(), &info) != 0) return "";
  return KTest::ReadFile(path);
}

std::string ItemWindowsFixture::AddRecord(const char* table,
                                          std::initializer_list<std::pair<const char*, const char*>> fields) {
  LRecord record;
  record.BindNew(profile->TablePath(table));
  for (const auto& [name, value] : fields) record.SetString(name, value);
  // A failed save is recorded as a test failure, but the key is still handed back and the test
  // goes on.
  EXPECT_TRUE(record.Save());
  return record.Key();
}

LWindow* Modal() {
  return LWindowFromView(KDialogTest::ModalContent());
}

std::string ModalTip() {
  return TipOf(Modal());
}

std::string TipOf(LWindow* window) {
  // The null check lets ModalTip pass on Modal() when no window is up.
  if (!window || !window->WindowBubbleTip()->tip) return "";
  return window->WindowBubbleTip()->tip->text().toStdString();
}

std::string MessageText() {
  LWindow* box = Modal();
  if (!box) return "";
  // Zeroed, so a control that writes nothing reads as empty text.
  char heading[kLTextSize] = {}, text[kLTextSize] = {};
  box->GetLabelText(11, heading);
  box->GetLabelText(12, text);
  return std::string(heading) + ": " + text;
}

// Each Waiter answers one box with the front button, then hands the remaining buttons to a copy of
// itself. A box is waited for over 500 tries of 20 ms, about 10 s, and then given up without a
// failure, so *shown is just shorter. *shown must outlive those timers.
void AnswerMessages(std::vector<int> buttons, std::vector<std::string>* shown) {
  if (buttons.empty()) return;
  struct Waiter {
    std::vector<int> buttons;
    std::vector<std::string>* shown;
    // The box answered last, which may still be up at the next poll and must not be answered
    // twice. A QPointer turns null when its widget is deleted, so a new box at the same address
    // still counts as new.
    QPointer<QWidget> answered;
    void Poll(int tries) {
      QWidget* content = KDialogTest::ModalContent();
      LWindow* box = LWindowFromView(content);
      if (content && content != answered.data() && box && LWindow::FindControlById(content, 12) &&
          LWindow::FindControlById(content, 1)) {
        answered = content;
        shown->push_back(MessageText());
        const int button = buttons.front();
        buttons.erase(buttons.begin());
        // The next wait is queued before the click, because the click may bring up the next box
        // and not return until that one is closed. The copy is taken after the erase, so it holds
        // only the buttons left.
        if (!buttons.empty()) {
          auto next = std::make_shared<Waiter>(*this);
          KWindowTest::After(20, [next] { next->Poll(500); });
        }
        KDialogTest::ClickModal(button);
        return;
      }
      if (tries <= 0) return;
      // The copy is owned by the timer's callback, so it lives on after this Waiter is gone.
      auto again = std::make_shared<Waiter>(*this);
      KWindowTest::After(20, [again, tries] { again->Poll(tries - 1); });
    }
  };
  auto first = std::make_shared<Waiter>(Waiter{std::move(buttons), shown});
  KWindowTest::After(20, [first] { first->Poll(500); });
}

// The title is copied, but whatever fn refers to must last until it runs. When the time runs out
// fn is dropped silently, so a test has to check that it ran.
void WhenModalTitled(const char* title, std::function<void()> fn) {
  struct Waiter {
    std::string title;
    std::function<void()> fn;
    void Poll(int tries) {
      QWidget* window = KDialogTest::ModalWindow();
      if (window && window->windowTitle().toStdString() == title) {
        fn();
        return;
      }
      if (tries <= 0) return;
      auto again = std::make_shared<Waiter>(*this);
      KWindowTest::After(20, [again, tries] { again->Poll(tries - 1); });
    }
  };
  auto first = std::make_shared<Waiter>(Waiter{title, std::move(fn)});
  KWindowTest::After(20, [first] { first->Poll(500); });
}

// The texts are compared in the one column given. A text that is not found ends the function at
// once, with the rows before it left selected.
void SelectRows(i32 listId, std::initializer_list<const char*> texts, i32 column) {
  LWindow* window = LWindow::FromView(KDialogTest::ModalControl(listId));
  if (!window) window = Modal();
  LWindowLists::SelectListRow(window, listId, -1);
  auto* list = LWindowLists::GetListView(window, listId);
  ASSERT_NE(list, nullptr);
  for (const char* text : texts) {
    const i32 row = LWindowLists::FindListRow(window, listId, column, text, -1);
    ASSERT_GE(row, 0) << text;
    // The first row goes through SelectListRow; later ones are added through the selection model,
    // where Select without Clear keeps the rows already chosen.
    if (LWindowLists::GetListSelectedCount(window, listId) == 0) {
      LWindowLists::SelectListRow(window, listId, row);
    } else {
      const QModelIndex index = list->model()->index(row, 0);
      list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Lets queued events from the selection run before the caller acts on it.
  QApplication::processEvents();
}

void ClickTool(u32 command) {
  auto* frame = dynamic_cast<LListFrameWindow*>(Modal());
  // ASSERT leaves only this function; the calling test carries on.
  ASSERT_NE(frame, nullptr) << "no list window is up";
  EXPECT_TRUE(KListFrameTest::ClickTool(frame, command)) << "no toolbar item " << command;
}

std::vector<std::string> ListRows(i32 listId, std::initializer_list<i32> columns) {
  LWindow* window = LWindow::FromView(KDialogTest::ModalControl(listId));
  if (!window) window = Modal();
  std::vector<std::string> rows;
  for (i32 row = 0; row < LWindowLists::GetListRowCount(window, listId); ++row) {
    std::string line;
    for (i32 column : columns) {
      char text[kLTextSize] = {};
      (void)LWindowLists::GetListItemText(window, listId, row, column, text);
      // An empty text after a filled one keeps its bar, so a location without an address reads
      // "Main Warehouse|".
      if (!line.empty()) line += "|";
      line += text;
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace KItemWindowsTest
