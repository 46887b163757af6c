// Drops on a view of a window: which drags a drop target takes part in,
// the type it gets, dropped files sorted by name, the drop point in window
// pixels, and files dropped on a view with only a drag-drop handler.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "gui/LClipboard.h"
#include "gui/LDragDrop.h"
#include "gui/cocoa/LCocoaViewBase.h"

using KWindowTest::SaveScreen;

namespace {

// Writes each call down as text, such as "enter 40,50", so that one comparison of the events list
// checks the order of the calls and their points together.
class RecordingTarget : public LDropTarget {
 public:
  using LDropTarget::LDropTarget;
  std::vector<std::string> events;
  std::vector<std::string> files;
  std::string bytes;
  // Stays 0 until a drop arrives, which is how the table of cases below recognises a refused drag.
  u32 droppedFlavour = 0;
  bool bKeep = false;
  std::unique_ptr<LDropData> kept;
  void OnDragEnter(i32 x, i32 y) override { events.push_back("enter " + std::to_string(x) + "," + std::to_string(y)); }
  void OnDragOver(i32 x, i32 y) override { events.push_back("over " + std::to_string(x) + "," + std::to_string(y)); }
  void OnDragLeave() override { events.push_back("leave"); }
  // The data comes as a pointer to the owning unique_ptr, so a target may take it over by moving
  // it out or leave it where it is. The casts tell a list of files from a block of bytes.
  void OnDrop(u32 flavour, std::unique_ptr<LDropData>* data) override {
    events.push_back("drop");
    droppedFlavour = flavour;
    if (auto* list = dynamic_cast<LDroppedFiles*>(data->get())) files = list->paths;
    if (auto* block = dynamic_cast<LDroppedData*>(data->get())) bytes = block->bytes;
    // Must come after the two casts: once the data is moved out, data->get() is null and there
    // would be nothing left to copy.
    if (bKeep) kept = std::move(*data);
  }
};

// Each drop replaces the list of the one before, and the handler is told no position.
struct FileHandler : LDragDropHandler {
  std::vector<std::string> dropped;
  void OnDropFiles(const std::vector<std::string>& paths) override { dropped = paths; }
};

// Returns a raw pointer that the caller has to free; DragOnto does so. The paths become file URLs
// in the order given, so any sorting seen later is done by the receiver.
QMimeData* Files(std::initializer_list<const char*> paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const char* p : paths) urls.append(QUrl::fromLocalFile(QString::fromUtf8(p)));
  data->setUrls(urls);
  return data;
}

// A drag from another program entering, moving over and dropping on view;
// answers whether the view took the drop.
bool DragOnto(QWidget* view, QMimeData* data, QPoint at, bool bDrop = true) {
  // Takes ownership, so the data is freed on every return path. It is declared before the events
  // that point to it and is therefore destroyed after them.
  std::unique_ptr<QMimeData> owned(data);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
  // A view that refuses the enter event gets no move and no drop.
  if (!enter.isAccepted()) return false;
  // Moved by 2 and 3 so that the enter and over points differ: a drag at 40,50 is dropped at
  // 42,53.
  QDragMoveEvent move(at + QPoint(2, 3), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  if (!bDrop) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    // A drag that leaves answers false as well, so false alone does not tell a refusal from a
    // departure.
    return false;
  }
  QDropEvent drop(QPointF(at + QPoint(2, 3)), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &drop);
  return drop.isAccepted();
}

}  // namespace

TEST_F(WindowTest, FilesDroppedFromAnotherProgramReachTheTargetSortedWithTheirPoint) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddStaticText(1, "Drop files here", nullptr, 10, 10, 200, 20); },
                            300, 200);
  ControlDialog& d = dialog.get();
  RecordingTarget target(LPasteboardTypes::kFileList);
  target.Attach(&d, d.View());
  EXPECT_TRUE(d.View()->acceptDrops());
  // Handed over out of order on purpose. The capital A comes before b whether or not case counts,
  // so this list does not settle which way names are compared.
  ASSERT_TRUE(DragOnto(d.View(), Files({"/tmp/b.csv", "/tmp/A.csv", "/tmp/c.csv"}), QPoint(40, 50)));
  const double scale = d.GetScale();
  // The factor is a whole number of at least 1: a scale of 2 gives 2 and turns 40 into 80, while
  // 1.5 is cut to 1 and leaves 40 as it is.
  const i32 f = scale > 1 ? i32(scale) : 1;
  const std::vector<std::string> events = {
      "enter " + std::to_string(40 * f) + "," + std::to_string(50 * f),
      "over " + std::to_string(42 * f) + "," + std::to_string(53 * f),
      "drop",
  };
  EXPECT_EQ(target.events, events);
  EXPECT_EQ(target.droppedFlavour, LPasteboardTypes::kFileList);
  EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/A.csv", "/tmp/b.csv", "/tmp/c.csv"}));
  // The drop point is that of the last move, 42, and not the 40 where the drag entered.
  EXPECT_EQ(target.DropX(), 42 * f);
  SaveScreen(d.PlatformWindow(), "drop-target");

  // A drag that leaves again drops nothing.
  target.events.clear();
  EXPECT_FALSE(DragOnto(d.View(), Files({"/tmp/x.csv"}), QPoint(5, 5), /*bDrop=*/false));
  EXPECT_EQ(target.events.back(), "leave");
  // Enter, over and leave make three, so a stray drop would show up in the count.
  EXPECT_EQ(target.events.size(), 3u);
  target.Detach();
  // Attaching switched the view's acceptance of drops on, and detaching switches it off again.
  EXPECT_FALSE(d.View()->acceptDrops());
}

