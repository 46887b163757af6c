#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LBitmap;
class LJobContext;

// Turns a file into a bitmap and a bitmap into a file, choosing the reader or
// writer by the file's extension. Loading locks the source shared. Saving
// writes a temporary file next to the target, flushes it and renames it over
// the target only once the whole image is written, so the previous file stays
// untouched by a failed or interrupted save and readers never see half a file.
// Status lines, progress and messages go to the caller's job; results are
// 0 done, 1 cancelled, 2 failed.

// The format id of the path's extension (lower-cased, dot included). False and
// *id = -1 (all bits set) when the extension is not one of ours.
[[nodiscard]] bool LImageTypeFromExtension(u32* id, const char* path);
// True when the format's reader is the system's image library, which reads a
// file by its content whatever its extension says; false for the program's
// own readers.
[[nodiscard]] bool LImageReadByLibrary(u32 id);

// Loads with no progress and no messages; the file's bits per pixel, or 0 on failure.
int LLoadImageFile(LBitmap* bitmap, const char* path, u32 lockWaitMs);
int LLoadImageFileWithProgress(LJobContext* job, LBitmap* bitmap, const char* path, u32 lockWaitMs);
int LLoadImage(LJobContext* job, LImageLoadRequest* request);
int LDecodeImage(LJobContext* job, LImageDecodeRequest* request);

// Saves with the default options and a 3000 ms lock wait; true when done.
[[nodiscard]] bool LSaveImageFile(const LBitmap* bitmap, const char* path);
[[nodiscard]] bool LSaveImageFileWithProgress(LJobContext* job, const LBitmap* bitmap, const char* path,
                                              const LImageSaveOptions* options, u32 lockWaitMs);
int LSaveImage(LJobContext* job, LImageSaveRequest* request);
int LEncodeImage(LJobContext* job, LImageEncodeRequest* request);
