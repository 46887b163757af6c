// Columns, colours and the commands of a list, through the list operations:
// stretch widths from character units, hiding and sizing columns, header
// title places, row colours, the double-click and right-click commands, and
// the background picture in the corner of the rows.
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ListTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "views/LGuiColor.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Commands = std::vector<u32>;

namespace {

constexpr u32 kCmdDouble = 4701;
constexpr u32 kCmdRight = 4702;

// The columns shown end exactly at the right edge of the rows' area.
int ShownColumnsWidth(LCocoaListViewImpl* view) {
  int total = 0;
  for (int column = 0; column < view->horizontalHeader()->count(); column++) {
    if (!view->isColumnHidden(column)) total += view->horizontalHeader()->sectionSize(column);
  }
  return total;
}

TEST_F(WindowTest, StretchColumnTakesTheFreeWidthAndOthersKeepTheirs) {
  static const LVColDynamicGlobal columns[] = {{"Item", 10, 0, true}, {"Qty", 6, 1, false}, {nullptr, -1, 4, false}};
  // Placed before it is initialised, and (as the main window does) created
  // unplaced, initialised and only then placed.
  struct Case {
    const char* label;
    const char* screen;
    std::function<void(ControlDialog*)> fnBuild;
  };
  const Case cases[] = {
      {"placed first", "list-stretch-placed-first",
       [](ControlDialog* d) {
         LWindowLists::AddListView(d, kList, nullptr, 0, 0, 400, 150);
         LWindowLists::InitListView(d, kList, columns);
       }},
      {"placed last", "list-stretch-placed-last",
       [](ControlDialog* d) {
         LWindowLists::CreateListView(d, kList, nullptr);
         LWindowLists::InitListView(d, kList, columns);
         LWindowLists::SetListViewRect(d, kList, 0, 0, 0, i32(400 * d->GetScale()), i32(150 * d->GetScale()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShownControlDialog d(c.fnBuild);
    ControlDialog* w = &d.get();
    LCocoaListViewImpl* view = ListView(d.get());
    Settle();
    const int qty = LWindowLists::GetListColumnWidth(w, kList, 1);
    EXPECT_GE(qty, 36);
    EXPECT_GE(LWindowLists::GetListColumnWidth(w, kList, 0), 68);
    EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width()) << "the stretch column takes the free width";
    EXPECT_EQ(view->horizontalScrollBar()->isVisible(), false);
    // A wider list gives all its new width to the stretch column.
    const int item = LWindowLists::GetListColumnWidth(w, kList, 0);
    view->resize(view->width() + 100, view->height());
    EXPECT_EQ(LWindowLists::GetListColumnWidth(w, kList, 0), item + 100);
    EXPECT_EQ(LWindowLists::GetListColumnWidth(w, kList, 1), qty);
    // Rows enough for a vertical scroll bar: the columns still fit.
    for (int i = 0; i < 40; i++) (void)LWindowLists::AddListRowTexts(w, kList, {"row", "1"});
    Settle();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width());
    SaveScreen(view->window(), c.screen);
  }
  ShownControlDialog d([](ControlDialog* d) {
    LWindowLists::AddListView(d, kList, nullptr, 0, 0, 400, 150);
    LWindowLists::InitListView(d, kList, columns);
  });
  ControlDialog* w = &d.get();
  LWindowLists::SetListColumnWidth(w, kList, 1, 90);
  EXPECT_EQ(LWindowLists::GetListColumnWidth(w, kList, 1), 90);
  LWindowLists::ShowListColumn(w, kList, 1, false);
  EXPECT_TRUE(ListView(d.get())->isColumnHidden(1));
  LWindowLists::ShowListColumn(w, kList, 1, true);
  EXPECT_FALSE(ListView(d.get())->isColumnHidden(1));
  EXPECT_EQ(LWindowLists::GetListColumnWidth(w, 4242, 0), 0);
}

// A list made inside a page that is hidden (a tab not chosen yet) has no
// rows to fill it: its stretch column still takes the free width once the
// page shows.
TEST_F(WindowTest, AListFirstShownAfterItWasHiddenStretchesItsColumn) {
  static const LVColDynamicGlobal columns[] = {{"Item", 10, 0, true}, {"Qty", 6, 1, false}, {nullptr, -1, 4, false}};
  // The list moves into a hidden page of the window once it has its columns.
  QWidget* page = nullptr;
  LCocoaListViewImpl* view = nullptr;
  ShownControlDialog d([&](ControlDialog* d) {
    page = new QWidget(d->View());
    page->setGeometry(0, 0, 400, 200);
    page->hide();
    LWindowLists::AddListView(d, kList, nullptr, 0, 0, 400, 150);
    LWindowLists::InitListView(d, kList, columns);
    view = LWindowLists::GetListView(d, kList);
    view->setParent(page);
  });
  ASSERT_NE(view, nullptr);
  view->show();
  Settle();
  ASSERT_FALSE(view->isVisible());
  // A picture of the window while the page is hidden lays out its hidden
  // widgets too: the list is sized before it ever shows.
  (void)d->View()->grab();
  page->show();
  Settle();
  ASSERT_TRUE(view->isVisible());
  EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width()) << "the stretch column takes the free width";
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  SaveScreen(view->window(), "list-stretch-shown-after-hidden");
}

// A hidden column leaves no gap: the column after it starts where the one
// before it ends, before and after the list is shown, and the hidden one
// comes back at the width it had.
TEST_F(WindowTest, HiddenColumnLeavesNoGapAndComesBackAtItsWidth) {
  static const LVColDynamicGlobal columns[] = {
      {"Item", 10, 0, true}, {"Ordered", 10, 1, false}, {"Received", 10, 1, false}, {nullptr, -1, 4, false}};
  for (const bool bHideBeforeShown : {true, false}) {
    SCOPED_TRACE(bHideBeforeShown ? "hidden before it is shown" : "hidden while shown");
    ShownControlDialog d([&](ControlDialog* d) {
      LWindowLists::AddListView(d, kList, nullptr, 0, 0, 400, 150);
      LWindowLists::InitListView(d, kList, columns);
      if (bHideBeforeShown) LWindowLists::ShowListColumn(d, kList, 1, false);
    });
    ControlDialog* w = &d.get();
    LCocoaListViewImpl* view = ListView(d.get());
    Settle();
    const int ordered = view->horizontalHeader()->sectionSize(1) > 0 ? view->horizontalHeader()->sectionSize(1) : -1;
    if (!bHideBeforeShown) LWindowLists::ShowListColumn(w, kList, 1, false);
    Settle();
    ASSERT_TRUE(view->isColumnHidden(1));
    EXPECT_EQ(view->horizontalHeader()->sectionPosition(2), view->horizontalHeader()->sectionSize(0));
    EXPECT_EQ(view->horizontalHeader()->length(), ShownColumnsWidth(view));
    EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width());
    SaveScreen(view->window(), bHideBeforeShown ? "list-hidden-column-first" : "list-hidden-column-later");
    LWindowLists::ShowListColumn(w, kList, 1, true);
    Settle();
    EXPECT_GE(LWindowLists::GetListColumnWidth(w, kList, 1), 68);
    if (ordered > 0) {
      EXPECT_EQ(LWindowLists::GetListColumnWidth(w, kList, 1), ordered);
    }
    EXPECT_EQ(view->horizontalHeader()->sectionPosition(2),
              view->horizontalHeader()->sectionSize(0) + view->horizontalHeader()->sectionSize(1));
  }
}

// Stretch columns share the free width equally, but one whose minimum is
// more than its share keeps its minimum and the others take what is left:
// the columns still end at the list's edge, with no sideways scrolling.
TEST_F(WindowTest, StretchColumnsWithUnequalMinimumsStillEndAtTheEdge) {
  static const LVColDynamicGlobal columns[] = {
      {"Item", 10, 0, true}, {"Description", 45, 0, true}, {"Qty", 6, 1, false}, {nullptr, -1, 4, false}};
  ShownControlDialog d([](ControlDialog* d) {
    LWindowLists::AddListView(d, kList, nullptr, 0, 0, 500, 150);
    LWindowLists::InitListView(d, kList, columns);
  });
  ControlDialog* w = &d.get();
  LCocoaListViewImpl* view = ListView(d.get());
  Settle();
  EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width());
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  EXPECT_GE(LWindowLists::GetListColumnWidth(w, kList, 1), 45 * 8 - 12) << "the wide one keeps its minimum";
  EXPECT_GE(LWindowLists::GetListColumnWidth(w, kList, 0), 10 * 8 - 12);
  SaveScreen(view->window(), "list-stretch-unequal-minimums");
}

