#pragma once

#include <string>

// Progressive JPEG files for the tests of what decoding a picture costs: a
// real one written by the system's JPEG library, and the same file with one
// of its scans repeated, which every decoder walks again over the whole
// picture (seconds of processor time from a few hundred kilobytes).
namespace KPictureTest {

// A flat grey picture of that size as a progressive JPEG, written by the
// system's JPEG library through Qt; "" when it cannot be written.
std::string ProgressiveJpeg(int width, int height);

// The JPEG with one of its scans repeated before its end: the last scan of
// the first component that brings new coefficients of a band (no
// refinement), or with bRefinement the last that refines bits of such a
// band, taken with the tables written for it (everything since the scan
// before). "" when the file has no such scan.
std::string RepeatAcScan(const std::string& jpeg, int iRepeats, bool bRefinement = false);

}  // namespace KPictureTest
