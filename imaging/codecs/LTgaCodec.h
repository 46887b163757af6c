#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// Truevision TGA files. The reader takes colour-mapped, true-colour (15, 16,
// 24 and 32 bits) and grey (8 bits, or 16 with alpha) pictures, plain or
// run-length encoded, in any of the four origins, and gives a top-down
// bitmap: format 0 when the picture has alpha, 1 otherwise. The writer picks
// whichever of grey, colour-mapped and true colour is smallest for the
// picture, run-length encoded when that is smaller than the plain data,
// top-left origin. Results: 0 done, 1 stopped, 2 failed.
int LDecodeTgaImage(LJobContext* job, LImageDecodeRequest* request);
int LEncodeTgaImage(LJobContext* job, const LImageEncodeRequest* request);