TEST(LCocoaOutlineViewHeaderTest, TitlesLeaveRoomForTheSortIndicator) {
  const QRect section(100, 0, 120, 20);
  const QRect plain = section.adjusted(3, 0, -3, 0);
  // bArrow: for a right-aligned title, the header sorts (the title keeps its
  // place whichever column is sorted); for the others, the indicator shows.
  struct Case {
    Qt::Alignment alignment;
    bool bArrow;
    QRect expected;
  };
  const Case cases[] = {
      {Qt::AlignLeft, false, plain.adjusted(10, 0, 0, 0)},
      {Qt::AlignLeft, true, plain.adjusted(10, 0, -14, 0)},
      {Qt::AlignRight, true, plain.adjusted(0, 0, -20, 0)},
      {Qt::AlignRight, false, plain},
      {Qt::AlignHCenter, false, plain},
      {Qt::AlignHCenter, true, plain.adjusted(0, 0, -14, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LCocoaOutlineViewHeader::titleRectForBounds(section, c.alignment, c.bArrow), c.expected)
        << int(c.alignment) << " " << c.bArrow;
  }
}

TEST_F(WindowTest, RowColoursShowAfterTheReloadAndRowMinusOneDoesNothing) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  ControlDialog* w = &d.get();
  for (const char* text : {"Overdue", "Normal"}) (void)LWindowLists::AddListRow(w, kList, text, -1, 0);
  Settle();
  LRGBColor red;
  red.r = 0xC800;
  LRGBColor pale;
  pale.r = pale.g = 0xFF00;
  pale.b = 0xC000;
  LWindowLists::SetListRowTextColor(w, kList, -1, &red);
  LWindowLists::SetListRowTextColor(w, kList, 0, &red);
  LWindowLists::SetListRowBackgroundColor(w, kList, 0, &pale);
  QAbstractItemModel* model = ListView(d.get())->model();
  EXPECT_EQ(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(200, 0, 0));
  EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 192));
  EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid());
  SaveScreen(d->View(), "list_view_row_colours");
}

