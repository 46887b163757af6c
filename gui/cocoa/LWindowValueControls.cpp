// Up-down inputs, date pickers, hyperlinks and progress bars by control id.
#include <QRect>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "gui/LControlFormats.h"
#include "gui/LWindowControls.h"
#include "gui/cocoa/LCocoaDateTimeImpl.h"
#include "gui/cocoa/LCocoaHyperLinkImpl.h"
#include "gui/cocoa/LCocoaInputUpDownImpl.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LCocoaValueControls.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LTextFieldAdditions.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiColor.h"

namespace {

constexpr i32 kDatePickerHeight = 24;  // points

// The height of a one-line link: the pixel metric taken as points.
i32 LinkHeight(const LWindowControls* window) {
  return i32(std::lround(window->CharHeight() * 1.23));
}

// All hyperlinks are made here, with the id, text and URL set before the link is shown. Without a
// view it returns null, which AlignLink accepts, so AddHyperlink can pass the result straight on.
LCocoaHyperLinkImpl* MakeHyperlink(LWindowControls* window, i32 id, const char* text, const char* url,
                                   const QRect& frame, bool bUnderline) {
  if (!window->View()) return nullptr;
  auto* link = new LCocoaHyperLinkImpl(window->View(), frame);
  link->setUnderLine(bUnderline);
  link->setID(id);
  link->setText(text);
  link->setURL(url);
  LShowAddedControl(link);
  return link;
}

void AlignLink(LCocoaHyperLinkImpl* link, i32 alignment) {
  // Only 1 and 2 are kept; any other value, negative ones included, becomes 0 before the
  // conversion to unsigned.
  if (link) LTextFieldSetAlignment(link, alignment == 1 || alignment == 2 ? u32(alignment) : 0);
}

}  // namespace

// --- Up-down inputs ---

void LWindowControls::AddUpDown(i32 id, const LUpDownFormat* format, i32 x, i32 y, i32 w) {
  if (!View()) return;
  const double scale = GetScale();
  // Rounded to a whole pixel first and then converted to points. A character height of 30 gives
  // 38.7, so 39 pixels, which at scale 2 are 19.5 points and end as 20.
  const double h = double(i32(CharHeight() * 1.29 + 0.5)) / scale;
  auto* upDown = new LCocoaInputUpDownImpl(View(), LControlFrame(this, x, y, w, i32(std::lround(h))));
  if (format && format->readOnly) upDown->setReadOnly(true);
  upDown->setID(id);
  // Typing and stepping both reach the window as the up-down's own id.
  LWindowSpecific::SetCommandId(upDown->textField(), LEventKind::kTextChanged, id);
  LShowAddedControl(upDown);
}

// The new limits and step go straight to the control; the stored value is not read or written
// here.
void LWindowControls::SetUpDownRange(i32 id, i32 min, i32 max, i32 step) {
  auto* upDown = LFindControl<LCocoaInputUpDownImpl>(this, id);
  if (!upDown) return;
  upDown->setMin(min);
  upDown->setMax(max);
  upDown->setStep(step);
}

void LWindowControls::SetUpDownValue(i32 id, i32 value) {
  if (auto* upDown = LFindControl<LCocoaInputUpDownImpl>(this, id)) upDown->setValue(value);
}

i32 LWindowControls::GetUpDownValue(i32 id) const {
  auto* upDown = LFindControl<LCocoaInputUpDownImpl>(this, id);
  if (!upDown) return 0;
  const double value = upDown->value();
  // Limits the value on reading, since it may lie outside the range. With 0 to 10, 12 gives 10 and
  // -3 gives 0. A value that is not a number fails the comparison and gives the minimum. The cast
  // then drops the fraction, so 7.9 gives 7.
  const double clamped = value > upDown->min() ? std::min(value, upDown->max()) : upDown->min();
  return i32(clamped);
}

void LWindowControls::EnableUpDown(i32 id, bool bEnable) {
  // Goes through the up-down's own method, not through EnableView, which has no case for this
  // kind.
  if (auto* upDown = LFindControl<LCocoaInputUpDownImpl>(this, id)) upDown->setControlEnabled(bEnable);
}

// --- Date pickers ---

void LWindowControls::AddDateTimePicker(i32 id, i32 x, i32 y, i32 w, const LDateTimeFormat* format) {
  // Differs from CreateDateTimePicker only in the frame; both use the same height and end in
  // AddDateTimePickerRect.
  AddDateTimePickerRect(id, format, LControlFrame(this, x, y, w, kDatePickerHeight));
}

void LWindowControls::AddDateTimePickerRect(i32 id, const LDateTimeFormat* format, const QRect& rect) {
  if (!View()) return;
  auto* picker = new LCocoaDateTimeImpl(View(), rect);
  // A null format counts as no flags, which makes the same kind of picker as a format with bit 8
  // clear.
  const u32 flags = format ? format->flags : 0;
  // Only bit 8 is looked at: flags of 12 pass true and flags of 4 pass false. False is also what
  // SetDatePickerDateOnly passes later.
  picker->setElements((flags & 8) != 0);
  picker->setID(id);
  LShowAddedControl(picker);
}

void LWindowControls::CreateDateTimePicker(i32 id, const LDateTimeFormat* format) {
  AddDateTimePickerRect(id, format, LUnplacedFrame(kLDefaultControlWidth, kDatePickerHeight));
}

