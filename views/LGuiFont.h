#pragma once

class QFont;

// A font of the painting layer: the platform font (owned) plus the underline
// and strike-out flags, which the text engine applies as text attributes.
// Sizes are in the units of the paint context the font is used with: device
// pixels on screen, page units on PDF pages and printed pages.
//
// Copying makes an independent record with the same font and flags; every
// record releases its own platform font when rebuilt, replaced or destroyed.
class LGuiFont {
 public:
  QFont* pFont = nullptr;
  bool bSystemFont = false;
  bool bUnderline = false;
  bool bStrikeout = false;

  LGuiFont() = default;
  LGuiFont(const LGuiFont& other) { Assign(other); }
  LGuiFont& operator=(const LGuiFont& other) {
    Assign(other);
    return *this;
  }
  ~LGuiFont();

  // Builds the platform font of a family (null or "" or an unknown family:
  // the system fallback, bold or label font, with bSystemFont set). A weight
  // (100 to 900, 0 for none) selects the face's weight; underline and
  // strike-out flags are left as they are.
  void BuildFont(const char* family, bool bold, bool italic, int weight, float size);
  // Starts from the system-font flag and the given flags, then BuildFont.
  void Create(int size, bool bold, bool underline, bool italic, const char* family, bool strikeout);
  // As Create with bold off and an explicit weight (400 regular, 700 bold).
  void CreateWithWeight(int size, int weight, bool underline, bool italic, const char* family, bool strikeout);
  // A font derived from base (null: none): bold, italic, underline and
  // strikethrough each 0 keep the base's (off without a base), 1 off, 2 on;
  // the size is the base's point size (the system font size without a base)
  // times sizeFactor; the face is chosen as BuildFont does (null: the
  // system font).
  static void CreateDerived(LGuiFont* out, const LGuiFont* base, const char* face, int bold, int italic, int underline,
                            int strikethrough, float sizeFactor);
  // Takes over the other record's font and flags.
  void Assign(const LGuiFont& other);
  // Releases the platform font.
  void Release();
};

// The size of the system's label font, truncated to a whole number.
int LGetSystemFontSize();
