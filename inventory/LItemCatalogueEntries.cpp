/*
 * Packs file statuses into 28 bytes and keeps the catalogue's entries in a vector that an
 * open-addressing index searches by file name. A look-up turns the name into a number or a hashed
 * text (NameFor), probes the index, and reads from the slot a place in entries_, which does not
 * move when the index is rebuilt. Rebuilding and erasing work the hashes out again from the
 * entries (HashAt), so both ways of hashing must agree. The entries take no lock of their own; the
 * process-wide device table behind the stamps does.
 */
#include "inventory/LItemCatalogueEntries.h"

#include "foundation/LLockObject.h"
#include "foundation/LProbeSlots.h"

#include <atomic>
#include <charconv>
#include <functional>

namespace {

// The devices record files were met on, numbered in the order met: a
// process meets a few. Numbers are never taken back, so a stamp's number
// names its device for the life of the process; the table is read without
// its lock.
struct Devices {
  static constexpr u32 kMost = 255;  // the number 255 marks an unfit stamp
  LLockObject lock;
  std::atomic<u32> count{0};
  std::atomic<u64> device[kMost] = {};
};

// Never deleted, so threads and static destructors still running at exit can go on unpacking
// stamps.
Devices& TheDevices() {
  static Devices* pDevices = new Devices;
  return *pDevices;
}

// The number of the device; Devices::kMost when there is no room for it.
u32 NumberOfDevice(u64 device) {
  Devices& devices = TheDevices();
  const u32 known = devices.count.load(std::memory_order_acquire);
  for (u32 n = 0; n < known; ++n) {
    if (devices.device[n].load(std::memory_order_relaxed) == device) return n;
  }
  LLockHolder hold(devices.lock);
  const u32 now = devices.count.load(std::memory_order_relaxed);
  // Another thread may have added this device since the scan above, so the numbers handed out
  // meanwhile are looked at again; otherwise one device could get two numbers.
  for (u32 n = known; n < now; ++n) {
    if (devices.device[n].load(std::memory_order_relaxed) == device) return n;
  }
  if (now == Devices::kMost) return Devices::kMost;
  devices.device[now].store(device, std::memory_order_relaxed);
  // Stored after the device and with release order: a scan that sees the new count also sees the
  // device it counts.
  devices.count.store(now + 1, std::memory_order_release);
  return now;
}

// The largest size a stamp packs, one less than 24 bits hold.
constexpr u32 kMostSize = 0xFFFFFE;

}  // namespace

LPackedFileStamp::LPackedFileStamp(const LItemFileStamp& stamp)
    : inode(stamp.inode), modified(stamp.modified), changed(stamp.changed) {
  if (stamp.size > kMostSize) return;  // stays unfit
  const u32 device = NumberOfDevice(stamp.device);
  if (device == Devices::kMost) return;
  // Size 1000 on device number 2 packs as 0x020003E8. The number is at most 254 here, so a fit
  // status cannot come out as kUnfit.
  sizeAndDevice = static_cast<u32>(stamp.size) | device << 24;
}

// Packing an unfit stamp's result again gives an unfit stamp, since kUnfit is over kMostSize.
LItemFileStamp LPackedFileStamp::Unpacked() const {
  // An unfit stamp reads as a size no record file of this status has.
  if (sizeAndDevice == kUnfit) return {0, inode, kUnfit, modified, changed};
  return {TheDevices().device[sizeAndDevice >> 24].load(std::memory_order_relaxed), inode, sizeAndDevice & 0xFFFFFF,
          modified, changed};
}

bool LPackedFileStamp::operator==(const LItemFileStamp& other) const {
  return sizeAndDevice != kUnfit && other.size == (sizeAndDevice & 0xFFFFFF) && other.inode == inode &&
         other.modified == modified && other.changed == changed &&
         other.device == TheDevices().device[sizeAndDevice >> 24].load(std::memory_order_relaxed);
}

// Without the packed attribute the stamp would be padded to 32 bytes.
static_assert(sizeof(LPackedFileStamp) == 28);
static_assert(sizeof(LItemCatalogueEntry) == 56);

namespace {

constexpr char kExtension[] = ".dat";
constexpr u64 kExtensionLength = sizeof kExtension - 1;
constexpr u64 kFirstSlots = 64;

// Adding one keeps number 0 from hashing to 0; the shift brings the product's high bits down into
// the low ones.
u64 HashOfNumber(u32 number) {
  u64 h = (u64(number) + 1) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 31);
}

}  // namespace

// "<n>.dat" with n a number under 2^28 written as a number is written (no
// leading zero, no sign): the name and the number tell each other.
LItemCatalogueEntries::Name LItemCatalogueEntries::NameFor(std::string_view text) {
  Name name;
  name.text = text;
  const u64 digits = text.size() > kExtensionLength ? text.size() - kExtensionLength : 0;
  // "12.dat" becomes number 12, while "007.dat" and "268435456.dat" (2^28) stay texts. Ten digits
  // at most keep the value far from overflowing 64 bits before it is compared with the limit.
  if (digits > 0 && digits <= 10 && text.substr(digits) == kExtension && (text[0] != '0' || digits == 1)) {
    u64 value = 0;
    bool bDigits = true;
    for (u64 i = 0; i < digits && bDigits; ++i) {
      bDigits = text[i] >= '0' && text[i] <= '9';
      value = value * 10 + u64(text[i] - '0');
    }
    if (bDigits && value <= Entry::kMostNameRef) {
      name.bNumbered = true;
      name.number = static_cast<u32>(value);
      name.hash = HashOfNumber(name.number);
      return name;
    }
  }
  name.hash = std::hash<std::string_view>{}(text);
  return name;
}

