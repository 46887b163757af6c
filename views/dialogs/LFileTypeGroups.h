#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "views/dialogs/LFileFilter.h"

// A file-type filter (see LFileFilter.h) parsed into its groups.
struct LFileTypeGroups {
  std::vector<std::string> groupNames;
  // Every extension of every group (without "*."), in order.
  std::vector<std::string> fileTypes;
  // Per group: the index in fileTypes of its first extension, or -1 when its
  // first pattern is the all-files pattern.
  std::vector<i32> typeIndices;
  // 1-based group of the default extension (searched only while below 1).
  i32 iDefaultGroup = 0;
  // The widest group name in the system font, in points.
  float fMaxNameWidth = 0;

  // The extensions group (0-based) allows; empty for all files.
  [[nodiscard]] std::vector<std::string> GroupTypes(size_t group) const;
};

// Parses filter, never past its end; defaultExtension is compared without a
// leading '.', ignoring case. The caller's default group (in/out) is kept
// when >= 1.
void LMeasureFileTypeGroups(LFileTypeGroups* out, const char* defaultExtension, i32* defaultGroup, LFileFilter filter);