// A column's rectangle in the window is its header's, from the header's
// top to the rows' bottom; a hidden column has none. Sizing a column, and a
// sideways scroll, send the columns' command, and the rectangles follow.
TEST_F(WindowTest, ColumnRectanglesFollowTheColumnsAndTheirChangesAreSent) {
  constexpr u32 kCmdColumns = 4703;
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListColumnsChangeCommand(d, kList, kCmdColumns);
  });
  ControlDialog* w = &d.get();
  Settle();
  LCocoaListViewImpl* view = ListView(d.get());
  QHeaderView* header = view->horizontalHeader();
  const auto headerRect = [&](int column) {
    const QPoint topLeft = header->viewport()->mapTo(w->View(), QPoint(header->sectionViewportPosition(column), 0));
    const int bottom = view->viewport()->mapTo(w->View(), QPoint(0, view->viewport()->height())).y();
    return QRect(topLeft.x(), topLeft.y(), header->sectionSize(column), bottom - topLeft.y());
  };
  const auto columnRect = [&](int column) {
    i32 x = -1, y = -1, width = -1, height = -1;
    const bool bFound = LWindowLists::GetListColumnRect(w, kList, column, &x, &y, &width, &height);
    return bFound ? QRect(x, y, width, height) : QRect();
  };
  const QRect before = columnRect(1);
  EXPECT_EQ(before, headerRect(1));
  EXPECT_EQ(columnRect(2), headerRect(2));
  // The list at (10, 10), 200 high: the columns start inside its frame and
  // end above its bottom.
  EXPECT_GT(columnRect(0).left(), 10);
  EXPECT_LT(columnRect(0).left(), 14);
  EXPECT_LE(before.bottom(), 209);
  EXPECT_GT(before.bottom(), 200);

  (void)d->TakeCommands();
  header->resizeSection(0, header->sectionSize(0) - 40);
  Commands sent = d->TakeCommands();
  EXPECT_NE(std::find(sent.begin(), sent.end(), kCmdColumns), sent.end());
  EXPECT_EQ(columnRect(1), before.translated(-40, 0));

  // Wider than the list: a sideways scroll moves them.
  header->resizeSection(2, 600);
  Settle();
  (void)d->TakeCommands();
  view->horizontalScrollBar()->setValue(50);
  sent = d->TakeCommands();
  EXPECT_NE(std::find(sent.begin(), sent.end(), kCmdColumns), sent.end());
  EXPECT_EQ(columnRect(1), headerRect(1));
  EXPECT_EQ(columnRect(1).left(), before.left() - 40 - 50);

  LWindowLists::ShowListColumn(w, kList, 2, false);
  EXPECT_EQ(columnRect(2), QRect());
  EXPECT_EQ(columnRect(7), QRect());
  SaveScreen(d->View(), "list_view_column_rectangles");
}