// Only for a place in use: a free one holds no name to hash.
u64 LItemCatalogueEntries::HashAt(u32 at) const {
  const Entry& entry = entries_[at];
  return entry.nameForm == Entry::kNumbered ? HashOfNumber(entry.nameRef)
                                            : std::hash<std::string_view>{}(names_[entry.nameRef]);
}

bool LItemCatalogueEntries::Matches(u32 at, const Name& name) const {
  const Entry& entry = entries_[at];
  if (name.bNumbered) return entry.nameForm == Entry::kNumbered && entry.nameRef == name.number;
  return entry.nameForm == Entry::kNamed && names_[entry.nameRef] == name.text;
}

bool LItemCatalogueEntries::IsFree(u32 at) {
  return at == kNone;
}

u64 LItemCatalogueEntries::SlotOf(const Name& name) const {
  return LProbeFind(index_, name.hash, IsFree, [&](u32 at) { return Matches(at, name); });
}

u32 LItemCatalogueEntries::Find(std::string_view text) const {
  // With no slots yet there is nothing to probe.
  if (index_.empty()) return kNone;
  return index_[SlotOf(NameFor(text))];
}

// 64 slots serve 32 entries; the 33rd doubles them to 128.
void LItemCatalogueEntries::Grow() {
  LProbeRehash(&index_, index_.empty() ? kFirstSlots : 2 * index_.size(), kNone, IsFree,
               [this](u32 at) { return HashAt(at); });
}

u32 LItemCatalogueEntries::Emplace(std::string_view text, bool* pNew) {
  // At most half full, so probes stay short.
  if (2 * (count_ + 1) > index_.size()) Grow();
  const Name name = NameFor(text);
  // Looked up only after any growth, which moves the slots.
  const u64 slot = SlotOf(name);
  *pNew = index_[slot] == kNone;
  if (!*pNew) return index_[slot];
  u32 at;
  if (!free_.empty()) {
    at = free_.back();
    free_.pop_back();
  } else {
    at = static_cast<u32>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[at];
  if (name.bNumbered) {
    entry.nameForm = Entry::kNumbered;
    entry.nameRef = name.number;
  } else {
    entry.nameForm = Entry::kNamed;
    if (!freeNames_.empty()) {
      entry.nameRef = freeNames_.back();
      freeNames_.pop_back();
      names_[entry.nameRef].assign(text);
    } else {
      entry.nameRef = static_cast<u32>(names_.size());
      names_.emplace_back(text);
    }
  }
  index_[slot] = at;
  ++count_;
  return at;
}

void LItemCatalogueEntries::Erase(u32 at) {
  Entry& entry = entries_[at];
  // A place freed twice would stand twice in free_ and later be given to two names.
  if (entry.nameForm == Entry::kFree) return;
  // The slot goes first, while the entry still has its name: HashAt reads it to find where the
  // probe starts.
  const u64 slot = LProbeFind(index_, HashAt(at), IsFree, [at](u32 other) { return other == at; });
  LProbeErase(&index_, slot, kNone, IsFree, [this](u32 other) { return HashAt(other); });
  if (entry.nameForm == Entry::kNamed) {
    // Swapped rather than cleared, so that a long name's memory is given back.
    std::string().swap(names_[entry.nameRef]);
    freeNames_.push_back(entry.nameRef);
  }
  // Lets go of the item and marks the place free; Emplace relies on finding a reused place blank.
  entry = Entry();
  free_.push_back(at);
  --count_;
}

std::string LItemCatalogueEntries::NameOf(u32 at) const {
  const Entry& entry = entries_[at];
  if (entry.nameForm == Entry::kNamed) return names_[entry.nameRef];
  if (entry.nameForm == Entry::kFree) return {};
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, entry.nameRef).ptr;
  std::string name(digits, end);
  name += kExtension;
  return name;
}

// The count is the total to hold, not an addition: 1000 entries take 2048 slots, and Emplace then
// grows nothing up to that total.
void LItemCatalogueEntries::Reserve(u64 count) {
  entries_.reserve(count);
  while (2 * count > index_.size()) Grow();
}

void LItemCatalogueEntries::Clear() {
  // The memory goes too: a catalogue that starts over may hold far fewer.
  std::vector<Entry>().swap(entries_);
  std::vector<u32>().swap(free_);
  std::vector<u32>().swap(index_);
  std::vector<std::string>().swap(names_);
  std::vector<u32>().swap(freeNames_);
  count_ = 0;
}

u64 LItemCatalogueEntries::Footprint() const {
  u64 bytes = entries_.capacity() * sizeof(Entry) + (free_.capacity() + index_.capacity() + freeNames_.capacity()) * 4 +
              names_.capacity() * sizeof(std::string);
  for (const std::string& name : names_) {
    // Texts of up to 15 characters are taken to lie inside the string object, already counted
    // above; longer ones add their buffer and its terminator.
    if (name.capacity() > 15) bytes += name.capacity() + 1;
  }
  return bytes;
}