TEST_F(WindowTest, DropTargetTakesOnlyTheDragsItIsMadeFor) {
  ShownControlDialog dialog([](ControlDialog*) {}, 300, 200);
  ControlDialog& d = dialog.get();
  const u32 text = LPasteboardTypes::GetId("text/plain");
  const u32 csv = LPasteboardTypes::GetId("text/csv");
  EXPECT_NE(text, csv);
  EXPECT_EQ(LPasteboardTypes::GetId("text/plain"), text);
  EXPECT_STREQ(LPasteboardTypes::GetName(text), "text/plain");
  EXPECT_STREQ(LPasteboardTypes::GetName(LPasteboardTypes::kFileList), "text/uri-list");
  // An unknown id of 0 gives an empty string and not a null pointer, which EXPECT_STREQ would tell
  // apart.
  EXPECT_STREQ(LPasteboardTypes::GetName(0), "");

  struct Case {
    const char* what;
    u32 accepted;
    // A function and not a finished object, because DragOnto frees the data it is given.
    std::function<QMimeData*()> fnData;
    bool bTaken;
    u32 flavour;
  };
  auto textData = [] {
    auto* data = new QMimeData;
    data->setText("12 boxes");
    return data;
  };
  const Case cases[] = {
      // Only file-list targets take drags of other programs.
      {"text target, text from outside", text, textData, false, 0},
      {"file target, files", LPasteboardTypes::kFileList, [] { return Files({"/tmp/a"}); }, true,
       LPasteboardTypes::kFileList},
      {"file target, text only", LPasteboardTypes::kFileList, textData, false, 0},
  };
  for (const Case& c : cases) {
    // Lives for one pass, so droppedFlavour starts at 0 again and the next target is attached
    // after this one is destroyed.
    RecordingTarget target(c.accepted);
    target.Attach(&d, d.View());
    EXPECT_EQ(DragOnto(d.View(), c.fnData(), QPoint(10, 10)), c.bTaken) << c.what;
    EXPECT_EQ(target.droppedFlavour, c.flavour) << c.what;
  }
  // What the target takes over stays with it after the drop.
  RecordingTarget keeper(LPasteboardTypes::kFileList);
  keeper.bKeep = true;
  keeper.Attach(&d, d.View());
  ASSERT_TRUE(DragOnto(d.View(), Files({"/tmp/kept"}), QPoint(10, 10)));
  // By now DragOnto has freed the mime data, so the kept list must hold its own copies of the
  // paths.
  auto* kept = dynamic_cast<LDroppedFiles*>(keeper.kept.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->paths, std::vector<std::string>{"/tmp/kept"});
}

TEST_F(WindowTest, ViewWithOnlyAHandlerReceivesDroppedFiles) {
  ShownControlDialog dialog([](ControlDialog*) {}, 300, 200);
  ControlDialog& d = dialog.get();
  // The dialog's view is the Qt parent and deletes the area. No drop target is attached to it, so
  // what arrives below comes through the handler alone.
  auto* area = new LCocoaViewBase(d.View(), &d);
  area->setGeometry(0, 0, 100, 100);
  area->show();
  FileHandler handler;
  handler.Attach(area);
  EXPECT_TRUE(area->acceptDrops());
  EXPECT_TRUE(DragOnto(area, Files({"/tmp/one.txt", "/tmp/two.txt"}), QPoint(5, 5)));
  EXPECT_EQ(handler.dropped, (std::vector<std::string>{"/tmp/one.txt", "/tmp/two.txt"}));
  auto* text = new QMimeData;
  text->setText("not files");
  EXPECT_FALSE(DragOnto(area, text, QPoint(5, 5)));
  // Promised files of other programs have no protocol here.
  std::vector<std::string> files;
  // Answers 2 and leaves the list empty, so callers must look at the result and not count on files
  // being filled.
  EXPECT_EQ(LReadPromisedFiles(nullptr, area, true, &files), 2);
  EXPECT_TRUE(files.empty());
}