TEST_F(WindowTest, DoubleClickAndRightClickSendTheirCommands) {
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListDoubleClickCommand(d, kList, kCmdDouble);
    LWindowLists::SetRightClickCommand(d, kList, kCmdRight);
  });
  ControlDialog* w = &d.get();
  for (const char* text : {"One", "Two"}) (void)LWindowLists::AddListRow(w, kList, text, -1, 0);
  Settle();
  LCocoaListViewImpl* view = ListView(d.get());
  const QPoint row1 = view->visualRect(view->model()->index(1, 0)).center();
  (void)d->TakeCommands();
  // A person's double click: a click, then the second press.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
  EXPECT_TRUE(WaitFor(
      [&] {
        const Commands& c = d->commands;
        return std::find(c.begin(), c.end(), kCmdDouble) != c.end();
      },
      2000));
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 1);
  (void)d->TakeCommands();
  QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, row1);
  EXPECT_EQ(d->TakeCommands(), Commands({kCmdRight}));
}

TEST_F(WindowTest, BackgroundPictureSitsInTheCornerOfTheVisibleRowsWhateverTheScrolling) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  ControlDialog* w = &d.get();
  for (int i = 0; i < 60; i++) (void)LWindowLists::AddListRowTexts(w, kList, {("row " + std::to_string(i)).c_str()});
  Settle();
  LCocoaListViewImpl* view = ListView(d.get());
  QImage picture(48, 32, QImage::Format_ARGB32);
  picture.fill(Qt::darkGreen);
  view->setBackgroundImage(&picture);
  ASSERT_TRUE(view->hasBackgroundImage());
  auto* label = view->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  // In the bottom-right corner of the rows' area, at 60 % opacity, over the rows.
  const auto expectInCorner = [&](const char* when) {
    const QRect rows = view->viewport()->geometry();
    EXPECT_EQ(label->geometry(), QRect(rows.right() + 1 - 48, rows.bottom() + 1 - 32, 48, 32)) << when;
  };
  expectInCorner("shown");
  auto* opacity = dynamic_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
  ASSERT_NE(opacity, nullptr);
  EXPECT_DOUBLE_EQ(opacity->opacity(), 0.6);
  EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach the rows below";
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  expectInCorner("scrolled to the end");
  view->resize(view->width() + 60, view->height() - 40);
  expectInCorner("resized");
  LWindowLists::SelectListRow(w, kList, 59);
  expectInCorner("after a selection");
  SaveScreen(d->View(), "list_view_background_picture");
  // A new picture replaces the old one; none removes it.
  view->setBackgroundImage(&picture);
  EXPECT_EQ(view->findChildren<QLabel*>().size(), 1);
  LWindowLists::SetListBackgroundImage(w, kList, 0);
  EXPECT_FALSE(view->hasBackgroundImage());
  EXPECT_TRUE(view->findChildren<QLabel*>().isEmpty());
}

}  // namespace

