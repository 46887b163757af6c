#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LWindow;
class QDropEvent;
class QMimeData;
class QPointF;
class QWidget;

// What a drop delivers: dropped files (paths, sorted by name without regard
// to case) or the bytes of one data type.
class LDropData {
 public:
  virtual ~LDropData() = default;
};
class LDroppedFiles : public LDropData {
 public:
  std::vector<std::string> paths;
};
class LDroppedData : public LDropData {
 public:
  std::string bytes;
};

// The receiver of drops on one view of a window. Data types are known by
// their small ids (LPasteboardTypes: a MIME type name gets an id on first
// use; 'hfs ' stands for lists of files). A drag takes part when it comes
// from this program or when the target accepts file lists; the first type
// of the drag that the target accepts is the one delivered, and a drag that
// offers none of them is offered as its files. Points are device pixels of
// the window (below its toolbar band). Main thread only.
class LDropTarget {
 public:
  explicit LDropTarget(u32 acceptedFlavour);
  LDropTarget(const LDropTarget&) = delete;
  LDropTarget& operator=(const LDropTarget&) = delete;
  virtual ~LDropTarget();

  // Slot 6: whether the type is one the target takes.
  virtual bool AcceptsFlavour(u32 flavour) { return flavour == uAcceptedFlavour; }
  // Slots 7, 9, 10: a drag enters, moves over and leaves the view.
  virtual void OnDragEnter(i32 x, i32 y) {}
  virtual void OnDragOver(i32 x, i32 y) {}
  virtual void OnDragLeave() {}
  // Slot 11: the drop, at the point of the last OnDragOver (or enter). The
  // target may take the data over (move it out of *data); otherwise it is
  // freed after the call.
  virtual void OnDrop(u32 flavour, std::unique_ptr<LDropData>* data) {}

  // Makes the target the drop target of view (a view of the library).
  void Attach(LWindow* window, QWidget* view);
  void Detach();

  // The view's side of a drag (called by the view): answer whether the
  // drag is taken (a copy).
  bool DragEntered(const QMimeData* data, const QPointF& position, bool bFromThisProgram);
  bool DragUpdated(const QPointF& position);
  void DragExited();
  bool PerformDrop(const QMimeData* data, const QPointF& position);

  u32 AcceptedFlavour() const { return uAcceptedFlavour; }
  u32 CurrentFlavour() const { return uCurrentFlavour; }
  i32 DropX() const { return iDropX; }
  i32 DropY() const { return iDropY; }
  LWindow* pWindow = nullptr;
  QWidget* pView = nullptr;

 private:
  void Reset();
  void SetDropPoint(const QPointF& position);
  // The first type of the drag the target accepts; false when none.
  bool FindAcceptedType(const QMimeData* data);

  u32 uAcceptedFlavour;
  u32 uCurrentFlavour = 0;
  bool bInDrag = false;
  i32 iDropX = 0;
  i32 iDropY = 0;
};

// Receives files dropped on a view that has no drop target of its own (or
// whose target does not take part).
class LDragDropHandler {
 public:
  virtual ~LDragDropHandler();
  // Slot 0.
  virtual void OnDropFiles(const std::vector<std::string>& paths) = 0;
  void Attach(QWidget* view);
  void Detach();
  QWidget* pView = nullptr;
};

// Drags from one view of a window. Each drag runs until the person drops or
// gives up and answers whether the data was dropped (copied or moved).
class LDragSource {
 public:
  LDragSource() = default;
  LDragSource(const LDragSource&) = delete;
  LDragSource& operator=(const LDragSource&) = delete;
  virtual ~LDragSource();

  void Attach(LWindow* window, QWidget* view);
  void Detach();

  bool DragText(const char* text);
  bool DragFiles(const std::vector<std::string>& paths);
  // The bytes under a type name (a MIME type).
  bool DragData(const char* typeName, const void* data, u64 size);
  // Files promised by name: fnWrite(path) writes each one (into a fresh
  // private folder of the caches folder) only when a drop asks for the
  // files, and answers whether it wrote it. Files already written for this
  // drag are not written again.
  bool DragPromisedFiles(const std::vector<std::string>& names, std::function<bool(const char* path)> fnWrite);

  LWindow* pWindow = nullptr;
  QWidget* pView = nullptr;
  // The drag under way that this source answers for (none between drags):
  // its own drags, or the row drag of an outline view it is attached to.
  const void* pRecordedDrag = nullptr;

 private:
  bool Run(QMimeData* data);
};

// The files a drag promises are fetched in the receiving program by the
// system's promise protocol, which this desktop does not have: 2 (failed).
i32 LReadPromisedFiles(const QDropEvent* event, QWidget* owner, bool bPerform, std::vector<std::string>* files);
