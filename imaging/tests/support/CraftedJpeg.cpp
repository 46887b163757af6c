/*
 * Makes a progressive JPEG of flat grey, and lengthens a JPEG by repeating one scan. RepeatAcScan
 * walks the segments from marker to marker, remembers the last scan that fits together with the
 * tables before it, and appends the copies in front of a new end marker.
 */
#include "imaging/tests/support/CraftedJpeg.h"

#include "foundation/LTypes.h"
#include "imaging/tests/support/CraftedPictures.h"

#include <QImage>

namespace KPictureTest {

namespace {

u32 Be16(const std::string& b, size_t at) {
  // The casts to u8 keep bytes from 0x80 up from being sign-extended where char is signed.
  return (static_cast<u32>(static_cast<u8>(b[at])) << 8) | static_cast<u8>(b[at + 1]);
}

}  // namespace

std::string ProgressiveJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080u);
  return Encoded(image, "jpeg", /*bProgressive=*/true);
}

std::string RepeatAcScan(const std::string& jpeg, int iRepeats, bool bRefinement) {
  size_t at = 2;
  size_t iPreviousScanEnd = 0;
  std::string unit;
  size_t iEnd = std::string::npos;
  while (at + 2 <= jpeg.size()) {
    if (static_cast<u8>(jpeg[at]) != 0xFF) return "";
    const u8 marker = static_cast<u8>(jpeg[at + 1]);
    if (marker == 0xD9) {
      iEnd = at;
      break;
    }
    if (at + 4 > jpeg.size()) return "";
    const size_t length = Be16(jpeg, at + 2);
    if (marker != 0xDA) {
      // The length counts its own two bytes but not the marker: 17 moves on by 19.
      at += 2 + length;
      continue;
    }
    // The scan header: its components, then start of band, end of band and
    // the bit positions.
    const size_t iHeader = at + 4;
    const u32 iComponents = static_cast<u8>(jpeg[iHeader]);
    const u32 iFirstComponent = static_cast<u8>(jpeg[iHeader + 1]);
    const u32 iBandStart = static_cast<u8>(jpeg[iHeader + 1 + 2 * iComponents]);
    // The high bit position is 0 in the first pass over a band and nonzero in a refinement.
    const u32 iHigh = static_cast<u8>(jpeg[iHeader + 3 + 2 * iComponents]) >> 4;
    size_t iData = at + 2 + length;
    while (iData + 1 < jpeg.size()) {
      const u8 next = static_cast<u8>(jpeg[iData + 1]);
      // In coded data FF 00 is a stuffed byte and FF D0 to FF D7 are restart markers, so neither
      // ends the scan.
      if (static_cast<u8>(jpeg[iData]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) break;
      ++iData;
    }
    if (iComponents == 1 && iFirstComponent == 1 && iBandStart > 0 && (iHigh != 0) == bRefinement) {
      unit = jpeg.substr(iPreviousScanEnd, iData - iPreviousScanEnd);
    }
    iPreviousScanEnd = iData;
    at = iData;
  }
  if (unit.empty() || iEnd == std::string::npos) return "";
  std::string crafted = jpeg.substr(0, iEnd);
  crafted.reserve(crafted.size() + unit.size() * static_cast<size_t>(iRepeats) + 2);
  for (int i = 0; i < iRepeats; ++i) crafted += unit;
  return crafted + "\xFF\xD9";
}

}  // namespace KPictureTest