namespace {

// A list fitted to its first rows keeps fitting the texts of later fills,
// until the user drags a column's edge: his widths stay then.
TEST_F(WindowTest, AListFittedOnceFitsEveryLaterFillUntilTheUserSizesAColumn) {
  static const LVColDynamicGlobal columns[] = {
      {"Item", 6, 0, false}, {"Description", 10, 0, true}, {"Location", 6, 0, false}, {nullptr, -1, 4, false}};
  ShownControlDialog d([](ControlDialog* d) {
    LWindowLists::AddListView(d, kList, nullptr, 0, 0, 520, 200);
    LWindowLists::InitListView(d, kList, columns);
  });
  ControlDialog* w = &d.get();
  (void)LWindowLists::AddListRowTexts(w, kList, {"A1", "Short", "Van"});
  Settle();
  LWindowLists::FitListColumns(w, kList);
  Settle();
  EXPECT_THAT(CutListTexts(w, kList), ::testing::IsEmpty());
  // A later fill brings longer texts; nobody asks for a fit again.
  (void)LWindowLists::AddListRowTexts(w, kList, {"COFFEE-GRINDER-250", "Grinder", "Main Warehouse"});
  Settle();
  SaveScreen(d->View(), "list-fitted-later-fill");
  EXPECT_THAT(CutListTexts(w, kList), ::testing::IsEmpty());

  // The user narrows the Location column by dragging its right edge.
  LCocoaListViewImpl* view = ListView(d.get());
  QHeaderView* header = view->horizontalHeader();
  const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
  const int y = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
  QTest::mouseMove(header->viewport(), QPoint(edge - 40, y));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge - 40, y));
  const int usersWidth = header->sectionSize(2);
  (void)LWindowLists::AddListRowTexts(w, kList, {"B2", "Bolt", "A location with a very long name indeed"});
  Settle();
  EXPECT_EQ(header->sectionSize(2), usersWidth) << "the user's width stays";
}

}  // namespace

