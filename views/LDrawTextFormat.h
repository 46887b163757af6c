#pragma once

// How text is placed in its box.
struct LDrawTextFormat {
  int iAlign = 0;          // 0 left, 1 centre, 2 right, other: the script's natural alignment
  int iVerticalAlign = 0;  // 0 top, 1 centred, 2 bottom; other values as top
  int iWrap = 0;           // 1 wraps lines at word boundaries
  int iLineBreak = 0;      // 0 keep the engine's mode; 1 between characters; 2 between words; 3 ellipsis
  int iReserved = 0;
  bool bReserved = true;
  float fReserved = 0;
};

// A box given by its edges.
template <class T>
struct LBoundingBox2T {
  T left = 0;
  T top = 0;
  T right = 0;
  T bottom = 0;
};
