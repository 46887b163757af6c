#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// Sun raster files. The reader takes monochrome, 8-bit grey or colour-mapped,
// 24-bit and 32-bit pictures, plain or byte-encoded (a run may cross rows),
// and gives a top-down bitmap: format 0 for 32-bit files, 1 otherwise. The
// writer writes an uncompressed 24-bit standard file. Results: 0 done,
// 1 stopped, 2 failed.
int LDecodeRasImage(LJobContext* job, LImageDecodeRequest* request);
int LEncodeRasImage(LJobContext* job, const LImageEncodeRequest* request);
