// Drops onto a list through its drop target: files from another program
// reach a target of file lists, and are refused without a word to any other
// target.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LDragDrop.h"
#include "gui/views/lists/LCocoaListViewImpl.h"
#include "gui/views/lists/LCocoaListViewManager.h"
#include "gui/views/lists/LWindowLists.h"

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

}  // namespace
