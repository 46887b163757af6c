/*
 * Connects a view's drag events to drop targets, file handlers and drag sources. For an incoming
 * drag the view calls DragEntered first, which picks the type and sets bInDrag; the update, exit
 * and drop calls do nothing without that flag. PerformDrop then reads the data and hands it to
 * OnDrop. For an outgoing drag, the Drag methods build the data and Run blocks until the drag
 * ends. Attach and Detach keep the view's pointer and the object's own pView in step.
 */
#include "gui/LDragDrop.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "gui/LClipboard.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaViewBase.h"

namespace {

constexpr char kUriList[] = "text/uri-list";

// The local files a drag carries, each cut to 259 bytes, sorted by name
// without regard to case.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // Links that are not local files are left out, so the result can be empty even when the drag
    // carries URLs.
    if (!url.isLocalFile()) continue;
    char path[kLTextSize];
    LStrCopyN(path, url.toLocalFile().toUtf8().constData(), kLTextSize);
    paths.emplace_back(path);
  }
  // Whole paths are compared, so /a/z.txt comes before /b/a.txt. Paths that differ only in case
  // have no fixed order between them.
  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  return paths;
}

// Files written only when a drop asks for them.
class LDragSourceDataProvider : public QMimeData {
 public:
  LDragSourceDataProvider(std::vector<std::string> names, std::function<bool(const char*)> fnWrite)
      : names(std::move(names)), fnWrite(std::move(fnWrite)) {}
  QStringList formats() const override { return {QString::fromLatin1(kUriList)}; }
  // Answered from the type name alone, so asking what the drag offers writes no files.
  bool hasFormat(const QString& type) const override { return type == QLatin1String(kUriList); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != QLatin1String(kUriList)) return QVariant();
    if (!bWritten) WriteFiles();
    QVariantList list;
    for (const std::string& path : written) list.append(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
    return list;
  }

 private:
  void WriteFiles() const {
    // Set before the work starts, so a failed attempt is not repeated and later reads return the
    // same list.
    bWritten = true;
    char caches[kLTextSize];
    LGetCachesFolder(caches);
    std::string pattern = std::string(caches) + "/0XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on pattern is the real folder's
    // path.
    if (!mkdtemp(pattern.data())) return;
    for (const std::string& name : names) {
      // A name is a file name, never a path into another folder.
      if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
      const std::string path = pattern + "/" + name;
      // A file whose writer answers false is left out of the list, and the others are still
      // delivered.
      if (fnWrite && fnWrite(path.c_str())) written.push_back(path);
    }
  }

  std::vector<std::string> names;
  std::function<bool(const char*)> fnWrite;
  mutable bool bWritten = false;
  mutable std::vector<std::string> written;
};

}  // namespace

// --- Drop target ---

LDropTarget::LDropTarget(u32 acceptedFlavour) : uAcceptedFlavour(acceptedFlavour) {
  // File lists answer to their id from the start.
  (void)LPasteboardTypes::GetName(LPasteboardTypes::kFileList);
}

LDropTarget::~LDropTarget() {
  Detach();
}

void LDropTarget::Attach(LWindow* window, QWidget* view) {
  // Releases the previous view first, or it would go on sending its drags to this target.
  Detach();
  pWindow = window;
  pView = view;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->setDropTarget(this);
}

void LDropTarget::Detach() {
  // The view is cleared only while it still points here; a target attached to it later stays in
  // place.
  if (auto* base = dynamic_cast<LCocoaViewBase*>(pView); base && base->dropTarget() == this)
    base->setDropTarget(nullptr);
  Reset();
  pWindow = nullptr;
  pView = nullptr;
}

void LDropTarget::Reset() {
  // The drop point is kept on purpose: PerformDrop resets before OnDrop, which can still read
  // DropX and DropY.
  uCurrentFlavour = 0;
  bInDrag = false;
}

void LDropTarget::SetDropPoint(const QPointF& position) {
  if (!pWindow || !pView) {
    iDropX = iDropY = 0;
    return;
  }
  const double scale = LWindow::GetBackingScale(pView);
  // A scale below 1 counts as 1. At scale 2 with a toolbar height of 30, position (10.5, 20)
  // becomes (21, 70), as the toolbar height is added after scaling.
  const double factor = scale > 1 ? scale : 1.0;
  iDropX = i32(std::lround(position.x() * factor));
  iDropY = i32(std::lround(position.y() * factor)) + LWindow::GetToolbarHeight(pView);
}

bool LDropTarget::FindAcceptedType(const QMimeData* data) {
  if (!data) return false;
  for (const QString& format : data->formats()) {
    // Looking a type up gives it an id if it had none, even when the target then refuses it.
    const u32 id = LPasteboardTypes::GetId(format.toUtf8().constData());
    if (AcceptsFlavour(id)) {
      uCurrentFlavour = id;
      return true;
    }
  }
  return false;
}

