#pragma once

#include <functional>
#include <map>
#include <string>

#include "foundation/LTypes.h"
#include "inventory/tests/StockTestSupport.h"

class LWindow;
class QWidget;

// What the item window tests share: a fresh business, the windows driven on
// the offscreen platform, and the business's files read whole.
namespace KItemWindowsTest {

// Every file under the business folder, by its path inside it, with its
// content.
using Snapshot = std::map<std::string, std::string>;

class ItemWindowsFixture : public KStockTest::StockFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  Snapshot Files() const;
  // The record file of a table's key, whole ("" when missing).
  std::string Record(const char* table, const std::string& key) const;
  // A new record of table with the fields; its key.
  std::string AddRecord(const char* table, std::initializer_list<std::pair<const char*, const char*>> fields);
};

// The modal window's object (a dialog, a frame window, a message box).
LWindow* Modal();
// The text of the modal window's bubble tip ("" when none is shown).
std::string ModalTip();
// The text of a window's bubble tip ("" when none is shown).
std::string TipOf(LWindow* window);
// The text of the message box up now: its heading and its text.
std::string MessageText();
// Answers the message boxes that come up next, in turn, with the buttons
// (1, 2 or 3) given, appending "heading: text" of each to *shown. A box is
// told from other modal windows by its text control; the answering runs
// from timers, so call it before the action that shows the boxes.
void AnswerMessages(std::vector<int> buttons, std::vector<std::string>* shown);
// Runs fn once the modal window up is titled title (checked every 20 ms,
// for at most 10 s).
void WhenModalTitled(const char* title, std::function<void()> fn);
// Selects the rows of list id of the modal window whose column-0 text (and,
// when given, column texts) match, as a click with Ctrl would.
void SelectRows(i32 listId, std::initializer_list<const char*> texts, i32 column = 0);
// Clicks the toolbar item of the command in the modal list window (a
// failure when the toolbar does not show it).
void ClickTool(u32 command);
// Column texts of every row of list id, as "a|b|...".
std::vector<std::string> ListRows(i32 listId, std::initializer_list<i32> columns);

}  // namespace KItemWindowsTest
