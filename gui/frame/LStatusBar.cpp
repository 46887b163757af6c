/*
 * Keeps the texts, icons, widths and commands of a window's bottom strip and paints them.
 * LStatusBar holds the parts and its setters ask for a repaint; LStatusBarPainter reads the same
 * parts to draw, to show tooltips and to send a clicked part's command to the owning window. Both
 * find a part by adding up widths from the left. Create must come before SetParts, which needs the
 * attached view, and it sets the bar back to one part, so further parts are set up after it.
 */
#include "gui/frame/LStatusBar.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>

#include "gui/LWindow.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/frame/LFrameText.h"
#include "views/LPaintContext.h"
#include "views/paint/LWindowPaintControls.h"

namespace {

constexpr QColor kBackground(200, 200, 200);

}  // namespace

LStatusBar::LStatusBar() = default;

// Members are destroyed in reverse order, the parts before the painter, so the painter is detached
// while the parts it reads still exist.
LStatusBar::~LStatusBar() {
  painter.Detach();
}

void LStatusBar::Create(QWidget* windowView) {
  LWindow* window = LWindowFromView(windowView);
  if (!window) return;
  // A control already there is reused, so a second Create adds no second bar. The rectangle is
  // provisional; the relayout at the end of Create places the bar.
  if (!LWindow::FindControlById(window->View(), kLStatusBarControlId))
    (void)LWindowAddPaintControl(window, kLStatusBarControlId, 0, -300, 100, 30, nullptr);
  painter.Attach(window, kLStatusBarControlId);
  // The font size is multiplied by the window's scale because the bar is laid out in device
  // pixels.
  painter.font.BuildFont(nullptr, /*bold=*/false, /*italic=*/false, /*weight=*/0,
                         float(LGetSystemFontSize() * window->GetScale()));
  pHostView = windowView;
  i32 width = 0;
  i32 height = 0;
  window->GetClientSize(&width, &height);
  const i32 edges[1] = {width};
  SetParts(1, edges);
  if (window->Manager()) window->Manager()->relayoutControls();
}

void LStatusBar::Repaint() {
  if (painter.pView) painter.Invalidate();
}

// Turns right edges into widths. With a total of 1000, edges 600 and -1 give widths 600 and 400.
// An edge left of the one before gives width 0 and does not move the running position. rightEdges
// must hold an entry for each part counted after the limit.
void LStatusBar::SetParts(i32 count, const i32* rightEdges) {
  if (!painter.pView || !painter.pOwner || !rightEdges) return;
  iCount = std::clamp(count, 0, kLStatusBarMaxParts);
  const double scale = painter.pOwner->GetScale();
  const i32 total = i32(painter.pOwner->View()->width() * scale);
  i32 used = 0;
  for (i32 i = 0; i < iCount; ++i) {
    const i32 width = rightEdges[i] == -1 ? total - used : rightEdges[i] - used;
    parts[i].width = u32(std::max(0, width));
    used += i32(parts[i].width);
  }
  Repaint();
}

void LStatusBar::SetPartText(const char* text, i32 part) {
  if (!text || part < 0 || part >= kLStatusBarMaxParts) return;
  parts[part].text = LCutText(text);
  // Text for a part past the count extends the bar: part 3 of a one-part bar makes four parts, the
  // new ones with the widths they already hold.
  iCount = std::max(iCount, part + 1);
  if (painter.pOwner) Repaint();
}

// Neither repaints nor extends the count: the text is read at the next mouse move over the part.
void LStatusBar::SetPartToolTip(const char* text, i32 part) {
  if (!text || part < 0 || part >= kLStatusBarMaxParts) return;
  parts[part].tooltip = LCutText(text);
}

void LStatusBar::SetIconResource(i32 resourceId) {
  (void)icon.LoadResourceId(resourceId);
}

// SetIconResource must have loaded the icon first, otherwise the command is not set either. The
// part must already be counted for the icon to be taken, as SetPartImage tests against the count.
void LStatusBar::SetPartIconAndCommand(i32 part, i32 command) {
  if (!icon.pImage || part < 0 || part >= kLStatusBarMaxParts) return;
  SetPartImage(&icon, part);
  parts[part].command = command;
}

void LStatusBar::SetPartImage(const LGuiIcon* image, i32 part) {
  if (!image || part < 0 || part >= iCount) return;
  parts[part].image = *image;
  parts[part].image.width = image->width;
  Repaint();
}