namespace {

// Each title as the header draws it in its section: the text left once it
// is shortened to the room its margins (and, on a sorting header, the sort
// indicator) leave, measured in the header's own font.
std::vector<std::string> TitlesAsDrawn(LCocoaListViewImpl* view, bool bSortable) {
  std::vector<std::string> titles;
  QHeaderView* header = view->horizontalHeader();
  const QFontMetrics metrics(LCocoaOutlineViewHeader::titleFont());
  for (int column = 0; column < header->count(); column++) {
    if (view->isColumnHidden(column)) continue;
    const QString title = view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const auto alignment =
        Qt::Alignment(view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    const QRect section(header->sectionPosition(column), 0, header->sectionSize(column), header->height());
    const int room = LCocoaOutlineViewHeader::titleRectForBounds(section, alignment, bSortable).width();
    titles.push_back(metrics.elidedText(title, Qt::ElideRight, room).toStdString());
  }
  return titles;
}

// Columns declared narrower than their titles (a two-character ID, a
// five-character Quantity) still show their titles whole, in an empty list
// and in one with rows, with or without a sort indicator; a title set later
// widens its column. Only a width the user drags himself may cut a title.
TEST_F(WindowTest, NoColumnIsNarrowerThanItsTitleUnlessTheUserSizesIt) {
  static const LVColDynamicGlobal columns[] = {{"ID", 2, 0, false},
                                               {"Name", 10, 0, true},
                                               {"Quantity", 5, 1, false},
                                               {"On Order", 5, 1, false},
                                               {nullptr, -1, 4, false}};
  struct Case {
    const char* screen;
    bool bSortable;
    bool bRows;
  };
  const Case cases[] = {
      {"list-titles-whole-empty", false, false},
      {"list-titles-whole-sorting-header", true, false},
      {"list-titles-whole-with-rows", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ShownControlDialog d([&](ControlDialog* d) {
      LListFlags flags;
      flags.bytes[0] = c.bSortable ? 1 : 0;
      LWindowLists::AddListView(d, kList, &flags, 0, 0, 380, 150);
      LWindowLists::InitListView(d, kList, columns);
    });
    ControlDialog* w = &d.get();
    LCocoaListViewImpl* view = ListView(d.get());
    if (c.bRows) {
      (void)LWindowLists::AddListRowTexts(w, kList, {"7", "Espresso cups", "12", "40"});
      (void)LWindowLists::AddListRowTexts(w, kList, {"8", "Saucers", "3", "0"});
    }
    Settle();
    SaveScreen(view->window(), c.screen);
    EXPECT_THAT(TitlesAsDrawn(view, c.bSortable), ::testing::ElementsAre("ID", "Name", "Quantity", "On Order"));
    EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width()) << "the stretch column takes what is left";
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  }

  ShownControlDialog d([](ControlDialog* d) {
    LWindowLists::AddListView(d, kList, nullptr, 0, 0, 380, 150);
    LWindowLists::InitListView(d, kList, columns);
  });
  ControlDialog* w = &d.get();
  LCocoaListViewImpl* view = ListView(d.get());
  Settle();
  // A longer title given later.
  LWindowLists::GetListManager(w, kList)->setColumnHeaderTitle("Quantity Received", 2);
  Settle();
  SaveScreen(view->window(), "list-titles-whole-retitled");
  EXPECT_THAT(TitlesAsDrawn(view, false), ::testing::ElementsAre("ID", "Name", "Quantity Received", "On Order"));

  // The user drags the ID column's right edge to the left, past its title.
  QHeaderView* header = view->horizontalHeader();
  const int before = header->sectionSize(0);
  const int edge = header->sectionViewportPosition(0) + before - 1;
  const int y = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
  QTest::mouseMove(header->viewport(), QPoint(edge - 8, y));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge - 8, y));
  Settle();
  EXPECT_EQ(header->sectionSize(0), before - 8) << "the user's width stays";
  EXPECT_THAT(TitlesAsDrawn(view, false),
              ::testing::ElementsAre(::testing::Ne("ID"), "Name", "Quantity Received", "On Order"));
}

}  // namespace

