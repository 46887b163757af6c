#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LCatalogueItem.h"
#include "inventory/LItemCatalogueFile.h"

// A record file's status as a catalogue entry keeps it, in 28 bytes: the
// size in 24 bits and the device as its number among the few devices the
// process met. A status that does not fit (a file of 16 MiB or more, more
// than 254 devices) is kept as unfit, and an unfit status equals none: its
// file is read again rather than believed.
struct __attribute__((packed)) LPackedFileStamp {
  static constexpr u32 kUnfit = 0xFFFFFFFFu;
  u64 inode = 0;
  i64 modified = 0;
  i64 changed = 0;
  u32 sizeAndDevice = kUnfit;  // the size, then the device's number in the top 8 bits

  LPackedFileStamp() = default;
  // Implicit: an entry's stamp is set from a file's status.
  LPackedFileStamp(const LItemFileStamp& stamp);  // NOLINT(google-explicit-constructor)
  [[nodiscard]] LItemFileStamp Unpacked() const;
  bool operator==(const LItemFileStamp& other) const;
};

// What the catalogue knows of one record file (56 bytes).
struct LItemCatalogueEntry {
  LCatalogueItemRef item;
  LPackedFileStamp stamp;
  u32 walk = 0;  // the last walk that saw it
  u32 pass = 0;  // the last reading of the whole folder that listed it

 private:
  friend class LItemCatalogueEntries;
  // The file's name: kNumbered, "<nameRef>.dat"; kNamed, the store's other
  // name nameRef; kFree, no entry.
  enum NameForm : u8 { kFree, kNumbered, kNamed };
  static constexpr u32 kMostNameRef = (1u << 28) - 1;
  u32 nameRef : 28 = 0;
  u32 nameForm : 2 = kFree;

 public:
  // The file changed so shortly before it was read that its status is never believed.
  bool bRacy : 1 = false;
  // Read or compared while the current watch was on: from then on only a
  // report of the watch makes it stale.
  bool bWatched : 1 = false;
};

// The entries of a catalogue by record file name, in one vector with an
// open-addressing index of 32-bit places, instead of a hash node per file: a
// million items cost some 65 bytes each here. Nearly every record file is
// named by its number ("<n>.dat", n under 2^28), kept as that number; any
// other name is kept beside. An entry's place stays its own until it is erased (a freed
// place is used again); references to entries last only until the next
// Emplace.
class LItemCatalogueEntries {
 public:
  using Entry = LItemCatalogueEntry;
  static constexpr u32 kNone = 0xFFFFFFFFu;

  LItemCatalogueEntries() = default;
  LItemCatalogueEntries(const LItemCatalogueEntries&) = delete;
  LItemCatalogueEntries& operator=(const LItemCatalogueEntries&) = delete;

  // The place of the entry of the file of that name; kNone when none.
  [[nodiscard]] u32 Find(std::string_view name) const;
  // The entry of that name; null when none.
  [[nodiscard]] Entry* Get(std::string_view name) {
    const u32 at = Find(name);
    return at == kNone ? nullptr : &entries_[at];
  }
  [[nodiscard]] bool Contains(std::string_view name) const { return Find(name) != kNone; }
  // The place of the entry of that name, made empty when there was none (*pNew).
  u32 Emplace(std::string_view name, bool* pNew);
  void Erase(u32 at);
  [[nodiscard]] Entry& At(u32 at) { return entries_[at]; }
  [[nodiscard]] const Entry& At(u32 at) const { return entries_[at]; }
  [[nodiscard]] std::string NameOf(u32 at) const;
  [[nodiscard]] u64 Size() const { return count_; }
  void Reserve(u64 count);
  void Clear();
  // Calls f(place, entry) for each entry, in no particular order; f may erase
  // the entry it is given.
  template <class F>
  void ForEach(const F& f) {
    for (u32 at = 0; at < entries_.size(); ++at) {
      if (entries_[at].nameForm != Entry::kFree) f(at, entries_[at]);
    }
  }
  // Bytes the store holds (the items' own not counted).
  [[nodiscard]] u64 Footprint() const;

 private:
  // A name as the index compares it.
  struct Name {
    std::string_view text;
    bool bNumbered = false;
    u32 number = 0;
    u64 hash = 0;
  };
  [[nodiscard]] static Name NameFor(std::string_view text);
  [[nodiscard]] static bool IsFree(u32 at);
  [[nodiscard]] u64 HashAt(u32 at) const;
  [[nodiscard]] bool Matches(u32 at, const Name& name) const;
  // The index slot holding the name's place, or the empty slot where it would go.
  [[nodiscard]] u64 SlotOf(const Name& name) const;
  void Grow();

  std::vector<Entry> entries_;
  std::vector<u32> free_;  // places erased, used again first
  u64 count_ = 0;
  std::vector<u32> index_;  // places by name's hash; kNone where empty
  std::vector<std::string> names_;
  std::vector<u32> freeNames_;
};
