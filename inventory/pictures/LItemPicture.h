#pragma once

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

// Decoded pixels of all pictures read at the same time in the process. Each
// read holds what its picture needs (LItemThumbnailDecodeBytes: the size it
// really decodes to, its working copies included), so many small pictures run
// at once and few large ones; a picture needing more than the whole budget
// runs alone. One that finds no room waits up to kPictureDecodeWaitMs for it.
inline constexpr u64 kPictureDecodeBudgetBytes = u64{1} << 30;
inline constexpr u32 kPictureDecodeWaitMs = 30000;

// Room in the budget for one picture, held for the life of the object.
class LPictureDecodeSlot {
 public:
  // bytes 0 holds the most one picture may decode to.
  explicit LPictureDecodeSlot(u32 waitMs, u64 bytes = 0);
  ~LPictureDecodeSlot();
  LPictureDecodeSlot(const LPictureDecodeSlot&) = delete;
  LPictureDecodeSlot& operator=(const LPictureDecodeSlot&) = delete;
  // False when no room came within the wait.
  [[nodiscard]] bool IsHeld() const { return iHeld_ != 0; }

 private:
  u64 iHeld_ = 0;
};

// Tests: another budget (0 restores the default).
void SetPictureDecodeBudgetForTesting(u64 iBytes);

// Makes a thumbnail of sourceImage (any picture format the image codecs read)
// as a new picture file and sets the item's `ImageFile` to its path; the
// record is not saved here. The picture the item named before is left on the
// disk: once the caller has saved the record, it passes that old path to
// DiscardItemPicture; when the change is dropped (dialog cancelled, save
// failed) it passes the new path instead. False when the source is missing or
// cannot be read as a picture, or the thumbnail cannot be written; then no
// file is left behind and the record is unchanged.
[[nodiscard]] bool SaveItemThumbnail(const LProfile* pProfile, LRecord* item, const char* sourceImage);
// The same thumbnail as a new picture file whose path goes to path, for a
// save that sets the item's picture itself. False, and no file, as above.
[[nodiscard]] bool MakeItemThumbnail(const LProfile* pProfile, const char* sourceImage, char path[kLTextSize]);
