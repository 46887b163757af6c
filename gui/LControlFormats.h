#pragma once

#include "foundation/LTypes.h"

// The format records the control factories read; callers fill them.

// imagePosition: 0 none, 1 image only, 2 image left of the text;
// checkButton: a toggle button instead of a flat one; textMode: 0 text
// aligned left, 1 plain, 2 text below the image.
struct LButtonFormat {
  u32 imagePosition = 0;
  bool checkButton = false;
  u32 textMode = 1;
};

// truncation: 0 none (wraps), 1 in the middle, 2 at the end;
// alignment: 0 left, 1 centre, 2 right.
struct LStaticTextFormat {
  u32 truncation = 0;
  u32 alignment = 0;
};

// alignment: 0 left, 1 centre, 2 right.
struct LTextInputFormat {
  bool password = false;
  bool numberOnly = false;
  bool readOnly = false;
  u32 alignment = 0;
};

// readOnly: the number can only be stepped, not typed.
struct LUpDownFormat {
  bool readOnly = false;
};

// flags: unless (flags & 14) is 8 the picker shows year, month and day;
// flags & 8 adds hours, minutes and seconds.
struct LDateTimeFormat {
  u32 flags = 0;
};

// Of a hyperlink's format only the underline flag is read.
struct LHyperlinkFormat {
  bool underline = false;
};
