/*
 * Parses a file-type filter into group names and one flat list of extensions, with typeIndices
 * marking where a group's extensions start. NextItem cuts the filter into zero-ended items,
 * LMeasureFileTypeGroups takes them in pairs and picks the default group on the way, and
 * GroupTypes later cuts one group's extensions back out of the flat list.
 */
#include "views/dialogs/LFileTypeGroups.h"

#include <strings.h>

#include <QFontMetricsF>

#include <algorithm>
#include <string_view>

#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

std::vector<std::string> LFileTypeGroups::GroupTypes(size_t group) const {
  if (group >= typeIndices.size() || typeIndices[group] < 0) return {};
  size_t end = fileTypes.size();
  if (group + 1 < typeIndices.size() && typeIndices[group + 1] >= 0) end = size_t(typeIndices[group + 1]);
  return {fileTypes.begin() + typeIndices[group], fileTypes.begin() + i32(end)};
}

namespace {

// The item of the filter that starts at *at, up to its zero byte or the
// filter's end; *at moves past it.
std::string_view NextItem(std::string_view filter, size_t* at) {
  if (*at >= filter.size()) return {};
  size_t end = filter.find('\0', *at);
  if (end == std::string_view::npos) end = filter.size();
  const std::string_view item = filter.substr(*at, end - *at);
  *at = end + 1;
  return item;
}

}  // namespace

void LMeasureFileTypeGroups(LFileTypeGroups* out, const char* defaultExtension, i32* defaultGroup, LFileFilter filter) {
  if (!out) return;
  *out = LFileTypeGroups();
  i32 chosen = defaultGroup ? *defaultGroup : 0;
  const std::string_view text = filter.Text();
  if (text.empty()) return;
  const char* wanted = defaultExtension ? defaultExtension : "";
  if (*wanted == '.') ++wanted;
  const QFontMetricsF metrics(LLabelFont());
  i32 group = 1;
  for (size_t at = 0;;) {
    // With the name "PDF File" and the patterns "*.pdf", the name starts at 0 and the patterns at
    // 9; the empty item at 15 then ends the loop.
    const std::string_view name = NextItem(text, &at);
    const std::string_view patterns = NextItem(text, &at);
    if (name.empty() || patterns.empty()) break;
    out->groupNames.emplace_back(name);
    out->fMaxNameWidth = std::max(out->fMaxNameWidth,
                                  float(metrics.horizontalAdvance(LQStringFromUTF8(out->groupNames.back().c_str()))));
    bool bFirst = true;
    for (size_t star = patterns.find("*."); star != std::string_view::npos; star = patterns.find("*.", star)) {
      star += 2;
      const size_t end = patterns.find(';', star);
      const std::string extension(patterns.substr(star, end == std::string_view::npos ? end : end - star));
      const bool bAll = extension == "*";
      if (bFirst) out->typeIndices.push_back(bAll ? -1 : i32(out->fileTypes.size()));
      bFirst = false;
      if (!bAll) {
        out->fileTypes.push_back(extension);
        // The first match wins: chosen is at least 1 from then on, just as when the caller passes
        // a group of its own.
        if (chosen < 1 && *wanted && strcasecmp(extension.c_str(), wanted) == 0) chosen = group;
      }
      if (end == std::string_view::npos) break;
      star = end;
    }
    // A pattern list without "*." still gets an entry, so that typeIndices stays as long as
    // groupNames.
    if (bFirst) out->typeIndices.push_back(-1);
    ++group;
  }
  out->iDefaultGroup = chosen;
  if (defaultGroup) *defaultGroup = chosen;
}
