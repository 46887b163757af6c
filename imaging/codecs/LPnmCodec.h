#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// The portable anymap family: bitmaps (P1 text, P4 binary), greymaps (P2,
// P5) and pixmaps (P3, P6), samples of 8 or 16 bits. The reader knows the
// variant by the file's magic and gives a top-down 24-bit bitmap; the writer
// takes the variant (0-5 for P1-P6) and the black threshold of bitmaps from
// the save options. Results: 0 done, 1 stopped, 2 failed.
int LDecodePnmImage(LJobContext* job, LImageDecodeRequest* request);
int LEncodePnmImage(LJobContext* job, const LImageEncodeRequest* request);
