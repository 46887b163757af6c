// Pull-down lists and combo boxes driven by control id: entries, indices
// and selection read back, the commands a choice sends, and what is refused.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "ControlTestSupport.h"
#include "gui/cocoa/LCocoaComboBoxImpl.h"
#include "gui/cocoa/LCocoaPullDownListImpl.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LWindowViewMethods.h"

using Commands = std::vector<u32>;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kList = 501;
constexpr i32 kBox = 601;
constexpr i32 kOther = 701;

std::string ListText(ControlDialog& d, i32 index) {
  char buf[kLTextSize];
  d.GetPullDownListItemText(kList, index, buf);
  return buf;
}

std::string SelectedText(ControlDialog& d) {
  char buf[kLTextSize];
  d.GetPullDownListSelectedText(kList, buf);
  return buf;
}

std::string BoxText(ControlDialog& d) {
  char buf[kLTextSize];
  d.GetComboBoxText(kBox, buf);
  return buf;
}

// Picks a row of an open list the way a person does: a click on it.
void ClickRow(QComboBox* combo, int row) {
  QAbstractItemView* rows = combo->view();
  ASSERT_TRUE(WaitFor([&] { return rows->isVisible(); }));
  // A release right after the list opened is taken for the opening click,
  // and on a loaded machine that moment can outlast any fixed wait: a click
  // the open list did not take is made again, until the list has closed.
  bool bClicked = false;
  ASSERT_TRUE(WaitFor([&] {
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    if (bClicked && !rows->isVisible()) return true;
    const QRect rect = rows->visualRect(combo->model()->index(row, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    bClicked = true;
    return false;
  })) << "the open list took no click on row "
      << row;
}

// A pull-down list with Alpha, Beta and Gamma, and a text input beside it.
void BuildList(ControlDialog* d) {
  d->AddPullDownList(kList, 10, 10, 160, 24);
  d->AddTextInput(kOther, nullptr, 10, 100, 100);
  const char* texts[] = {"Alpha", "Beta", "Gamma", nullptr};
  d->AddPullDownListItems(kList, texts);
}

}  // namespace

TEST_F(WindowTest, PullDownListKeepsDenseIndicesAndItsSelection) {
  ShownControlDialog dialog(BuildList);
  ControlDialog& d = dialog.get();
  auto* list = dynamic_cast<LCocoaPullDownListImpl*>(dialog.Control(kList));
  ASSERT_NE(list, nullptr);

  EXPECT_EQ(d.GetPullDownListCount(kList), 3);
  EXPECT_EQ(d.GetPullDownListSelection(kList), -1);  // nothing chosen yet
  EXPECT_EQ(SelectedText(d), "");
  EXPECT_EQ(list->currentText(), QString());

  d.SetPullDownListSelection(kList, 1);
  EXPECT_EQ(SelectedText(d), "Beta");
  EXPECT_EQ(list->currentText(), QStringLiteral("Beta"));
  // An entry put in front moves the selected one behind it.
  EXPECT_EQ(list->insertItem("First", 0), 0);
  EXPECT_EQ(d.GetPullDownListSelection(kList), 2);
  EXPECT_EQ(SelectedText(d), "Beta");
  // A separator counts for nothing.
  list->insertItemSeparatorAtIndex(0);
  EXPECT_EQ(d.GetPullDownListCount(kList), 4);
  EXPECT_EQ(ListText(d, 1), "Alpha");
  EXPECT_EQ(d.FindPullDownListItem(kList, "Gamma"), 3);
  EXPECT_EQ(d.FindPullDownListItem(kList, "gamma"), -1);

  // Refusals: an index without entry changes nothing.
  d.SetPullDownListSelection(kList, 4);
  d.SetPullDownListSelection(kList, -7);
  EXPECT_EQ(SelectedText(d), "Beta");
  EXPECT_EQ(ListText(d, 9), "");
  EXPECT_FALSE(list->getItemTitleAtIndex(-1, nullptr, 0));

  // A title no entry has selects the first entry.
  d.SelectPullDownListItemByText(kList, "Omega");
  EXPECT_EQ(d.GetPullDownListSelection(kList), 0);
  d.SelectPullDownListItemByText(kList, "Gamma");
  EXPECT_EQ(d.GetPullDownListSelection(kList), 3);
  SaveScreen(d.PlatformWindow(), "pulldown-list-gamma");
  // Removing the selected last entry selects the one before it.
  list->deleteItemAtIndex(3);
  EXPECT_EQ(SelectedText(d), "Beta");
  EXPECT_EQ(d.GetPullDownListCount(kList), 3);

  list->setItemData(77, 1);
  EXPECT_EQ(list->getItemDataAtIndex(1), 77u);
  EXPECT_EQ(list->getItemDataAtIndex(0), ~u64(0));  // unset
  EXPECT_EQ(list->getItemDataAtIndex(8), 0u);
  EXPECT_EQ(list->findItemWithData(77), 1);

  d.ClearPullDownList(kList);
  EXPECT_EQ(d.GetPullDownListCount(kList), 0);
  EXPECT_EQ(d.GetPullDownListSelection(kList), -1);
  EXPECT_EQ(d.TakeCommands(), Commands{});  // the program's changes are quiet

  // Another kind of control answers the neutral values.
  EXPECT_EQ(d.AddPullDownListItem(kOther, "x"), -1);
  EXPECT_EQ(d.GetPullDownListCount(kOther), -1);
  EXPECT_EQ(d.GetPullDownListSelection(kOther), -1);
}

TEST_F(WindowTest, PullDownListChoiceSendsItsIdOnceAndOpeningIsReported) {
  ShownControlDialog dialog(BuildList);
  ControlDialog& d = dialog.get();
  auto* list = dynamic_cast<LCocoaPullDownListImpl*>(dialog.Control(kList));
  ASSERT_NE(list, nullptr);
  LWindowSpecific::SetCommandId(list, LEventKind::kMenuOpening, 8001);
  LWindowSpecific::SetCommandId(list, LEventKind::kMenuClosed, 8002);

  QTest::mouseClick(list, Qt::LeftButton);
  EXPECT_TRUE(list->isMenuOpen());
  EXPECT_EQ(d.TakeCommands(), Commands{8001});
  SaveScreen(list->view()->window(), "pulldown-list-open");
  ClickRow(list, 2);
  ASSERT_TRUE(WaitFor([&] { return !list->isMenuOpen(); }));
  EXPECT_EQ(d.GetPullDownListSelection(kList), 2);
  EXPECT_EQ(d.TakeCommands(), (Commands{8002, kList}));

  // By keyboard as well, now with a command of its own.
  d.SetPullDownListChangeCommand(kList, 4242);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(SelectedText(d), "Beta");
  EXPECT_EQ(d.TakeCommands(), Commands{4242});
}

TEST_F(WindowTest, ComboBoxCountsEntriesWithoutSeparatorsAndKeepsTextsUnique) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddComboBox(kBox, 10, 10, 160);
    d->AddPushButton(kOther, "Other", 10, 100, 80, 24);
  });
  ControlDialog& d = dialog.get();
  auto* box = dynamic_cast<LCocoaComboBoxImpl*>(dialog.Control(kBox));
  ASSERT_NE(box, nullptr);

  EXPECT_EQ(d.AddComboBoxItem(kBox, "A"), 0);
  d.AddComboBoxSeparator(kBox);
  EXPECT_EQ(d.AddComboBoxItem(kBox, "B"), 2);
  EXPECT_EQ(d.AddComboBoxItem(kBox, "C"), 3);
  EXPECT_EQ(d.AddComboBoxItem(kBox, "B"), 2);  // already listed
  d.AddComboBoxSeparator(kBox);                // one separator at most
  EXPECT_EQ(d.GetComboBoxItemCount(kBox), 3);
  EXPECT_EQ(box->count(), 4);

  d.SelectComboBoxItem(kBox, 1);
  EXPECT_EQ(BoxText(d), "B");
  EXPECT_EQ(box->manager()->getSelectedItem(), 1);
  char text[kLTextSize];
  d.GetComboBoxItemText(kBox, 2, text);
  EXPECT_STREQ(text, "C");
  d.GetComboBoxItemText(kBox, 3, text);  // no fourth entry
  EXPECT_STREQ(text, "");
  EXPECT_EQ(d.FindComboBoxItem(kBox, "C"), 2);
  EXPECT_EQ(d.FindComboBoxItem(kBox, "c"), -1);
  d.SelectComboBoxItem(kBox, 5);  // refused
  EXPECT_EQ(BoxText(d), "B");

  // Image numbers need a box with extended entries.
  EXPECT_EQ(d.AddComboBoxItemEx(kBox, "D", 2, 3, 9), -1);
  EXPECT_EQ(d.AddComboBoxItemEx(kBox, "D", 0, 0, 9), 4);
  EXPECT_EQ(box->manager()->getItemDataAtIndex(3), 9u);

  // The same text again changes nothing: no selection, no command.
  d.SetComboBoxText(kBox, "B");
  EXPECT_EQ(box->manager()->getSelectedItem(), 1);
  d.SetComboBoxText(kBox, "C");
  EXPECT_EQ(box->manager()->getSelectedItem(), 2);
  d.SetComboBoxText(kBox, "Free text");
  EXPECT_EQ(BoxText(d), "Free text");
  EXPECT_EQ(d.TakeCommands(), Commands{});
  SaveScreen(d.PlatformWindow(), "combo-box-free-text");

  d.ClearComboBox(kBox);
  EXPECT_EQ(d.GetComboBoxItemCount(kBox), 0);
  EXPECT_EQ(d.AddComboBoxItem(kOther, "x"), -1);
  EXPECT_EQ(d.GetComboBoxItemCount(kOther), 0);
}

