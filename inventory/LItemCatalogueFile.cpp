#include "inventory/LItemCatalogueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/LFileReplace.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr char kMagic[8] = {'K', 'S', 'T', 'I', 'T', 'E', 'M', 'S'};
// Raised whenever the layout below or the fields an item holds change.
constexpr u32 kVersion = 2;

struct Header {
  char magic[8];
  u32 version;
  u32 fieldCount;
  u64 folderDevice;
  u64 folderInode;
  u64 entryCount;
  u64 payloadBytes;
  u64 payloadChecksum;
  u64 headerChecksum;  // of the bytes above
};

// Each entry of the payload: this, then the name, then the item's stored bytes.
struct EntryHead {
  u64 device;
  u64 inode;
  u64 size;
  i64 modified;
  i64 changed;
  u32 racy;
  u32 nameBytes;
  u32 storedBytes;
  u32 starts[LCatalogueItem::kFieldCount + 1];
};

// A 64-bit checksum, eight bytes a step. Each step is a bijection of the
// state for a given word, so any change confined to one word always shows;
// it guards against damage, not against a forger.
u64 Checksum(const char* bytes, u64 length) {
  u64 h = 0x9E3779B97F4A7C15ull ^ length;
  u64 at = 0;
  const auto step = [&h](u64 word) {
    h ^= word;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  for (; at + 8 <= length; at += 8) {
    u64 word;
    std::memcpy(&word, bytes + at, 8);
    step(word);
  }
  if (at < length) {
    u64 word = 0;
    std::memcpy(&word, bytes + at, length - at);
    step(word);
  }
  return h;
}

void Put(std::string* out, const void* bytes, u64 length) {
  out->append(static_cast<const char*>(bytes), length);
}

}  // namespace

LItemFileStamp ItemFileStampOf(const struct stat& info) {
  LItemFileStamp stamp;
  stamp.device = static_cast<u64>(info.st_dev);
  stamp.inode = static_cast<u64>(info.st_ino);
  stamp.size = static_cast<u64>(info.st_size);
  stamp.modified = static_cast<i64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.changed = static_cast<i64>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  return stamp;
}

std::string ItemCatalogueFilePath(const char* itemsPath) {
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  char name[64];
  std::snprintf(name, sizeof name, "/ItemCatalogue-%016llx.cache",
                static_cast<unsigned long long>(Checksum(itemsPath, std::strlen(itemsPath))));
  return std::string(caches) + name;
}

bool WriteItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                            const std::vector<const LItemCatalogueFileEntry*>& entries) {
  std::string bytes(sizeof(Header), '\0');
  u64 count = 0;
  for (const LItemCatalogueFileEntry* entry : entries) {
    if (!entry->item) continue;
    const std::string_view stored = entry->item->Stored();
    EntryHead head{};
    head.device = entry->stamp.device;
    head.inode = entry->stamp.inode;
    head.size = entry->stamp.size;
    head.modified = entry->stamp.modified;
    head.changed = entry->stamp.changed;
    head.racy = entry->bRacy ? 1 : 0;
    head.nameBytes = static_cast<u32>(entry->name.size());
    head.storedBytes = static_cast<u32>(stored.size());
    std::memcpy(head.starts, entry->item->Starts(), sizeof head.starts);
    Put(&bytes, &head, sizeof head);
    Put(&bytes, entry->name.data(), entry->name.size());
    Put(&bytes, stored.data(), stored.size());
    ++count;
  }
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kVersion;
  header.fieldCount = LCatalogueItem::kFieldCount;
  header.folderDevice = folderDevice;
  header.folderInode = folderInode;
  header.entryCount = count;
  header.payloadBytes = bytes.size() - sizeof header;
  header.payloadChecksum = Checksum(bytes.data() + sizeof header, header.payloadBytes);
  header.headerChecksum = Checksum(reinterpret_cast<const char*>(&header), offsetof(Header, headerChecksum));
  std::memcpy(bytes.data(), &header, sizeof header);

  char temporary[kLTextSize];
  LUniqueFd fd(LCreateReplacementFile(path.c_str(), 0600, temporary));
  if (!fd) return false;
  const bool bWritten = LWriteAll(fd.Get(), bytes.data(), bytes.size()) && fd.Close();
  if (bWritten && rename(temporary, path.c_str()) == 0) return true;
  (void)unlink(temporary);
  return false;
}

bool ReadItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                           std::vector<LItemCatalogueFileEntry>* out) {
  out->clear();
  const LUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd || fstat(fd.Get(), &info) != 0 || static_cast<u64>(info.st_size) < sizeof(Header)) return false;
  std::string bytes(static_cast<u64>(info.st_size), '\0');
  u64 got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<u64>(n);
  }
  Header header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
      header.fieldCount != LCatalogueItem::kFieldCount ||
      header.headerChecksum != Checksum(bytes.data(), offsetof(Header, headerChecksum)) ||
      header.folderDevice != folderDevice || header.folderInode != folderInode ||
      header.payloadBytes != bytes.size() - sizeof header ||
      header.payloadChecksum != Checksum(bytes.data() + sizeof header, header.payloadBytes)) {
    return false;
  }
  // The items keep their texts where the file's bytes are, one block that
  // lives while any of them does.
  struct Block {
    std::string bytes;
    std::unique_ptr<LCatalogueItem[]> items;
  };
  const u64 most = std::min<u64>(header.entryCount, bytes.size() / sizeof(EntryHead));
  auto block = std::make_shared<Block>();
  block->bytes = std::move(bytes);
  const std::string& file = block->bytes;
  block->items = std::make_unique<LCatalogueItem[]>(most);
  out->reserve(most);
  u64 at = sizeof header;
  bool bWhole = true;
  for (u64 n = 0; n < most && bWhole; ++n) {
    EntryHead head;
    if (file.size() - at < sizeof head) break;
    std::memcpy(&head, file.data() + at, sizeof head);
    at += sizeof head;
    if (file.size() - at < u64(head.nameBytes) + head.storedBytes) break;
    LItemCatalogueFileEntry& entry = out->emplace_back();
    entry.name.assign(file.data() + at, head.nameBytes);
    at += head.nameBytes;
    const std::string_view stored(file.data() + at, head.storedBytes);
    at += head.storedBytes;
    entry.stamp = {head.device, head.inode, head.size, head.modified, head.changed};
    entry.bRacy = head.racy != 0;
    bWhole = !entry.name.empty() && LCatalogueItem::IsStoredForm(stored, head.starts);
    if (!bWhole) break;
    block->items[n].SetStoredElsewhere(stored, head.starts);
    entry.item = LCatalogueItemRef(block, &block->items[n]);
  }
  // A checksum that holds over entries that do not add up is no catalogue either.
  if (!bWhole || out->size() != header.entryCount || at != file.size()) {
    out->clear();
    return false;
  }
  return true;
}
