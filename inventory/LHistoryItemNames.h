#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LInternedTexts.h"
#include "inventory/LTextArena.h"

class LItemCatalogue;

// The code and description of the items that a history search's lines name,
// from the process's item catalogue (an item without a readable record gives
// two empty texts). Each day's lines name items as their files are when the
// day is begun, and each item keeps, for the rest of the search, the names of
// its first line.
//
// A year of lines names tens of thousands of items, and a process searches
// the same history again and again: while the catalogue watches its folder,
// the names found stay with the process's items folder from one search to the
// next, and each day the catalogue's change report tells which items were
// added, changed or removed since (or that it cannot tell, when all are
// looked up again). Only those, and items never named before, are looked up
// in the catalogue. A key whose record file's name reads back as another key
// (a key too long for a file name) is kept for one search only, as the report
// names it by that other key. Without a watch, or while another search of the
// same folder holds the kept names, a search keeps its own.
class LHistoryItemNames {
 public:
  explicit LHistoryItemNames(const char* itemsPath);
  ~LHistoryItemNames();
  LHistoryItemNames(const LHistoryItemNames&) = delete;
  LHistoryItemNames& operator=(const LHistoryItemNames&) = delete;

  // Takes in the changes complete now, before a day's lines.
  void BeginDay();
  // The names of the item of key; the texts live as long as this.
  void Find(const char* key, const char** code, const char** description);

  struct Table;

 private:
  void DropAll();
  void Drop(u32 n);

  std::string itemsPath_;
  LItemCatalogue& catalogue_;
  std::unique_lock<std::mutex> hold_;  // of the kept names, when this search uses them
  std::unique_ptr<Table> own_;         // otherwise
  Table* table_ = nullptr;
  bool bFollowing_ = false;  // the kept names follow the catalogue's change report
};