namespace {

// The main window's item list: a sorting header, the Item column stretching,
// and the rows of a shop with a dozen items.
const LVColDynamicGlobal kItemColumns[] = {
    {"Item", 13, 0, true},    {"Description", 12, 0, false}, {"Category", 8, 0, false}, {"Tax", 6, 0, false},
    {"Cost", 9, 1, false},    {"Price", 9, 1, false},        {"Location", 8, 0, false}, {"Quantity", 8, 1, false},
    {"Measure", 8, 0, false}, {nullptr, 0, 0, false}};

// Builds the main window's item list, sorting headers and all, so many
// points wide in a dialog.
std::function<void(ControlDialog*)> SortingItemList(int width) {
  return [width](ControlDialog* d) {
    LListFlags flags;
    flags.bytes[0] = 1;  // the headers sort
    LWindowLists::AddListView(d, kList, &flags, 0, 0, width, 300);
    LWindowLists::InitListView(d, kList, kItemColumns);
  };
}

// Fills the list with the shop's rows and fits its columns, as a whole fill
// of the main window does.
void AddShopRowsAndFit(ControlDialog* d) {
  struct Row {
    const char* texts[9];
  };
  static const Row rows[] = {
      {{"BIT10", "Drill bit set 10 pc", "Power Tools", "None", "$3.15", "$6.95", "Main Warehouse", "7", ""}},
      {{"DRKIT", "Drill starter kit", "Power Tools", "None", "$43.05", "$74.50", "Main Warehouse", "1", ""}},
      {{"DRL18", "Cordless drill 18 V", "Power Tools", "None", "$39.90", "$69.00", "Main Warehouse", "1", ""}},
      {{"GLV2", "Work gloves pair", "Hand Tools", "None", "$3.40", "$6.20", "", "0", ""}},
      {{"HAM16", "Claw hammer 16 oz", "Hand Tools", "None", "$7.25", "$12.99", "Main Warehouse", "5", ""}},
      {{"HAM16", "Claw hammer 16 oz", "Hand Tools", "None", "$7.25", "$12.99", "Back Shop", "3", ""}},
      {{"PLR8", "Pliers, long nose 8 in", "Hand Tools", "None", "$3.80", "$7.45", "Main Warehouse", "12", ""}},
      {{"SAW22", "Scie \xC3\xA9go\xC3\xAFne 22 in \xE2\x80\x93 S\xC3\xA4ge", "Hand Tools", "None", "$11.20", "$19.90",
        "Back Shop", "4", ""}},
      {{"SCR6", "Screwdriver set 6 pc", "Hand Tools", "None", "$4.10", "$8.49", "Back Shop", "6", ""}},
      {{"TAPE5", "Measuring tape 5 m", "Hand Tools", "None", "$2.35", "$5.75", "Main Warehouse", "4", ""}},
      {{"WRN10", "Adjustable wrench 10 in", "Power Tools", "None", "$8.40", "$8.40", "Back Shop", "10", ""}},
  };
  for (const Row& r : rows) {
    const char* const* t = r.texts;
    (void)LWindowLists::AddListRowTexts(d, kList, {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]});
  }
  Settle();
  LWindowLists::FitListColumns(d, kList);
  Settle();
}

// Rows whose texts need a little more than the list's width (as the main
// window's item list of a dozen items) and far more: the fitted columns end
// within the rows' area, with no sideways scroll bar, when the list is
// filled, after a restart brings back the widths it kept, and after the
// list is narrowed; widened again, the shortened texts show whole.
TEST_F(WindowTest, FittedColumnsEndWithinTheRowsEvenWhereTheTextsNeedMore) {
  constexpr char kSettings[] = "FittedItemList";
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, kSettings);
  struct Case {
    const char* screen;
    int width;
  };
  const Case cases[] = {{"list-fitted-few-pixels-short", 690}, {"list-fitted-far-too-narrow", 620}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    for (const bool bRestarted : {false, true}) {
      SCOPED_TRACE(bRestarted ? "started again with the kept widths" : "first start");
      ShownControlDialog d(
          [&](ControlDialog* d) {
            LListFlags flags;
            flags.bytes[0] = 1;  // the headers sort
            LWindowLists::AddListView(d, kList, &flags, 0, 0, c.width, 300);
            LWindowLists::InitListViewWithSettings(d, kList, kItemColumns, kSettings);
          },
          c.width + 20, 320);
      ControlDialog* w = &d.get();
      LCocoaListViewImpl* view = ListView(d.get());
      Settle();
      AddShopRowsAndFit(w);
      SaveScreen(view->window(), (std::string(c.screen) + (bRestarted ? "-again" : "")).c_str());
      EXPECT_LE(ShownColumnsWidth(view), view->viewport()->width());
      EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(view->verticalScrollBar()->isVisible());
      // Narrowed by the user, the list still shows every column.
      view->resize(view->width() - 40, view->height());
      Settle();
      EXPECT_LE(ShownColumnsWidth(view), view->viewport()->width()) << "narrowed";
      EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "narrowed";
      LWindowLists::DestroyListView(w, kList, kSettings);
    }
  }
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, kSettings);

  // Room enough again: nothing stays shortened.
  ShownControlDialog d(SortingItemList(600), 1100, 320);
  ControlDialog* w = &d.get();
  LCocoaListViewImpl* view = ListView(d.get());
  Settle();
  AddShopRowsAndFit(w);
  EXPECT_THAT(CutListTexts(w, kList), ::testing::Not(::testing::IsEmpty())) << "600 points are too few";
  view->resize(1000, view->height());
  Settle();
  SaveScreen(view->window(), "list-fitted-widened-again");
  EXPECT_THAT(CutListTexts(w, kList), ::testing::IsEmpty());
  EXPECT_EQ(ShownColumnsWidth(view), view->viewport()->width());
}

}  // namespace

