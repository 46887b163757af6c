#include "views/dialogs/LFileTypeGroups.h"

#include <strings.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cstring>

#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

std::vector<std::string> LFileTypeGroups::GroupTypes(size_t group) const {
  if (group >= typeIndices.size() || typeIndices[group] < 0) return {};
  size_t end = fileTypes.size();
  if (group + 1 < typeIndices.size() && typeIndices[group + 1] >= 0) end = size_t(typeIndices[group + 1]);
  return {fileTypes.begin() + typeIndices[group], fileTypes.begin() + i32(end)};
}

void LMeasureFileTypeGroups(LFileTypeGroups* out, const char* defaultExtension, i32* defaultGroup, const char* filter) {
  if (!out) return;
  *out = LFileTypeGroups();
  i32 chosen = defaultGroup ? *defaultGroup : 0;
  if (!filter || !*filter) return;
  const char* wanted = defaultExtension ? defaultExtension : "";
  if (*wanted == '.') ++wanted;
  const QFontMetricsF metrics(LLabelFont());
  i32 group = 1;
  for (const char* p = filter; *p;) {
    const char* name = p;
    const char* patterns = name + std::strlen(name) + 1;
    if (!*patterns) break;
    out->groupNames.emplace_back(name);
    out->fMaxNameWidth = std::max(out->fMaxNameWidth, float(metrics.horizontalAdvance(LQStringFromUTF8(name))));
    bool bFirst = true;
    for (const char* star = std::strstr(patterns, "*."); star; star = std::strstr(star, "*.")) {
      star += 2;
      const char* end = std::strchr(star, ';');
      const std::string extension(star, end ? size_t(end - star) : std::strlen(star));
      const bool bAll = extension == "*";
      if (bFirst) out->typeIndices.push_back(bAll ? -1 : i32(out->fileTypes.size()));
      bFirst = false;
      if (!bAll) {
        out->fileTypes.push_back(extension);
        if (chosen < 1 && *wanted && strcasecmp(extension.c_str(), wanted) == 0) chosen = group;
      }
      if (!end) break;
      star = end;
    }
    if (bFirst) out->typeIndices.push_back(-1);
    ++group;
    p = patterns + std::strlen(patterns) + 1;
  }
  out->iDefaultGroup = chosen;
  if (defaultGroup) *defaultGroup = chosen;
}