void LWindowControls::SetDatePickerDateOnly(i32 id) {
  if (auto* picker = LFindControl<LCocoaDateTimeImpl>(this, id)) picker->setElements(false);
}

void LWindowControls::InitDatePickerToday(i32 id) {
  auto* picker = LFindControl<LCocoaDateTimeImpl>(this, id);
  if (!picker) return;
  // Passes false here as well, so a picker made with bit 8 loses that setting. The value set next
  // is the current moment, not midnight.
  picker->setElements(false);
  (void)picker->setDateTime(std::time(nullptr));
}

void LWindowControls::SetDateTimeValue(i32 id, const time_t* value) {
  auto* picker = LFindControl<LCocoaDateTimeImpl>(this, id);
  // A null value leaves the date as it was.
  if (picker && value) (void)picker->setDateTime(*value);
}

time_t LWindowControls::GetDateTimeValue(i32 id) const {
  auto* picker = LFindControl<LCocoaDateTimeImpl>(this, id);
  // 0 stands for a missing picker, but it is also the time value of the start of 1970, so it can't
  // serve as proof that the control is absent.
  return picker ? picker->getDateTime() : 0;
}

void LWindowControls::SetDateChangedCommand(i32 id, i32 command) {
  LWindowSpecific::SetCommandId(GetCommandTarget(id), LEventKind::kDateChanged, command);
}

// --- Hyperlinks ---

void LWindowControls::AddHyperlink(i32 id, const char* text, const char* url, i32 alignment, i32 x, i32 y, i32 w,
                                   i32 h) {
  AlignLink(MakeHyperlink(this, id, text, url, LControlFrame(this, x, y, w, h), /*bUnderline=*/true), alignment);
}

void LWindowControls::AddHyperlinkDefaultHeight(i32 id, const char* text, const char* url, i32 alignment, i32 x, i32 y,
                                                i32 w) {
  // The height is rounded from the character height: 20 * 1.23 = 24.6 gives 25.
  AddHyperlink(id, text, url, alignment, x, y, w, LinkHeight(this));
}

// Takes a rectangle in pixels and converts it here, without LControlFrame. Each part is divided by
// the scale and loses its fraction: 25 at scale 2 becomes 12. The link is returned so that the
// caller can use it directly, and it is null when there is no view.
QWidget* LWindowControls::AddHyperlinkPixels(i32 id, const char* text, const char* url, i32 x, i32 y, i32 w, i32 h) {
  const double scale = GetScale();
  const QRect frame(int(x / scale), int(y / scale), int(w / scale), int(h / scale));
  return MakeHyperlink(this, id, text, url, frame, /*bUnderline=*/true);
}

// The link starts with an empty URL, which SetHyperlinkURL can fill in later. Width 8 is a
// placeholder until the link is laid out.
void LWindowControls::CreateHyperlink(i32 id, const char* text) {
  (void)MakeHyperlink(this, id, text, "", LUnplacedFrame(8, LinkHeight(this)), /*bUnderline=*/true);
}

void LWindowControls::CreateHyperlinkWithFormat(i32 id, const char* text, const LHyperlinkFormat* format) {
  // Without a format the link is not underlined, whereas CreateHyperlink always underlines.
  const bool bUnderline = format && format->underline;
  (void)MakeHyperlink(this, id, text, "", LUnplacedFrame(8, LinkHeight(this)), bUnderline);
}

void LWindowControls::SetHyperlinkURL(i32 id, const char* url) {
  if (auto* link = LFindControl<LCocoaHyperLinkImpl>(this, id)) link->setURL(url);
}

void LWindowControls::SetHyperlinkText(i32 id, const char* text) {
  if (auto* link = LFindControl<LCocoaHyperLinkImpl>(this, id)) link->setText(text);
}

void LWindowControls::SetHyperlinkColor(i32 id, const LRGBColor* colour) {
  auto* link = LFindControl<LCocoaHyperLinkImpl>(this, id);
  // A null colour keeps the present one.
  if (link && colour) link->setColor(LToQColor(*colour));
}

// --- Progress bars ---

void LWindowControls::CreateProgressBar(i32 id) {
  if (!View()) return;
  // Made unplaced like the other Create functions, so the layout has to give the bar its
  // rectangle.
  auto* bar = new LCocoaProgressBarImpl(View(), LUnplacedFrame(kLDefaultControlWidth, kLDefaultControlHeight));
  bar->setID(id);
  LShowAddedControl(bar);
}

void LWindowControls::SetProgressValue(i32 id, double fraction) {
  // The bar counts in whole percent: 0.256 becomes 25.6 and is set as 26.
  if (auto* bar = LFindControl<LCocoaProgressBarImpl>(this, id)) bar->setValue(int(std::lround(fraction * 100)));
}

void LWindowControls::StartProgressIndeterminate(i32 id) {
  if (auto* bar = LFindControl<LCocoaProgressBarImpl>(this, id)) bar->enableIndeterminate(true);
}

void LWindowControls::StopProgressIndeterminate(i32 id) {
  // Undoes StartProgressIndeterminate; no progress value is set here, so one that should show must
  // come from SetProgressValue.
  if (auto* bar = LFindControl<LCocoaProgressBarImpl>(this, id)) bar->enableIndeterminate(false);
}
