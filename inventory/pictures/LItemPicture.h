#pragma once

#include <string>

#include "foundation/LTypes.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LItemRecord.h"

class LProfile;
class LRecord;

// Item pictures: each item's picture is kept as its own small BMP file (fitted
// into 120 x 72) in the business's `Items` folder, named "0" followed by six
// random characters and ".bmp"; the item's `ImageFile` holds its full path.
//
// This sits apart from the inventory library because reading pictures needs
// the image codecs (and with them Qt's image plugins); the data logic itself
// stays free of Qt.
//
// A new picture is a new file, so the previous one stays whole until the
// caller knows which of the two the stored record names: only then is the
// other removed with DiscardItemPicture.

// Pictures read at the same time in the process share one budget of decoded
// pixels and take turns by account, so that one account's pictures never
// hold up another's:
// - each read holds the memory its picture needs (LItemThumbnailDecodeCost:
//   the size it really decodes to, its working copies included): many small
//   pictures run at once and few large ones; one needing more than the whole
//   budget runs alone;
// - an account's pictures together hold at most the work one picture may
//   cost (kLMaxDecodeWork), so one account keeps at most about one processor
//   busy with pictures whatever the number of its browsers;
// - a picture waiting for room is served in turn: the account served
//   longest ago first, and an account's own pictures in the order they came.
//   An account whose share is full holds up nobody.
// One that finds no room waits up to kPictureDecodeWaitMs for it.
inline constexpr u64 kPictureDecodeBudgetBytes = u64{1} << 30;
inline constexpr u32 kPictureDecodeWaitMs = 30000;

// Room in the budget for one picture, held for the life of the object.
class LPictureDecodeSlot {
 public:
  // bytes 0 holds the most one picture may decode to; work is the picture's
  // processor work; owner the account reading it ("" on the desktop).
  explicit LPictureDecodeSlot(u32 waitMs, u64 bytes = 0, u64 work = 0, const char* owner = "");
  ~LPictureDecodeSlot();
  LPictureDecodeSlot(const LPictureDecodeSlot&) = delete;
  LPictureDecodeSlot& operator=(const LPictureDecodeSlot&) = delete;
  // False when no room came within the wait.
  [[nodiscard]] bool IsHeld() const { return iHeld_ != 0; }

 private:
  u64 iHeld_ = 0;
  u64 iWork_ = 0;
  std::string owner_;
};

// Tests: another budget (0 restores the default); how many pictures wait.
void SetPictureDecodeBudgetForTesting(u64 iBytes);
[[nodiscard]] u64 PictureDecodeWaitersForTesting();

// Makes a thumbnail of sourceImage (any picture format the image codecs read)
// as a new picture file and sets the item's `ImageFile` to its path; the
// record is not saved here. The picture the item named before is left on the
// disk: once the caller has saved the record, it passes that old path to
// DiscardItemPicture; when the change is dropped (dialog cancelled, save
// failed) it passes the new path instead. False when the source is missing or
// cannot be read as a picture, would cost more than one picture may
// (LItemThumbnailDecodeCost), or the thumbnail cannot be written; then no
// file is left behind and the record is unchanged.
[[nodiscard]] bool SaveItemThumbnail(const LProfile* pProfile, LRecord* item, const char* sourceImage);
// Why a picture was not made: it cannot be read as a picture of ours, or it
// would cost more than one picture may (too many pixels, or too much work to
// decode them).
enum class LItemPictureRefusal : u8 { kNone, kUnreadable, kTooLarge };

// The same thumbnail as a new picture file whose path goes to path, for a
// save that sets the item's picture itself; owner is the account the picture
// is read for (its turn, above). False, and no file, as above; pRefusal,
// when given, then tells why.
[[nodiscard]] bool MakeItemThumbnail(const LProfile* pProfile, const char* sourceImage, char path[kLTextSize],
                                     const char* owner = "", LItemPictureRefusal* pRefusal = nullptr);
