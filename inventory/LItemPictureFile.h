#pragma once

#include "foundation/LTypes.h"

class LProfile;

// The files of item pictures as paths: each item's picture is its own small
// BMP file in the business's `Items` folder, named "0", six random letters or
// digits and ".bmp"; the item's `ImageFile` holds its full path. Reading and
// making pictures needs the image codecs (inventory/pictures); knowing and
// removing the files does not.

// The folder the pictures go to, without a trailing separator.
void ItemPictureFolder(const LProfile* pProfile, char out[kLTextSize]);

// True when path is one of the business's own picture files by its name and
// folder (whether or not it exists).
[[nodiscard]] bool IsItemPicturePath(const LProfile* pProfile, const char* path);

// Removes a picture file that no record names any more. Only the business's
// own picture files are removed: a path that an imported record set to a
// picture elsewhere is left alone. True when a file was removed.
bool DiscardItemPicture(const LProfile* pProfile, const char* path);
