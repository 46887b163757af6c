#include "inventory/LItemCatalogueFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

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

// Asks for the buffer to be backed by large pages where the system gives
// them on request: a large catalogue's buffers are hundreds of megabytes,
// and taking them a small page at a time costs more than reading them.
void AskForLargePages(char* buffer, u64 length) {
  constexpr u64 kLarge = 2u << 20;
  const u64 start = (reinterpret_cast<u64>(buffer) + kLarge - 1) & ~(kLarge - 1);
  const u64 end = (reinterpret_cast<u64>(buffer) + length) & ~(kLarge - 1);
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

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
                            const std::vector<const LItemCatalogueFileEntry*>& entries,
                            const std::function<bool()>& stop) {
  // A large folder's file takes a while to make on a busy machine: a stop
  // is looked at every so many entries and before the file is written.
  constexpr u64 kEntriesBetweenStops = 4096;
  const auto stopped = [&stop] { return stop && stop(); };
  std::string heads(sizeof(Header), '\0');
  std::string texts;
  u64 count = 0;
  for (u64 i = 0; i < entries.size(); ++i) {
    if (i % kEntriesBetweenStops == kEntriesBetweenStops - 1 && stopped()) return false;
    const LItemCatalogueFileEntry* entry = entries[i];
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

  if (stopped()) return false;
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
  return ReadItemCatalogueFile(
      path, folderDevice, folderInode, [out](u64 count) { out->reserve(count); },
      [out](std::string_view name, const LItemFileStamp& stamp, bool bRacy, LCatalogueItemRef item) {
        out->push_back({std::string(name), stamp, bRacy, std::move(item)});
      });
}

bool ReadItemCatalogueFile(const std::string& path, u64 folderDevice, u64 folderInode,
                           const std::function<void(u64 count)>& room, const LItemCatalogueFileTake& take) {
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
  // The heads are read into a buffer let go at the end; the texts where the
  // items keep them, one block that lives while any of them does. Neither is
  // cleared first: every byte is read over.
  const auto heads = std::make_unique_for_overwrite<char[]>(header.headsBytes + 1);
  struct Block {
    std::unique_ptr<char[]> texts;
    std::unique_ptr<LCatalogueItem[]> items;
  };
  auto block = std::make_shared<Block>();
  block->texts = std::make_unique_for_overwrite<char[]>(header.textsBytes + 1);
  const char* texts = block->texts.get();
  AskForLargePages(heads.get(), header.headsBytes);
  AskForLargePages(block->texts.get(), header.textsBytes);
  if (!ReadAt(fd.Get(), sizeof header, heads.get(), header.headsBytes) ||
      !ReadAt(fd.Get(), sizeof header + header.headsBytes, block->texts.get(), header.textsBytes)) {
    return false;
  }
  // The checksums are summed on a helper thread while the entries are looked
  // through here: both read every byte, and neither needs the other.
  bool bSummed = false;
  const auto sum = [&] {
    bSummed = header.headsChecksum == Checksum(heads.get(), header.headsBytes) &&
              header.textsChecksum == Checksum(texts, header.textsBytes);
  };
  const u64 most = std::min<u64>(header.entryCount, header.headsBytes / sizeof(EntryHead));
  bool bWhole = most == header.entryCount;
  {
    std::jthread summer;
    try {
      summer = std::jthread(sum);
    } catch (const std::system_error&) {
      sum();  // no thread to be had: summed here first
    }
    // Every entry's head and name within the heads, its stored form within
    // the texts and sound: the items take their places in the block.
    block->items = std::make_unique<LCatalogueItem[]>(most);
    u64 at = 0;
    u64 textAt = 0;
    for (u64 n = 0; n < most && bWhole; ++n) {
      EntryHead head;
      if (header.headsBytes - at < sizeof head) {
        bWhole = false;
        break;
      }
      std::memcpy(&head, heads.get() + at, sizeof head);
      at += sizeof head;
      if (head.nameBytes == 0 || header.headsBytes - at < head.nameBytes ||
          header.textsBytes - textAt < head.storedBytes) {
        bWhole = false;
        break;
      }
      at += head.nameBytes;
      const std::string_view stored(texts + textAt, head.storedBytes);
      textAt += head.storedBytes;
      bWhole = LCatalogueItem::IsStoredForm(stored, head.starts);
      if (bWhole) block->items[n].SetStoredElsewhere(stored, head.starts);
    }
    // A checksum that holds over entries that do not add up is no catalogue either.
    bWhole = bWhole && at == header.headsBytes && textAt == header.textsBytes;
  }  // the summer joins here
  if (!bWhole || !bSummed) return false;
  room(most);
  u64 at = 0;
  for (u64 n = 0; n < most; ++n) {
    EntryHead head;
    std::memcpy(&head, heads.get() + at, sizeof head);
    at += sizeof head;
    const std::string_view name(heads.get() + at, head.nameBytes);
    at += head.nameBytes;
    take(name, {head.device, head.inode, head.size, head.modified, head.changed}, head.racy != 0,
         LCatalogueItemRef(block, &block->items[n]));
  }
  return true;
}