TEST_F(WindowTest, ComboBoxChoiceTypingAndLeavingSendTheirCommands) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddComboBox(kBox, 10, 10, 160);
    d->AddTextInput(kOther, nullptr, 10, 100, 100);
    d->SetComboBoxPrompt(kBox, "Pick a colour");
  });
  ControlDialog& d = dialog.get();
  auto* box = dynamic_cast<LCocoaComboBoxImpl*>(dialog.Control(kBox));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->lineEdit()->placeholderText(), QStringLiteral("Pick a colour"));
  SaveScreen(d.PlatformWindow(), "combo-box-prompt");
  for (const char* text : {"Red", "------------------------------", "Green", "Blue"})
    (void)d.AddComboBoxItem(kBox, text);
  d.SetComboBoxSelectionChangeCommand(kBox, 9001);
  d.SetComboBoxDropDownCommand(kBox, 9002);
  d.SetComboBoxChangeCommand(kBox, 9003);
  d.SetLostFocusCommand(kBox, 9004);

  box->showPopup();
  EXPECT_EQ(d.TakeCommands(), Commands{9002});
  ClickRow(box, 3);
  EXPECT_EQ(BoxText(d), "Blue");
  EXPECT_EQ(box->manager()->getSelectedItem(), 2);
  EXPECT_EQ(d.TakeCommands(), Commands{9001});

  // Typing a new text and leaving the box lists it.
  box->lineEdit()->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), "Teal");
  EXPECT_EQ(d.TakeCommands(), Commands(4, 9003));
  dialog.Control(kOther)->setFocus();
  EXPECT_EQ(d.TakeCommands(), Commands{9004});
  EXPECT_EQ(d.FindComboBoxItem(kBox, "Teal"), 3);
  // An emptied box adds nothing.
  box->lineEdit()->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
  dialog.Control(kOther)->setFocus();
  EXPECT_EQ(d.GetComboBoxItemCount(kBox), 4);
}

