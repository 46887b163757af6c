#pragma once

#include "foundation/LTypes.h"

class QWidget;

// A control's id is its view's tag (-1 when none was given). Containers
// whose own controls answer to ids of the window (radio groups, up-down
// inputs) are marked so that the lookup by id searches them one level deep.
void LSetViewTag(QWidget* view, i64 tag);
i64 LGetViewTag(const QWidget* view);
void LSetSearchedById(QWidget* view, bool b);
bool LIsSearchedById(const QWidget* view);
