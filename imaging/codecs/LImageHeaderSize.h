#pragma once

#include "foundation/LTypes.h"

// The size a GIF, PNG or JPEG file really decodes to, read from the file's
// own structure before any decoder allocates for it: a GIF's logical screen
// and every frame (the canvas the library draws them on), a PNG's IHDR with
// every chunk's length checked against the bytes the file has, a JPEG's frame
// header (SOF) found by walking its segments.
//
// What the bytes are is told by their first bytes, never by the file's name:
// the kinds of picture the program reads through the system's library
// (LImageLibraryFormat). Anything else is kLBytesOther, the library's other
// formats among them: icons, icon families and animations are containers of
// pictures whose size their own header does not give (an icon's directory
// says 256 x 256 of an entry holding a PNG of 8192 x 8192, an animation of
// 1 x 1 may hold a picture of 16384 x 16384), so they are never given to it.
enum LImageBytesKind : u32 {
  kLBytesOther = 0,
  kLBytesGif = 1,
  kLBytesPng = 2,
  kLBytesJpeg = 3,
  kLBytesBmp = 4,
  kLBytesTiff = 5,  // camera raw files built on TIFF among them
  kLBytesJpeg2000 = 6,
  kLBytesHeif = 7,
};
struct LImageBytesSize {
  bool bKnown = false;  // a GIF, PNG or JPEG whose size was read
  u32 kind = kLBytesOther;
  // Refused for what it would cost to decode (a size above the limits, a
  // GIF screen around little, a JPEG of too many scans), not for a broken
  // structure.
  bool bTooCostly = false;
  i64 width = 0;
  i64 height = 0;
  // A JPEG's colour components, and whether its frame is progressive: such a
  // decoder keeps every coefficient of the picture until the last scan.
  i64 components = 0;
  bool bProgressive = false;
  // What a JPEG's scans make its decoder walk, read from its frame and scan
  // headers: the 8 x 8 blocks of all its components (rounded up to whole
  // coding units, as the decoder keeps them), and for every scan the blocks
  // of the components it codes. A scan refining bits of a band visits each
  // coefficient of the band in every block, even where nothing changes, so
  // it counts the band's width. eighthScanBlocks counts the scans a decoder
  // reducing the picture to an eighth still needs: all but the AC scans of a
  // progressive frame's components at full resolution (LDropJpegAcScans).
  u64 blocks = 0;
  u64 scanBlocks = 0;
  u64 eighthScanBlocks = 0;
  i64 scans = 0;
  bool bHuffmanProgressive = false;  // a progressive frame with Huffman coding (SOF2)
  // Such a frame whose components at full resolution share no quantization
  // table with subsampled ones: LDropJpegAcScans can drop their AC scans.
  bool bAcScansDroppable = false;
};

// Each scan of a JPEG makes its decoder walk the blocks of the scan's
// components once more, so a small scan repeated thousands of times costs
// seconds of processor time whatever the file's size. A real encoder writes
// one scan per component, or, progressive, one per band and bit plane of the
// coefficients: libjpeg's standard scripts write 10 scans for a colour
// picture and 6 for a grey one, encoders that search for the smallest file
// a few dozen at most. A file with more scans than this is refused.
inline constexpr i64 kLMaxJpegScans = 100;

// The name of the system library's reader of that kind of picture ("jpeg",
// "png", "gif", "bmp", "tiff", "jp2", "heif"); null for kLBytesOther.
[[nodiscard]] const char* LImageLibraryFormat(u32 kind);

// False when the bytes are a GIF, PNG or JPEG that no decoder should be given:
// a block, chunk or segment claiming more bytes than follow (for a JPEG, before
// its frame header), no frame or image header, a size above the limits of
// LImageSizeAllowed (32-bit pixels), a GIF whose logical screen is many times
// larger than anything its frames draw (the decoder would allocate the whole
// screen for them), or a JPEG with more than kLMaxJpegScans scans. True otherwise;
// *pSize then holds the size for those formats and bKnown false for others;
// its kind is what the bytes are, whatever they are.
[[nodiscard]] bool LCheckImageBytes(const u8* bytes, u64 length, LImageBytesSize* pSize);

// What the decoder keeps besides the pixels it hands out: for a progressive
// JPEG, every coefficient of the picture until its last scan (two bytes per
// sample of each component); 0 for other files.
[[nodiscard]] u64 LImageDecoderKeepsBytes(const LImageBytesSize& size);

// Joins each run of consecutive IDAT chunks of a PNG into one chunk, their
// data in order (with its own CRC); everything else stays in place. The PNG
// reader takes each chunk on its own, some 300 ns a chunk: a picture of
// 600 x 600 cut into chunks of a byte (1.4 million of them in 19 MB) costs
// 0.4 s to read where its data in one chunk costs 5 ms, whatever few pixels
// it has. Returns the new length; bytes that are no PNG, or whose IDAT
// chunks are not all whole with their CRC right, are left as they are.
[[nodiscard]] u64 LJoinPngDataChunks(u8* bytes, u64 length);

// Removes from a progressive JPEG (Huffman coded, bAcScansDroppable) every
// scan of the AC coefficients (a band starting after 0) of a component at
// the frame's full resolution, with its coded data, and sets the step of the
// first AC coefficient in those components' quantization tables to 0;
// everything else stays in place. A decoder reducing the picture to an
// eighth of its size uses nothing but the DC coefficient of each block of
// such a component (subsampled ones it enlarges by their own transform, from
// their first AC coefficients, so their scans stay), so it makes the same
// pixels, without walking the scans for nothing; the step of 0 keeps it from
// taking the picture for an early preview and smoothing it across blocks.
// Returns the new length; bytes that are no such JPEG are left as they are.
[[nodiscard]] u64 LDropJpegAcScans(u8* bytes, u64 length);

// The same for a file (read whole, at most kLImageMaxPixelBytes); false as
// above and when the file cannot be read.
[[nodiscard]] bool LCheckImageFile(const char* path, LImageBytesSize* pSize);
