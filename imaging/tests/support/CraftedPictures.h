#pragma once

#include <string>

// Pictures of a large size in files of a few kilobytes, for the tests of
// what decoding a picture costs: every pixel of them is decoded by readers
// that cannot reduce a picture as they read it.
class QImage;

namespace KPictureTest {

// The image written in the format by the system's library through Qt
// (progressive when asked, the compression when not -1); "" when it cannot
// be written.
std::string Encoded(const QImage& image, const char* format, bool bProgressive = false, int compression = -1);

// A GIF of one colour, one frame covering its whole screen, LZW-compressed
// as any GIF writer does (a picture of 8192 x 8192 takes about 50 KB); ""
// when it cannot be compressed.
std::string FlatGif(int width, int height);

// A BMP of 8 bits a pixel, run-length coded, of one colour: runs of 255
// pixels (a picture of 8192 x 8192 takes about 560 KB).
std::string FlatRleBmp(int width, int height);

// A TIFF of one colour with LZW compression, written by the system's TIFF
// library through Qt; "" when it cannot be written.
std::string FlatTiff(int width, int height);

}  // namespace KPictureTest