// Right edges are exclusive: with widths 600 and 400, x 599 is part 0, 600 is part 1 and 1000 is
// -1. A part of width 0 is never hit from x 0 on.
i32 LStatusBar::PartAt(i32 x) const {
  i32 sum = 0;
  for (i32 i = 0; i < iCount; ++i) {
    sum += i32(parts[i].width);
    if (sum > x) return i;
  }
  return -1;
}

void LStatusBarPainter::OnMouseMove(i32 x, i32 y) {
  if (!pOwner || !pView) return;
  const i32 part = pBar->PartAt(x);
  if (part < 0) {
    // The flag limits clearing to a tooltip that the bar itself has set on the view.
    if (pBar->bTooltipSet) pView->setToolTip(QString());
    pBar->bTooltipSet = false;
    return;
  }
  const std::string& tip = pBar->parts[part].tooltip;
  if (tip.empty()) return;
  pView->setToolTip(QString::fromUtf8(tip.c_str()));
  pBar->bTooltipSet = true;
}

void LStatusBarPainter::OnMouseLeave(i32 x, i32 y) {
  if (pBar->bTooltipSet && pView) pView->setToolTip(QString());
  pBar->bTooltipSet = false;
}

void LStatusBarPainter::OnLButtonUp(i32 x, i32 y) {
  if (!pOwner) return;
  const i32 part = pBar->PartAt(x);
  // The test for -1 comes first, as it would index before the first part.
  if (part < 0 || pBar->parts[part].command == -1) return;
  pOwner->OnCommand(u32(pBar->parts[part].command), 0);
}

void LStatusBarPainter::Paint(LPaintContext* context) {
  QPainter* target = context->pCGContext;
  if (!target || !pOwner) return;
  // The bar may sit in a nested window, so the active state is read from the top-level one.
  LWindow* top = pOwner->GetTopLevelWindow() ? pOwner->GetTopLevelWindow() : pOwner;
  const bool bActive = !top->View() || top->IsActive();
  const LPaintRect& dirty = context->rcBounds;
  // The active colours must cover the whole bar.
  if (bActive && dirty.x > 0) Invalidate();
  if (!pView || pView->isHidden()) return;
  target->fillRect(QRectF(dirty.x, dirty.y, dirty.width, dirty.height), kBackground);
  const QPalette palette = pView->palette();
  // The line along the top edge is drawn only when the area to repaint reaches it.
  if (dirty.y <= 0) {
    target->setPen(QPen(bActive ? palette.color(QPalette::Active, QPalette::Shadow)
                                : palette.color(QPalette::Inactive, QPalette::Midlight),
                        1));
    context->DrawLine(i32(dirty.x), 0, i32(dirty.x + dirty.width), 0);
  }
  const QColor text = palette.color(QPalette::WindowText);
  context->crText.rgb = LRgb8(text.red(), text.green(), text.blue());
  const float c = pOwner->CharWidth();
  const float h = pOwner->CharHeight();
  const double s = pOwner->GetScale();
  const i32 iconY = i32(h * 0.42f + 0.5f);
  const i32 iconSize = i32(s * 16);
  const i32 indent = i32(c * 1.25f + 0.5f);
  // The context's font is put back at the end, as the caller goes on using the context.
  const LGuiFont previous = context->font;
  context->font = font;
  i32 runningX = 0;
  for (i32 i = 0; i < pBar->iCount; ++i) {
    const LStatusBarPart& part = pBar->parts[i];
    i32 left = indent + runningX;
    const i32 partEnd = runningX + i32(part.width);
    // A part left of the dirty area is skipped, but its width must still move the running position
    // or later parts would shift left.
    if (partEnd < dirty.x) {
      runningX = partEnd;
      continue;
    }
    if (runningX > dirty.x + dirty.width) break;
    if (part.image.pImage) {
      part.image.DrawInRect(target, left, iconY, iconSize, iconSize);
      left += iconSize + i32(c * 0.7f + 0.5f);
    }
    const i32 textWidth = i32(part.width) - indent;
    if (textWidth > 0 && !part.text.empty()) {
      target->save();
      // textWidth leaves out the icon, so the clip is what stops the text at the part's edge. With
      // character width 8 and scale 1, a 600 wide first part with an icon starts its text at 10 +
      // 16 + 6 = 32 and is clipped at 600.
      target->setClipRect(QRect(left, 0, std::max(0, partEnd - left), iHeight));
      context->DrawText(part.text.c_str(), left, iconY, textWidth, iHeight, /*align=*/0, /*verticalAlign=*/0,
                        /*wrap=*/0, /*lineBreak=*/3);
      target->restore();
    }
    runningX = partEnd;
  }
  context->font = previous;
}
