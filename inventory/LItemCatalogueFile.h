#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LCatalogueItem.h"

struct stat;

// The item catalogue of one items folder as it is kept between processes: one
// file in the user's caches folder per items folder, so that a process that
// starts reads one file instead of every item record.
//
// The file records, for each record file, the status the file had when it
// was read (device, inode, size, modification and change times) beside what
// was read. A reader believes an entry only while the record file still has
// that status (see LItemCatalogue); the file itself is believed only when it
// is whole: a header with the format's version, the folder it describes (by
// device and inode) and a checksum of everything else. A torn, truncated or
// edited file, one of another version or of another folder is not read at all.
//
// Written whole to a temporary file and renamed into place: readers see the
// old file or the new one. Not flushed to the disk: a file cut short by a
// crash fails its checksum and is simply made again.

// The status of a record file that tells whether it changed.
struct LItemFileStamp {
  u64 device = 0;
  u64 inode = 0;
  u64 size = 0;
  i64 modified = 0;  // nanoseconds
  i64 changed = 0;
  bool operator==(const LItemFileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
           changed == other.changed;
  }
};
[[nodiscard]] LItemFileStamp ItemFileStampOf(const struct stat& info);

struct LItemCatalogueFileEntry {
  std::string name;  // the record file's name in the folder
  LItemFileStamp stamp;
  // The file changed so shortly before it was read that a later write in the
  // same clock tick would leave its status alike: never believed on status.
  bool bRacy = false;
  LCatalogueItemRef item;
};

// The file that keeps the catalogue of the items folder at that path.
[[nodiscard]] std::string ItemCatalogueFilePath(const char* itemsPath);

// Writes the entries as the catalogue of the folder of that device and inode;
// false (the file left as it was) when it could not be written, or when
// stop (may be empty) said so while it was being made.
[[nodiscard]] bool WriteItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                                          const std::vector<const LItemCatalogueFileEntry*>& entries,
                                          const std::function<bool()>& stop = {});
// Reads the catalogue of the folder of that device and inode; false (out
// empty) when the file is missing or is not a whole, unchanged catalogue of
// that folder in this format.
[[nodiscard]] bool ReadItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                                         std::vector<LItemCatalogueFileEntry>* out);

// The same for a reader that keeps the entries in a layout of its own: once
// the whole file is found sound, room is told the number of entries, then
// take is given each in the file's order (its name valid only during the
// call); neither is called when the file is not read.
using LItemCatalogueFileTake =
    std::function<void(std::string_view name, const LItemFileStamp& stamp, bool bRacy, LCatalogueItemRef item)>;
[[nodiscard]] bool ReadItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                                         const std::function<void(u64 count)>& room,
                                         const LItemCatalogueFileTake& take);
