#pragma once

#include "foundation/LTypes.h"

class DocumentSurface;
class LProfile;

// A rectangle on the page that a drawing piece fills and whose used height it
// reports back. The absolute origin is (x, y) plus the parent's (x, y) when
// there is a parent (one level: the parent's own parent is not followed).
// Creators leave usedHeight at 0, so a piece that draws nothing reports 0.
struct DocumentBlock {
  DocumentBlock* parent = nullptr;
  i32 x = 0;
  i32 y = 0;
  i32 width = 0;
  i32 height = 0;
  i32 usedHeight = 0;

  virtual ~DocumentBlock() = default;
  virtual void SetUsedHeight(i32 value) { usedHeight = value; }
  [[nodiscard]] i32 AbsoluteX() const { return x + (parent ? parent->x : 0); }
  [[nodiscard]] i32 AbsoluteY() const { return y + (parent ? parent->y : 0); }
};

// The letterhead of orders, transfers and history documents: logo (LogoHeight
// inches high, any width), then the company's name (bold), number, address
// and contact. A logo more than twice as wide as high stands above the text,
// any other to its left with 0.2 inch between them.
void DrawLetterhead(DocumentSurface* pSurface, const LProfile* pProfile, DocumentBlock* block);
// The letterhead in a block at (x, *y) half the page wide less x and the page
// high less twice *y; *y grows by the height it used.
void PlaceLetterhead(DocumentSurface* pSurface, const LProfile* pProfile, int x, int* y);

// "Bill To:" and the address; nothing (used height 0) for an empty address.
void DrawBillTo(DocumentSurface* pSurface, const LProfile* pProfile, DocumentBlock* block, const char* address);
// "Ship To:", the location name and the shipping address.
void DrawShipTo(DocumentSurface* pSurface, const LProfile* pProfile, DocumentBlock* block, const char* locationName,
                const char* shippingAddress);

// One text block (notes, footers) in the current font, top-aligned in the
// rectangle: a text that fits the width on one line is drawn left (0),
// centred (1) or right-aligned (2; any other alignment draws nothing); a
// wider one is drawn left-aligned and wrapped whatever the alignment.
void DrawTextBlock(DocumentSurface* pSurface, const char* text, const int* x, const int* y, int width, int height,
                   int alignment);
