// Command links, tooltips and pictures by control id.
#include <QImage>
#include <QWidget>

#include <cmath>

#include "foundation/LFormat.h"
#include "gui/LShortcuts.h"
#include "gui/LWindowControls.h"
#include "gui/cocoa/LCocoaCommandLinkButton.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LControlPlacement.h"
#include "views/LGuiImage.h"
#include "views/LQStringFromUTF8.h"

// Works on controls found by id in the window's view: gives them tooltips, adds and measures
// command links, and fills image controls. Each call looks the control up afresh and does nothing
// more when it is missing. A tooltip also shows the first shortcut mapped to the same command
// number as the control's id.
void LWindowControls::SetItemToolTip(i32 id, const char* text, const LKeyToCommandMap* map, u64 mapCount) {
  QWidget* control = FindControlById(View(), id);
  if (!control) return;
  // A null map skips the loop, so the plain text set at the end is used.
  for (u64 i = 0; map && i < mapCount; ++i) {
    if (map[i].command != u32(id)) continue;
    char key[kLTextSize];
    LMakeShortcutTextBuf(&map[i].key, key);
    // Twice the text size leaves room for the key name beside the text: "Save" with key "F2"
    // becomes "Save (F2)".
    char tip[2 * kLTextSize];
    LFormatToBuffer(tip, sizeof(tip), "%s (%s)", text ? text : "", key);
    control->setToolTip(LQStringFromUTF8(tip));
    return;
  }
  control->setToolTip(LQStringFromUTF8(text ? text : ""));
}

void LWindowControls::SetItemToolTips(const LToolTipEntry* entries, u64 count, const LKeyToCommandMap* map,
                                      u64 mapCount) {
  for (u64 i = 0; entries && i < count; ++i) SetItemToolTip(i32(entries[i].id), entries[i].text, map, mapCount);
}

void LWindowControls::AddCommandLink(i32 id, const char* title, const char* note) {
  if (!View()) return;
  auto* link =
      new LCocoaCommandLinkButton(View(), LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight), title, note);
  link->setID(id);
  LShowAddedControl(link);
}

void LWindowControls::GetCommandLinkIdealSize(i32 id, i32* w, i32* h) const {
  *w = *h = 0;
  auto* link = LFindControl<LCocoaCommandLinkButton>(this, id);
  if (!link) return;
  // The size hint is in points and callers lay out in pixels, so a hint of 150 by 40 at scale 2
  // gives 300 by 80.
  const double scale = GetScale();
  const QSize ideal = link->sizeHint();
  *w = i32(std::lround(ideal.width() * scale));
  *h = i32(std::lround(ideal.height() * scale));
}

void LWindowControls::SetImage(i32 id, const LGuiCocoaImage* image) {
  auto* picture = LFindControl<LCocoaImageControlImpl>(this, id);
  if (!picture || !image || !image->GetNSImage()) return;
  picture->setImageWithResourceImage(*image->GetNSImage());
}
