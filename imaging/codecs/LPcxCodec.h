#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// PCX files. The reader takes 1-bit monochrome, 8-bit palette (256-colour
// palette after the pixels) and 24-bit three-plane pictures, run-length
// encoded or not, and gives a top-down 24-bit bitmap; the source depth is
// bits per plane x planes. The writer always writes a run-length encoded
// 24-bit three-plane file. Results: 0 done, 1 stopped, 2 failed.
int LDecodePcxImage(LJobContext* job, LImageDecodeRequest* request);
int LEncodePcxImage(LJobContext* job, const LImageEncodeRequest* request);
