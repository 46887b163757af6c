/*
 * Wraps the session clipboard for text and change notices, and keeps the table that maps data type
 * names to ids. Each clipboard access goes through Clipboard(), which gives null before the
 * application object exists, so reads then find no text and writes do nothing. GetId, Register and
 * GetName share one table that lives until the program ends.
 */
#include "gui/LClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <deque>
#include <string>

#include "views/LQStringFromUTF8.h"

namespace {

QClipboard* Clipboard() {
  return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

struct TypeEntry {
  std::string name;
  u32 id = 0;
};

// A deque: names handed out stay where they are when entries are added.
std::deque<TypeEntry>& Types() {
  static std::deque<TypeEntry> types;
  return types;
}

u32 gNextTypeId = 1;

}  // namespace

bool LClipboardHasText() {
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasText();
}

void LClipboardGetText(LStringLong* out) {
  out->Clear();
  if (!LClipboardHasText()) return;
  // Clipboard() cannot be null here, because LClipboardHasText has just found data through it.
  out->Assign(Clipboard()->text().toUtf8().constData());
}

void LClipboardSetText(const char* text) {
  if (QClipboard* clipboard = Clipboard()) clipboard->setText(LQStringFromUTF8(text));
}

LClipboardWatcher::LClipboardWatcher(std::function<void()> fn) : fnChanged(std::move(fn)) {
  if (QClipboard* clipboard = Clipboard()) {
    connection = QObject::connect(clipboard, &QClipboard::dataChanged, [this] {
      ++uChangeCount;
      if (fnChanged) fnChanged();
    });
  }
}

LClipboardWatcher::~LClipboardWatcher() {
  QObject::disconnect(connection);
}

namespace LPasteboardTypes {

u32 GetId(const char* name) {
  const std::string wanted = name ? name : "";
  for (const TypeEntry& entry : Types()) {
    if (entry.name == wanted && entry.id != 0) return entry.id;
  }
  // New names count up from 1, so two unknown names get 1 and 2. An entry registered with id 0
  // counts as unknown and has its id replaced in place.
  const u32 id = gNextTypeId++;
  Register(name, id);
  return id;
}

void Register(const char* name, u32 id) {
  const std::string wanted = name ? name : "";
  for (TypeEntry& entry : Types()) {
    if (entry.name == wanted) {
      entry.id = id;
      return;
    }
  }
  Types().push_front(TypeEntry{wanted, id});
}

const char* GetName(u32 id) {
  if (id == 0) return "";
  if (id == kFileList) Register("text/uri-list", kFileList);
  for (const TypeEntry& entry : Types()) {
    if (entry.id == id) return entry.name.c_str();
  }
  return "";
}

}  // namespace LPasteboardTypes
