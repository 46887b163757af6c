#pragma once

#include <string>

// Orders two texts the way people read lists: runs of digits compare by
// their value (saturating at the largest signed 64-bit number; equal values
// ending both texts put the longer run last), other bytes compare as upper
// case ASCII, taken as signed bytes so that bytes from 0x80 sort before
// every ASCII character. Answers -1, 0 or +1; a strict weak order.
int LNaturalCompare(const char* a, const char* b);

// Appends to key bytes whose order (unsigned bytes, a key that begins
// another first) is the order LNaturalCompare gives the texts: made once per
// row, they sort a long list without parsing its texts at every comparison.
// Texts LNaturalCompare finds equal get equal keys.
void LAppendNaturalSortKey(const char* text, std::string* key);
