#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Items from an XML file handed to a running instance:
//
//   <items><item><itemcode>A1</itemcode><itemqty>5</itemqty>
//   <itemunitvalue>2.5</itemunitvalue>...</item>...</items>
//
// Each item is created, or updated when an item of that code (ignoring case)
// exists; its category and location are created when missing, and the
// file's quantity, warning and ideal levels are added to the item's row at
// that location. Items are read and written in file order, each saved before
// the next is read: an item that fails its checks ends the import, and the
// items before it stay imported. A file that cannot be read or is not well
// formed changes nothing.

// The message box that reports a failed import.
struct LItemImportMessage {
  char szTitle[kLTextSize] = {};
  char szText[kLTextSize] = {};
};

// True when every item was imported; otherwise message holds the report.
[[nodiscard]] bool ImportItemsXml(const char* path, const LProfile* pProfile, LItemImportMessage* message);
