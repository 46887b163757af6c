#include "inventory/LHistoryItemNames.h"

#include <cstring>
#include <map>
#include <string>

#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
#include "inventory/LItemCatalogue.h"

struct LHistoryItemNames::Table {
  enum State : u8 {
    kUnknown,     // to be looked up
    kKnown,       // as the catalogue told, and no change reported since
    kThisSearch,  // changed since, or a key whose file reads as another key:
                  // kept by the search that named it, then looked up again
  };
  struct Names {
    const char* code = "";  // as a record's text field reads it
    const char* description = "";
    u64 search = 0;  // the last search that named it
    State state = kUnknown;
  };

  LInternedTexts keys;
  std::vector<Names> names;  // by the key's number
  LTextArena texts;
  std::vector<u32> thisSearch;  // the numbers in state kThisSearch
  u64 search = 0;
  u64 mark = 0;       // of the catalogue's change report; 0 for none
  u64 forgotten = 0;  // names whose texts the arena still holds for nothing
};

namespace {

// The names kept for one items folder, for the life of the process.
struct Kept {
  std::mutex lock;
  std::unique_ptr<LHistoryItemNames::Table> table = std::make_unique<LHistoryItemNames::Table>();
};

Kept& KeptFor(const char* itemsPath) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<Kept>> byPath;
  std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<Kept>& kept = byPath[itemsPath];
  if (!kept) kept = std::make_unique<Kept>();
  return *kept;
}

// True when the change report names the item of key by key itself: the key
// of its record file's name (as the catalogue finds the file) is key.
bool FileNamesKey(const char* itemsPath, const char* key) {
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, itemsPath, key);
  char fileName[kLTextSize];
  LGetFileName(fileName, path);
  const u64 length = std::strlen(fileName);
  if (length < 4) return false;
  fileName[length - 4] = 0;  // ".dat"
  char named[kLTextSize];
  LRecordUnescapeKey(named, fileName);
  return std::strcmp(named, key) == 0;
}

}  // namespace

LHistoryItemNames::LHistoryItemNames(const char* itemsPath)
    : itemsPath_(itemsPath), catalogue_(LItemCatalogue::For(itemsPath)) {
  // (Starts the watch in a process's first search.)
  catalogue_.Sync();
  Kept& kept = KeptFor(itemsPath);
  if (catalogue_.IsWatched()) hold_ = std::unique_lock<std::mutex>(kept.lock, std::try_to_lock);
  if (hold_.owns_lock()) {
    // Texts of names looked up again pile up in the arena: past as many as
    // are held, everything starts over.
    if (kept.table->forgotten > 4096 + kept.table->names.size()) {
      auto fresh = std::make_unique<Table>();
      fresh->mark = kept.table->mark;
      fresh->search = kept.table->search;
      kept.table = std::move(fresh);
    }
    table_ = kept.table.get();
    bFollowing_ = true;
  } else {
    own_ = std::make_unique<Table>();
    table_ = own_.get();
  }
  ++table_->search;
}

LHistoryItemNames::~LHistoryItemNames() {
  for (const u32 n : table_->thisSearch) {
    table_->names[n].state = Table::kUnknown;
    ++table_->forgotten;
  }
  table_->thisSearch.clear();
}

void LHistoryItemNames::BeginDay() {
  // A watch lost for good (and not set up again) leaves a change report that
  // would read the whole folder each day: the rest of the search looks items
  // up as a search without a watch does, and keeps them for itself.
  if (bFollowing_ && !catalogue_.IsWatched()) {
    bFollowing_ = false;
    table_->mark = 0;
    DropAll();
  }
  if (!bFollowing_) {
    catalogue_.Sync();
    return;
  }
  std::vector<std::string> changed;
  std::vector<std::string> removed;
  u64 next = 0;
  const bool bTold = catalogue_.ChangesSince(table_->mark, &changed, &removed, &next);
  table_->mark = next;
  if (!bTold) {
    DropAll();
    return;
  }
  for (const std::vector<std::string>* keys : {&changed, &removed}) {
    for (const std::string& key : *keys) {
      const u32 n = table_->keys.Find(key);
      if (n != LInternedTexts::kNone) Drop(n);
    }
  }
}

void LHistoryItemNames::DropAll() {
  for (u32 n = 0; n < table_->names.size(); ++n) Drop(n);
}

// Names this search used stay for it; the others are looked up when next named.
void LHistoryItemNames::Drop(u32 n) {
  Table::Names& names = table_->names[n];
  if (names.state != Table::kKnown) return;
  if (names.search == table_->search) {
    names.state = Table::kThisSearch;
    table_->thisSearch.push_back(n);
    return;
  }
  names.state = Table::kUnknown;
  ++table_->forgotten;
}

void LHistoryItemNames::Find(const char* key, const char** code, const char** description) {
  bool bNew = false;
  const u32 n = table_->keys.Intern(key, &bNew);
  if (bNew) table_->names.emplace_back();
  Table::Names* names = &table_->names[n];
  if (names->state == Table::kUnknown) {
    names->code = "";
    names->description = "";
    if (const LCatalogueItemRef item = catalogue_.ItemAsOfSync(key)) {
      char text[kLTextSize];
      item->Code(text);
      names->code = table_->texts.Copy(text);
      names->description = table_->texts.Copy(item->Text(LCatalogueItem::kDescription));
    }
    names->state = Table::kKnown;
    if (hold_.owns_lock() && (!bFollowing_ || (key[0] && !FileNamesKey(itemsPath_.c_str(), key)))) {
      names->state = Table::kThisSearch;
      table_->thisSearch.push_back(n);
    }
  }
  names->search = table_->search;
  *code = names->code;
  *description = names->description;
}
