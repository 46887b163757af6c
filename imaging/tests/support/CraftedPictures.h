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

// A black PNG of 8 bits a channel, RGB or with alpha, its compressed data
// cut into IDAT chunks of chunkBytes bytes (0: one chunk). The rows are
// compressed as they are made, so a picture of 16384 x 16384 (about 800 KB)
// is never held whole. "" when it cannot be compressed.
std::string FlatPng(int width, int height, bool bAlpha = false, size_t chunkBytes = 0);

// The PNG with its compressed data cut into IDAT chunks of chunkBytes bytes
// (the last one the rest), in the place of its first IDAT; every other
// chunk as it was.
std::string CutPngData(const std::string& png, size_t chunkBytes);

// Containers of a picture that the system's image library also reads, each
// holding png as its one picture: an icon (ICO) whose directory says the
// entry is 256 x 256, an icon family (ICNS) with png as its 1024 x 1024
// element, and an animation (MNG) of one frame of frameWidth x frameHeight
// whose picture is png's chunks.
std::string IconHolding(const std::string& png);
std::string IconFamilyHolding(const std::string& png);
std::string AnimationHolding(const std::string& png, int frameWidth, int frameHeight);

}  // namespace KPictureTest
