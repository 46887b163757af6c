#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// Wireless bitmap files (type 0: one bit per pixel, rows of whole bytes, the
// leftmost pixel in bit 7, 1 = white). The reader gives a black-and-white
// 24-bit bitmap; the writer reduces any bitmap to one bit per pixel with a
// randomised dither, so a mid-grey picture gives a different pattern on
// every save. Results: 0 done, 1 stopped through the job, 2 failed.
int DecodeWbmp(LJobContext* job, LImageDecodeRequest* request);
int EncodeWbmp(LJobContext* job, const LImageEncodeRequest* request);
