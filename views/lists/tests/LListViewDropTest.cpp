// Drags and drops of a list: drops onto it through its drop target: files from another program
// reach a target of file lists, and are refused without a word to any other
// target. Rows drag out through a handler or an attached drag source.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LDragDrop.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using Texts = std::vector<std::string>;

namespace {

class RecordingTarget : public LDropTarget {
 public:
  using LDropTarget::LDropTarget;
  Texts calls;
  void OnDragEnter(i32 x, i32 y) override { calls.push_back("enter"); }
  void OnDragLeave() override { calls.push_back("leave"); }
  void OnDrop(u32 flavour, std::unique_ptr<LDropData>* data) override {
    auto* files = dynamic_cast<LDroppedFiles*>(data->get());
    calls.push_back("drop " + (files && !files->paths.empty() ? files->paths.front() : std::string("nothing")));
  }
};

// A drag of one file from another program (no source in this one) that
// enters the list's rows and is dropped there.
bool DragFileOnto(QWidget* viewport, const QPoint& at) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/stock.csv"))});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

TEST_F(WindowTest, FilesFromAnotherProgramReachOnlyAFileListTarget) {
  for (u32 flavour : {LPasteboardTypes::kFileList, u32(LFourCharCode("TEXT"))}) {
    RecordingTarget target(flavour);
    ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
    LCocoaListViewImpl* view = ListView(d.get());
    target.Attach(&d.get(), view);
    view->manager()->setDropTarget(&target);
    const bool bTaken = DragFileOnto(view->viewport(), QPoint(40, 30));
    if (flavour == LPasteboardTypes::kFileList) {
      EXPECT_TRUE(bTaken);
      EXPECT_EQ(target.calls, Texts({"enter", "drop /tmp/stock.csv"}));
    } else {
      EXPECT_FALSE(bTaken);
      EXPECT_TRUE(target.calls.empty()) << "the target hears nothing";
    }
    view->manager()->setDropTarget(nullptr);
    target.Detach();
  }
}

constexpr u32 kCmdDragStart = 4611;

class RowDragRecorder : public LListViewDragHandler {
 public:
  Texts calls;
  void Began(i32 id) override { calls.push_back("began"); }
  void EndedAtRow(i32 id, i32 row) override { calls.push_back("row " + std::to_string(row)); }
};

// Presses on the row and moves with the button held: the first move picks
// the row up, the next one past the drag distance starts the drag.
void DragRow(LCocoaListViewImpl* from, int row) {
  const QPoint start = from->visualRect(from->model()->index(row, 0)).center();
  QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  QCursor::setPos(from->viewport()->mapToGlobal(QPoint(40, -30)));
  for (int dy : {3, 30}) {
    const QPoint moved = start + QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, moved, from->viewport()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(from->viewport(), &move);
  }
  QTest::mouseRelease(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
}

TEST_F(WindowTest, RowsDragThroughAHandlerOrAnAttachedDragSource) {
  // Rows drag out through a list's drag handler or through a drag source
  // attached to the view; without either they stay put. A drag the source
  // records of its own is left on its record.
  enum class Drags { kHandler, kSource, kSourceBusy, kNeither };
  struct Case {
    const char* label;
    Drags drags;
  };
  const Case cases[] = {{"drag handler", Drags::kHandler},
                        {"drag source", Drags::kSource},
                        {"drag source with a drag of its own", Drags::kSourceBusy},
                        {"neither", Drags::kNeither}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LDragSource source;
    const int ownDrag = 0;
    RowDragRecorder drag;
    ShownControlDialog d([&](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
    ControlDialog* w = &d.get();
    for (const char* item : {"Bolt", "Nut", "Washer"}) (void)LWindowLists::AddListRow(w, kList, item, -1, 0);
    Settle();
    LCocoaListViewImpl* from = ListView(d.get());
    from->manager()->setDragStartCommand(i32(kCmdDragStart));
    if (c.drags == Drags::kHandler) from->manager()->setLvDragHandler(&drag);
    if (c.drags == Drags::kSource || c.drags == Drags::kSourceBusy) {
      source.Attach(w, from);
      from->manager()->setDragSource(&source);
    }
    if (c.drags == Drags::kSourceBusy) source.pRecordedDrag = &ownDrag;
    EXPECT_EQ(from->dragEnabled(), c.drags != Drags::kNeither);
    (void)d->TakeCommands();

    DragRow(from, 2);
    const std::vector<u32> commands = d->TakeCommands();
    const bool bStarted = std::find(commands.begin(), commands.end(), kCmdDragStart) != commands.end();
    EXPECT_EQ(bStarted, c.drags != Drags::kNeither) << "the window hears the drag start";
    if (c.drags == Drags::kHandler) {
      EXPECT_EQ(drag.calls, Texts({"began", "row 0"}));
    }
    if (c.drags != Drags::kNeither) {
      EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2) << "the dragged row is the selection";
    }
    // The source's record goes with the row drag, but not a drag of its own.
    EXPECT_EQ(source.pRecordedDrag, c.drags == Drags::kSourceBusy ? &ownDrag : nullptr);
    from->manager()->setDragSource(nullptr);
    source.Detach();
    LWindowLists::DestroyListView(w, kList, nullptr);
  }
}

}  // namespace
