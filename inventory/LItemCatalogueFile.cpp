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
constexpr u32 kVersion = 3;

// The file is this header, then every entry's head and name, then every
// item's stored bytes in the same order: a reader keeps the stored bytes as
// they were read, as the items' texts, and lets the heads go.
struct Header {
  char magic[8];
  u32 version;
  u32 fieldCount;
  u64 folderDevice;
  u64 folderInode;
  u64 entryCount;
  u64 headsBytes;
  u64 textsBytes;
  u64 headsChecksum;
  u64 textsChecksum;
  u64 headerChecksum;  // of the bytes above
};

// Each entry in the heads: this, then the name.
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

namespace {

// Reads length bytes at offset whole; false when the file ends before.
bool ReadAt(int fd, u64 offset, char* out, u64 length) {
  u64 got = 0;
  while (got < length) {
    const ssize_t n = pread(fd, out + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<u64>(n);
  }
  return true;
}

}  // namespace

bool WriteItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                            const std::vector<const LItemCatalogueFileEntry*>& entries) {
  std::string heads(sizeof(Header), '\0');
  std::string texts;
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
    entry->item->CopyStarts(head.starts);
    Put(&heads, &head, sizeof head);
    Put(&heads, entry->name.data(), entry->name.size());
    Put(&texts, stored.data(), stored.size());
    ++count;
  }
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kVersion;
  header.fieldCount = LCatalogueItem::kFieldCount;
  header.folderDevice = folderDevice;
  header.folderInode = folderInode;
  header.entryCount = count;
  header.headsBytes = heads.size() - sizeof header;
  header.textsBytes = texts.size();
  header.headsChecksum = Checksum(heads.data() + sizeof header, header.headsBytes);
  header.textsChecksum = Checksum(texts.data(), texts.size());
  header.headerChecksum = Checksum(reinterpret_cast<const char*>(&header), offsetof(Header, headerChecksum));
  std::memcpy(heads.data(), &header, sizeof header);

  char temporary[kLTextSize];
  LUniqueFd fd(LCreateReplacementFile(path.c_str(), 0600, temporary));
  if (!fd) return false;
  const bool bWritten =
      LWriteAll(fd.Get(), heads.data(), heads.size()) && LWriteAll(fd.Get(), texts.data(), texts.size()) && fd.Close();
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
  const u64 fileBytes = static_cast<u64>(info.st_size);
  Header header;
  if (!ReadAt(fd.Get(), 0, reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
      header.fieldCount != LCatalogueItem::kFieldCount ||
      header.headerChecksum != Checksum(reinterpret_cast<const char*>(&header), offsetof(Header, headerChecksum)) ||
      header.folderDevice != folderDevice || header.folderInode != folderInode ||
      header.headsBytes > fileBytes - sizeof header ||
      header.textsBytes != fileBytes - sizeof header - header.headsBytes) {
    return false;
  }
  std::string heads(header.headsBytes, '\0');
  // The items keep their texts where the file's bytes were read, one block
  // that lives while any of them does.
  struct Block {
    std::unique_ptr<char[]> texts;
    std::unique_ptr<LCatalogueItem[]> items;
  };
  auto block = std::make_shared<Block>();
  block->texts = std::make_unique_for_overwrite<char[]>(header.textsBytes + 1);
  const char* texts = block->texts.get();
  if (!ReadAt(fd.Get(), sizeof header, heads.data(), heads.size()) ||
      !ReadAt(fd.Get(), sizeof header + heads.size(), block->texts.get(), header.textsBytes) ||
      header.headsChecksum != Checksum(heads.data(), heads.size()) ||
      header.textsChecksum != Checksum(texts, header.textsBytes)) {
    return false;
  }
  const u64 most = std::min<u64>(header.entryCount, heads.size() / sizeof(EntryHead));
  block->items = std::make_unique<LCatalogueItem[]>(most);
  out->reserve(most);
  u64 at = 0;
  u64 textAt = 0;
  bool bWhole = true;
  for (u64 n = 0; n < most && bWhole; ++n) {
    EntryHead head;
    if (heads.size() - at < sizeof head) break;
    std::memcpy(&head, heads.data() + at, sizeof head);
    at += sizeof head;
    if (heads.size() - at < head.nameBytes || header.textsBytes - textAt < head.storedBytes) break;
    LItemCatalogueFileEntry& entry = out->emplace_back();
    entry.name.assign(heads.data() + at, head.nameBytes);
    at += head.nameBytes;
    const std::string_view stored(texts + textAt, head.storedBytes);
    textAt += head.storedBytes;
    entry.stamp = {head.device, head.inode, head.size, head.modified, head.changed};
    entry.bRacy = head.racy != 0;
    bWhole = !entry.name.empty() && LCatalogueItem::IsStoredForm(stored, head.starts);
    if (!bWhole) break;
    block->items[n].SetStoredElsewhere(stored, head.starts);
    entry.item = LCatalogueItemRef(block, &block->items[n]);
  }
  // A checksum that holds over entries that do not add up is no catalogue either.
  if (!bWhole || out->size() != header.entryCount || at != heads.size() || textAt != header.textsBytes) {
    out->clear();
    return false;
  }
  return true;
}