namespace {

// The texts a person finds shortened in the list (cells only), each as it
// stands in its row.
std::vector<std::string> CutCells(LWindow* window) {
  std::vector<std::string> cells;
  for (const std::string& found : CutListTexts(window, kList)) {
    if (found.rfind("cell \"", 0) != 0) continue;
    cells.push_back(found.substr(6, found.find("\" (row") - 6));
  }
  return cells;
}

// A shop's long codes, names and amounts in the main window's item list,
// narrower than they all need: the codes, amounts and the one-word tax name
// show whole, the descriptions, categories and location names (texts of
// words) are the ones shortened, and the empty Measure column keeps only
// its title's room.
TEST_F(WindowTest, CodesAndAmountsShowWholeBeforeFreeTexts) {
  ShownControlDialog d(SortingItemList(760), 780, 320);
  ControlDialog* w = &d.get();
  LCocoaListViewImpl* view = ListView(d.get());
  Settle();
  struct Row {
    const char* texts[9];
  };
  static const Row rows[] = {
      {{"COFFEE-BEANS-250G", "Arabica coffee beans, whole, 250 g bag", "Coffee and Tea Supplies", "Default", "$812.50",
        "$1,249.00", "Main Warehouse Annex", "1249", ""}},
      {{"GREENLEAF-TEA-ASSAM-500", "Assam black tea, loose leaf, 500 g tin", "Coffee and Tea Supplies", "Exempt",
        "$189.50", "$279.00", "Back Shop Storeroom", "7", ""}},
      {{"MUG-STONEWARE-12OZ", "Stoneware mug 12 oz, Bergstr\xC3\xB6m Gro\xC3\x9Fhandel", "Tableware", "Default",
        "$3.15", "$6.95", "Main Warehouse Annex", "120", ""}},
  };
  for (const Row& r : rows) {
    const char* const* t = r.texts;
    (void)LWindowLists::AddListRowTexts(w, kList, {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]});
  }
  Settle();
  LWindowLists::FitListColumns(w, kList);
  Settle();
  SaveScreen(view->window(), "list-codes-and-amounts-whole");
  const std::vector<std::string> cut = CutCells(w);
  EXPECT_THAT(cut, ::testing::Not(::testing::IsEmpty())) << "760 points are too few for every text";
  EXPECT_THAT(cut, ::testing::Each(::testing::HasSubstr(" "))) << "a code or an amount is shortened";
  EXPECT_LE(ShownColumnsWidth(view), view->viewport()->width());
  QHeaderView* header = view->horizontalHeader();
  EXPECT_EQ(header->sectionSize(8), LCocoaOutlineViewHeader::titleWidth("Measure", Qt::AlignLeft, /*bArrow=*/true))
      << "the empty column holds room";
}

}  // namespace
