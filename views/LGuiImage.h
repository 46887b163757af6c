#pragma once

#include "foundation/LTypes.h"

class LBitmap;
class QImage;
class QPainter;
class QRectF;

// One platform image (owned; null when empty). Images that come with the
// application are found by name among the resource files; image files are
// decoded by Qt's image readers. Sizes are in image pixels, which are the
// drawing units of the paint surfaces. Loading never raises: failures give
// false. Drawing targets are the painters the paint contexts draw through.
class LGuiCocoaImage {
 public:
  QImage* pImage = nullptr;

  LGuiCocoaImage() = default;
  LGuiCocoaImage(const LGuiCocoaImage& other) { CopyFrom(other); }
  LGuiCocoaImage& operator=(const LGuiCocoaImage& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  ~LGuiCocoaImage() { Clear(); }

  // Releases the current image and decodes the file; true when an image was
  // made. Files that LCheckImageFile refuses (a GIF, PNG or JPEG whose
  // structure is broken or decodes to more than the limits, a JPEG with more
  // scans than an encoder writes), files that are no kind of picture the
  // program reads (LImageLibraryFormat: icons and animations among them), and
  // files whose header announces no size, more than 16384 pixels a side or
  // 256 MiB of pixels are refused before decoding.
  [[nodiscard]] bool LoadFile(const char* path);
  // The same; true when an image is held afterwards.
  bool Load(const char* path);
  void Clear();
  QImage* GetNSImage() const { return pImage; }

  // The first of the tiff, icns and png resources of that name; false (the
  // current image kept) when none exists.
  bool LoadResource(const char* name);
  // The first of the bmp, cur, icns, tiff, png and jpg resources of that name.
  bool LoadResourceAnyType(const char* name);

  // The image's size; 0, 0 when empty.
  void GetImageSize(int* width, int* height) const;
  // Replaces the image by one made from the bitmap (alpha ignored when
  // opaque); false and empty for an empty or palette bitmap.
  bool SetBitmap(const LBitmap* bitmap, bool opaque);
  // Takes the first image (the second, an alternative representation, is
  // not needed by Qt's single image); nothing when the first is null.
  void InitFromCGImages(const QImage* first, const QImage* second);

  // Draws the source rectangle (image pixels; an empty rectangle means the
  // whole image) into the destination with the given opacity.
  void DrawScaled(QPainter* target, double alpha, const QRectF& dst, const QRectF& src) const;
  // The whole image into the rectangle, fully opaque.
  void DrawInRect(QPainter* target, int x, int y, int w, int h) const;

 protected:
  void CopyFrom(const LGuiCocoaImage& other);
  bool LoadFirstExisting(const char* name, const char* const* types, u64 count);
};

// An image with a stored size that overrides the image's own when both
// values are above 0.
class LGuiImage : public LGuiCocoaImage {
 public:
  int width = 0;
  int height = 0;

  // False and 0 x 0 when empty; else the stored or the image's own size.
  bool GetSize(int* outWidth, int* outHeight) const;
  // Draws at the natural size (GetSize) with the top-left corner at x, y.
  void Draw(QPainter* target, int x, int y) const;
  // Draws the source part into the rectangle, fully opaque; the whole image
  // is drawn directly when the source is the whole image.
  void DrawPart(QPainter* target, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH) const;
};

// The JPEG record of the library has the same layout as LGuiImage.
using LGuiJPG = LGuiImage;

// An icon: an image and its width.
class LGuiIcon : public LGuiCocoaImage {
 public:
  int width = 0;

  // LGuiCocoaImage::LoadResource, then the width of the image (0 when empty).
  bool LoadResource(const char* name);
  // Starts empty and loads the resource named by the id in decimal.
  bool LoadResourceId(int id);
};

// Where the images that come with the application lie ("<folder>/resources/
// <type>/<name>.<type>"): the window layer installs its lookup of the
// application's resources folder at start-up; without one, resource lookups
// find nothing.
using LResourcesFolderLookup = void (*)(char* buffer, u64 size);
void LSetResourcesFolderLookup(LResourcesFolderLookup lookup);
