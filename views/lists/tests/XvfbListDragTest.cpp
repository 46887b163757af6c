// On a real X display (run by guilists_tests.xvfb under Xvfb): a row a
// person drags with the mouse out of one list lands on the drop target of
// another list, which receives the row's text, while the source list's
// window, drag handler and drag source hear the drag begin, move and end.
// A drag that only passes over the other list is offered to its target and
// withdrawn. Elsewhere these tests are skipped.
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LDragDrop.h"
#include "gui/tests/XvfbTestSupport.h"
#include "testsupport/TestPatience.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Texts = std::vector<std::string>;

namespace {

constexpr i32 kFrom = kList;
constexpr i32 kTo = 902;
constexpr u32 kCmdDragStart = 4612;

class XvfbListTest : public KXvfbTest::XvfbWindowTest {};

// The receiving list's drop target: takes plain text and adds it as a row
// of its list, as a window does with what is dropped on it.
class RowTarget : public LDropTarget {
 public:
  RowTarget() : LDropTarget(LPasteboardTypes::GetId("text/plain")) {}
  Texts calls;
  std::vector<QPoint> overPoints;
  std::string dropped;
  QPoint dropPoint;
  void OnDragEnter(i32 x, i32 y) override { calls.push_back("enter"); }
  void OnDragOver(i32 x, i32 y) override { overPoints.emplace_back(x, y); }
  void OnDragLeave() override { calls.push_back("leave"); }
  void OnDrop(u32 flavour, std::unique_ptr<LDropData>* data) override {
    calls.push_back("drop");
    auto* block = dynamic_cast<LDroppedData*>(data->get());
    dropped = block ? block->bytes : "(no data)";
    dropPoint = QPoint(DropX(), DropY());
    (void)LWindowLists::AddListRow(pWindow, kTo, dropped.c_str(), -1, 0);
  }
};

// The source list's drag handler: while the drag moves it checks that the
// drag source records the drag and that the list is the dragged view.
class SourceHandler : public LListViewDragHandler {
 public:
  LDragSource* source = nullptr;
  LCocoaListViewImpl* view = nullptr;
  Texts calls;
  int moves = 0;
  bool bRecordedWhileMoving = true;
  QPoint endPoint;
  void Began(i32 id) override { calls.push_back("began " + std::to_string(id)); }
  void Moved(i32 id, i32 x, i32 y) override {
    moves++;
    bRecordedWhileMoving =
        bRecordedWhileMoving && source->pRecordedDrag != nullptr && LCocoaOutlineViewManager::draggedView() == view;
  }
  void EndedAtRow(i32 id, i32 row) override { calls.push_back("ended at row " + std::to_string(row)); }
  void EndedAtPoint(i32 id, i32 x, i32 y) override {
    calls.push_back("ended");
    endPoint = QPoint(x, y);
  }
};

// Two lists side by side: the stock at one location and the rows to move.
struct TwoLists {
  ShownControlDialog dialog{[](ControlDialog* d) {
                              LListFlags flags;
                              LWindowLists::AddListView(d, kFrom, &flags, 10, 10, 300, 200);
                              LWindowLists::InitListView(d, kFrom, kColumns);
                              LWindowLists::AddListView(d, kTo, &flags, 330, 10, 300, 200);
                              LWindowLists::InitListView(d, kTo, kColumns);
                            },
                            640, 300};
  LDragSource source;
  SourceHandler handler;
  RowTarget target;