bool LDropTarget::DragEntered(const QMimeData* data, const QPointF& position, bool bFromThisProgram) {
  if (!pWindow || !pWindow->IsCreated()) return false;
  if (!bFromThisProgram && uAcceptedFlavour != LPasteboardTypes::kFileList) return false;
  Reset();
  if (!FindAcceptedType(data)) {
    // Offered as its files; the names are read at the drop, so files that
    // are written only when dropped are not fetched by passing over.
    if (!data || !data->hasUrls()) return false;
    uCurrentFlavour = LPasteboardTypes::kFileList;
  }
  // This decides the fallback to files; a type found by FindAcceptedType has already been put to
  // the same question.
  if (!AcceptsFlavour(uCurrentFlavour)) {
    Reset();
    return false;
  }
  bInDrag = true;
  SetDropPoint(position);
  OnDragEnter(iDropX, iDropY);
  return true;
}

bool LDropTarget::DragUpdated(const QPointF& position) {
  if (!bInDrag) return false;
  SetDropPoint(position);
  OnDragOver(iDropX, iDropY);
  return true;
}

void LDropTarget::DragExited() {
  if (!bInDrag) return;
  // Called before the reset, so the override can still read the current type.
  OnDragLeave();
  Reset();
}

bool LDropTarget::PerformDrop(const QMimeData* data, const QPointF& position) {
  if (!bInDrag || !data) return false;
  SetDropPoint(position);
  std::unique_ptr<LDropData> dropped;
  if (uCurrentFlavour == LPasteboardTypes::kFileList) {
    auto files = std::make_unique<LDroppedFiles>();
    // The list may be empty, for example when the drag holds only web links; OnDrop is still
    // called.
    files->paths = DraggedFiles(data);
    dropped = std::move(files);
  } else {
    const char* name = LPasteboardTypes::GetName(uCurrentFlavour);
    const QByteArray bytes = name[0] ? data->data(QString::fromUtf8(name)) : QByteArray();
    // Without bytes the drop is refused and the drag state ends, with no call to OnDrop.
    if (bytes.isEmpty()) {
      Reset();
      return false;
    }
    auto block = std::make_unique<LDroppedData>();
    // The length is passed explicitly, so zero bytes inside the data are kept.
    block->bytes.assign(bytes.constData(), size_t(bytes.size()));
    dropped = std::move(block);
  }
  // Copied first because Reset clears it. Inside OnDrop the type comes from the argument, as
  // CurrentFlavour() is already 0.
  const u32 flavour = uCurrentFlavour;
  Reset();
  OnDrop(flavour, &dropped);
  return true;
}

// --- Drag-drop handler ---

LDragDropHandler::~LDragDropHandler() {
  Detach();
}

void LDragDropHandler::Attach(QWidget* view) {
  Detach();
  pView = view;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->setDragDropHandler(this);
}

void LDragDropHandler::Detach() {
  if (auto* base = dynamic_cast<LCocoaViewBase*>(pView); base && base->dragDropHandler() == this)
    base->setDragDropHandler(nullptr);
  pView = nullptr;
}

// --- Drag source ---

LDragSource::~LDragSource() {
  Detach();
}

void LDragSource::Attach(LWindow* window, QWidget* view) {
  Detach();
  pWindow = window;
  pView = view;
  if (auto* base = dynamic_cast<LCocoaViewBase*>(view)) base->setDragSource(this);
}

void LDragSource::Detach() {
  if (auto* base = dynamic_cast<LCocoaViewBase*>(pView); base && base->dragSource() == this)
    base->setDragSource(nullptr);
  pWindow = nullptr;
  pView = nullptr;
}

// Takes ownership of data on every path: it is deleted here without a view, and otherwise handed
// to the drag.
bool LDragSource::Run(QMimeData* data) {
  if (!pView) {
    delete data;
    return false;
  }
  // The drag owns the data and goes with the view's next event turn.
  auto* drag = new QDrag(pView);
  drag->setMimeData(data);
  pRecordedDrag = drag;
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  // Other code can run while exec waits and may record another drag, which must not be cleared
  // here.
  if (pRecordedDrag == drag) pRecordedDrag = nullptr;
  return action == Qt::CopyAction || action == Qt::MoveAction;
}

bool LDragSource::DragText(const char* text) {
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(text ? text : ""));
  return Run(data);
}

bool LDragSource::DragFiles(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
  data->setUrls(urls);
  return Run(data);
}

bool LDragSource::DragData(const char* typeName, const void* bytes, u64 size) {
  // Checked before anything is allocated, so there is nothing to free on this path.
  if (!typeName || !*typeName) return false;
  auto* data = new QMimeData;
  // QByteArray copies the bytes, so the caller's buffer is not needed once this line is done.
  data->setData(QString::fromUtf8(typeName), QByteArray(static_cast<const char*>(bytes), qsizetype(size)));
  return Run(data);
}

bool LDragSource::DragPromisedFiles(const std::vector<std::string>& names, std::function<bool(const char*)> fnWrite) {
  // The writer is stored in the drag's data and can be called while Run is still waiting, so
  // whatever it refers to must live at least that long.
  return Run(new LDragSourceDataProvider(names, std::move(fnWrite)));
}

// Reads none of its arguments and leaves files as it was.
i32 LReadPromisedFiles(const QDropEvent* event, QWidget* owner, bool bPerform, std::vector<std::string>* files) {
  return 2;
}
