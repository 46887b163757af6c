#pragma once

#include "foundation/LTypes.h"

class LRecord;

// A column title of the printed order and transfer tables from the Order
// settings record: the field's text, or fallback when it is empty or holds
// the list's own title (replaced), which the printed documents do not use.
void ReadDocumentColumnTitle(const LRecord& orderSettings, const char* field, const char* replaced,
                             const char* fallback, char out[kLTextSize]);