  TwoLists() {
    ControlDialog* w = &dialog.get();
    dialog->SetWindowPosition(60, 60);
    for (const char* item : {"Bolt", "Nut", "Washer"}) (void)LWindowLists::AddListRow(w, kFrom, item, -1, 0);
    (void)LWindowLists::AddListRow(w, kTo, "Hinge", -1, 0);
    Settle();
    LCocoaListViewImpl* from = From();
    from->manager()->setDragStartCommand(i32(kCmdDragStart));
    source.Attach(w, from);
    from->manager()->setDragSource(&source);
    handler.source = &source;
    handler.view = from;
    from->manager()->setLvDragHandler(&handler);
    target.Attach(w, To());
    To()->manager()->setDropTarget(&target);
  }
  ~TwoLists() {
    From()->manager()->setDragSource(nullptr);
    To()->manager()->setDropTarget(nullptr);
    source.Detach();
    target.Detach();
  }
  LCocoaListViewImpl* From() { return LWindowLists::GetListView(&dialog.get(), kFrom); }
  LCocoaListViewImpl* To() { return LWindowLists::GetListView(&dialog.get(), kTo); }
  QPoint RowOnScreen(LCocoaListViewImpl* list, int row) {
    return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
  }
  QPoint CentreOnScreen(QWidget* view) { return view->mapToGlobal(view->rect().center()); }
  // The list's area in device pixels of the window.
  QRect InWindowPixels(QWidget* view) {
    const double scale = dialog->GetScale();
    const QRect r(view->mapTo(dialog->View(), QPoint(0, 0)), view->size());
    return QRect(int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale));
  }
  std::vector<std::string> Rows(i32 id) {
    std::vector<std::string> rows;
    for (LVIterator it(&dialog.get(), id); it.IsValid(); it.Next()) {
      char buf[kLTextSize];
      LWindowLists::GetListItemText(&dialog.get(), id, it.GetRow(), 0, buf);
      rows.emplace_back(buf);
    }
    return rows;
  }
};

}  // namespace

TEST_F(XvfbListTest, RowDraggedOntoAnotherListReachesItsDropTarget) {
  struct Case {
    const char* label;
    bool bDropOnTarget;
  };
  const Case cases[] = {{"let go over the other list", true},
                        {"passes over the other list and is let go below both", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TwoLists w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.dialog->PlatformWindow(), KTest::PatienceMs()));
    QTest::qWait(200);
    (void)w.dialog->TakeCommands();
    const QPoint over = w.CentreOnScreen(w.To()->viewport());
    const QPoint below = w.dialog->View()->mapToGlobal(QPoint(320, 270));
    QProcess tool;
    KXvfbTest::DragWithTheMouse(tool, w.RowOnScreen(w.From(), 2), c.bDropOnTarget ? over : below,
                                c.bDropOnTarget ? std::vector<QPoint>{} : std::vector<QPoint>{over});
    ASSERT_TRUE(WaitFor([&] { return tool.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(WaitFor([&] { return w.handler.calls.size() >= 3; })) << "the drag ended";

    // The source's side: the window heard the start, the dragged row is
    // the selection, the handler followed the pointer, and the drag
    // source's record of the drag went with its end.
    const std::vector<u32> commands = w.dialog->TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCmdDragStart), 1);
    EXPECT_EQ(LWindowLists::GetListSelectedRow(&w.dialog.get(), kFrom), 2);
    EXPECT_EQ(w.handler.calls, Texts({"began " + std::to_string(kFrom), "ended at row 3", "ended"}))
        << "ended beside the source's rows: after the last";
    EXPECT_GT(w.handler.moves, 0);
    EXPECT_TRUE(w.handler.bRecordedWhileMoving) << "the source and the dragged view record the drag under way";
    EXPECT_EQ(w.source.pRecordedDrag, nullptr);
    EXPECT_FALSE(w.From()->manager()->bDragging);

    // The target's side: entered, moved over in window pixels inside the
    // list, and either dropped with the row's text or left.
    const QRect targetArea = w.InWindowPixels(w.To());
    ASSERT_FALSE(w.target.overPoints.empty());
    for (QPoint p : w.target.overPoints) EXPECT_TRUE(targetArea.contains(p)) << p.x() << "," << p.y();
    if (c.bDropOnTarget) {
      EXPECT_EQ(w.target.calls, Texts({"enter", "drop"}));
      EXPECT_EQ(w.target.dropped, "Washer");
      EXPECT_TRUE(targetArea.contains(w.target.dropPoint));
      EXPECT_TRUE(targetArea.contains(w.handler.endPoint)) << "the source saw the drag end over the target";
      EXPECT_EQ(w.Rows(kTo), Texts({"Hinge", "Washer"}));
      SaveScreen(w.dialog->View(), "xvfb-list-row-dropped");
    } else {
      EXPECT_EQ(w.target.calls, Texts({"enter", "leave"}));
      EXPECT_EQ(w.Rows(kTo), Texts({"Hinge"}));
    }
    EXPECT_EQ(w.Rows(kFrom), Texts({"Bolt", "Nut", "Washer"})) << "a copy: the source keeps its rows";
  }
}