TEST_F(WindowTest, NumericComboBoxRefusesLettersWithAMessageAtTheBox) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddComboBox(kBox, 10, 10, 160); });
  ControlDialog& d = dialog.get();
  auto* box = dynamic_cast<LCocoaComboBoxImpl*>(dialog.Control(kBox));
  ASSERT_NE(box, nullptr);
  box->setIsNumeric(true);
  box->lineEdit()->setFocus();
  QTest::keyClicks(box->lineEdit(), "12a");
  EXPECT_EQ(BoxText(d), "12");
  ASSERT_TRUE(WaitFor([&] { return d.WindowBubbleTip()->tip && d.WindowBubbleTip()->tip->isShown(); }));
  EXPECT_EQ(d.WindowBubbleTip()->tip->text(), QStringLiteral("You can only type a number here."));
  EXPECT_EQ(d.WindowBubbleTip()->anchor, box);
  SaveScreen(d.PlatformWindow(), "combo-box-numeric-refusal");
  // Typing on hides the message and goes on from the kept number.
  QTest::keyClicks(box->lineEdit(), "3");
  EXPECT_EQ(BoxText(d), "123");
  EXPECT_FALSE(d.WindowBubbleTip()->tip->isShown());
}

TEST_F(WindowTest, ComboBoxShowsTheStartOfALongTextHoweverItIsSet) {
  // A supplier's name longer than the box: a person reads it from its
  // start, whichever road put it there.
  const char* const kLong = "Bergstr\xC3\xB6m Gro\xC3\x9Fhandel GmbH & Co. KG";
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddComboBox(kBox, 10, 10, 120);
    d->AddPushButton(kOther, "Other", 10, 100, 80, 24);
  });
  ControlDialog& d = dialog.get();
  auto* box = dynamic_cast<LCocoaComboBoxImpl*>(dialog.Control(kBox));
  ASSERT_NE(box, nullptr);
  struct Case {
    const char* road;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"text set", [&] { d.SetComboBoxText(kBox, kLong); }},
      {"entry selected", [&] { d.SelectComboBoxItem(kBox, 1); }},
      {"entry chosen with the arrow key",
       [&] {
         box->setFocus();
         QTest::keyClick(box, Qt::Key_Down);
       }},
      {"list filled again", [&] { (void)d.AddComboBoxItem(kBox, "Zeta"); }},
  };
  for (const Case& c : cases) {
    d.ClearComboBox(kBox);
    (void)d.AddComboBoxItem(kBox, "Acme");
    (void)d.AddComboBoxItem(kBox, kLong);
    d.SetComboBoxText(kBox, "Acme");
    if (std::string(c.road) == "list filled again") d.SetComboBoxText(kBox, kLong);
    dialog.Control(kOther)->setFocus();
    box->lineEdit()->setCursorPosition(box->lineEdit()->text().size());
    c.set();
    EXPECT_EQ(BoxText(d), kLong) << c.road;
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0) << c.road;
  }
  SaveScreen(d.PlatformWindow(), "combo-box-long-text");
}
