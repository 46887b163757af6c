/*
 * Runs a message strip that takes room at the bottom of its owner window and gives it back. Create
 * must bind the bar to its control before Show can display it. Show and Hide set bShown before
 * they resize the window and ask for a layout, so that LayoutBottomStrip sees the new state. Paint
 * does more than draw: it stores the rectangles of the buttons and the cross, which HitTest and
 * the mouse handlers read, so clicks find something only after a paint.
 */
#include "gui/frame/LInfoBar.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/frame/LFrameText.h"
#include "views/LDrawTextFormat.h"
#include "views/LPaintContext.h"
#include "views/paint/LWindowPaintControls.h"

namespace {

// Comes after the button indexes 0 to 2, so one number can name any item of the bar.
constexpr int kCloseItem = 3;

LGuiColorAlpha Colour(int r, int g, int b) {
  return LGuiColorAlpha{LRgb8(r, g, b), 255};
}

const QColor kFrameColour(155, 138, 50);  // button frames and the cross
const QColor kBorderColour(145, 145, 145);

// The text's size laid out in a box of that width (0: on one line).
void Measure(LPaintContext* context, const char* text, float width, float* w, float* h) {
  // A wrapped text gets a box 10000 high, so that its height is measured and not limited.
  const LDrawTextFormat format{0, 0, width > 0 ? 1 : 0, width > 0 ? 2 : 0, 0, true, 0};
  const LBoundingBox2T<float> box{0, 0, width, width > 0 ? 10000.0f : 0.0f};
  context->MeasureText(w, h, text, &box, &format);
  *w = std::ceil(*w);
  *h = std::ceil(*h);
}

}  // namespace

// Needs the owner's view. A control that already has the id is used again, so a second call adds
// no duplicate; it leaves the bar hidden.
void LInfoBar::Create() {
  if (!pOwnerWindow || !pOwnerWindow->View()) return;
  if (!LWindow::FindControlById(pOwnerWindow->View(), kLInfoBarControlId))
    (void)LWindowAddPaintControl(pOwnerWindow, kLInfoBarControlId, 0, -300, 100, 30, nullptr);
  Attach(pOwnerWindow, kLInfoBarControlId);
  if (pView) pView->hide();
  bShown = false;
}

i32 LInfoBar::BarHeight() const {
  // A character height of 16 gives 38.
  return pOwnerWindow ? Rnd(2.375 * pOwnerWindow->CharHeight()) : 0;
}

void LInfoBar::Relayout() {
  if (pOwnerWindow && pOwnerWindow->Manager()) pOwnerWindow->Manager()->relayoutControls();
}

// While the bar is already shown only its contents change: the window grows just on the step from
// hidden to shown. The texts are copied, so the caller's strings need not outlive the call.
void LInfoBar::Show(const char* message, const char* label1, i32 command1, const char* label2, i32 command2,
                    const char* label3, i32 command3, i32 closeCommand) {
  const char* labels[3] = {label1, label2, label3};
  const i32 commands[3] = {command1, command2, command3};
  for (int i = 0; i < 3; ++i) {
    // Also empties the hot rectangle, so the old button's place takes no clicks until the next
    // paint.
    buttons[i] = LInfoBarButton{};
    if (labels[i]) buttons[i].label = LCutText(labels[i]);
    buttons[i].command = commands[i];
  }
  strMessage = LCutText(message);
  // -1 is HitTest's answer for no item, so the cross can't carry it as its command.
  iCloseCommand = closeCommand == -1 ? 0 : closeCommand;
  if (pView) pView->setToolTip(QString::fromUtf8(strMessage.c_str()));
  Invalidate();
  if (bShown || !pOwnerWindow || !pView) return;
  bShown = true;
  pView->setEnabled(true);
  pView->show();
  LCocoaWindowImpl* platform = pOwnerWindow->PlatformWindow();
  const bool bResizable = platform && (platform->styleMask() & kLStyleResizable);
  // Being zoomed counts only for a resizable window; one of fixed size may still grow.
  if (!(bResizable && platform->isZoomed())) {
    i32 w = 0;
    i32 h = 0;
    pOwnerWindow->GetClientSize(&w, &h);
    i32 area[4] = {0, 0, 0, 0};
    pOwnerWindow->GetVisibleScreenArea(&area[0], &area[1], &area[2], &area[3]);
    // With a bar of 38 and 740 available, a height of 700 grows to 738. A height of 710 would need
    // 748, so it stays and the bar takes its room from the content.
    if (h + BarHeight() <= area[3] && !pOwnerWindow->IsInFullScreen())
      pOwnerWindow->SetClientSize(w, h + BarHeight(), /*bAnimate=*/false);
  }
  Relayout();
}

// Does nothing when the bar is already hidden, so the height is given back only once.
void LInfoBar::Hide() {
  if (!bShown || !pOwnerWindow) return;
  bShown = false;
  if (pView) {
    pView->setEnabled(false);
    Invalidate();
    pView->hide();
  }
  LCocoaWindowImpl* platform = pOwnerWindow->PlatformWindow();
  const bool bResizable = platform && (platform->styleMask() & kLStyleResizable);
  i32 w = 0;
  i32 h = 0;
  pOwnerWindow->GetClientSize(&w, &h);
  i32 area[4] = {0, 0, 0, 0};
  pOwnerWindow->GetVisibleScreenArea(&area[0], &area[1], &area[2], &area[3]);
  if (!(bResizable && platform->isZoomed()) && h < area[3] && !pOwnerWindow->IsInFullScreen()) {
    i32 target = h - BarHeight();
    if (bResizable) {
      i32 minW = 0;
      i32 minH = 0;
      pOwnerWindow->GetMinSize(&minW, &minH);
      // A resizable window never goes below its minimum: from 400, a bar of 38 and a minimum of
      // 380 give 380, not 362.
      target = std::max(target, minH);
    }
    pOwnerWindow->SetClientSize(w, target, /*bAnimate=*/false);
  }
  Relayout();
}

// With top 0, height 600 and a bar of 38, the bar is placed at 562 and the caller is left 562 for
// the rest. While the bar is hidden the height stays as it was.
void LInfoBar::LayoutBottomStrip(i32 x, i32 top, i32 width, i32* height) {
  if (!bShown || !pView || !pOwnerWindow) return;
  const i32 bar = BarHeight();
  pOwnerWindow->SetItemRect(kLInfoBarControlId, x, top + *height - bar, width, bar);
  *height -= bar;
}

i32 LInfoBar::HitTest(i32 x, i32 y) const {
  for (const LInfoBarButton& button : buttons) {
    if (!button.label.empty() && button.hot.Contains(x, y)) return button.command;
  }
  return closeHot.Contains(x, y) ? iCloseCommand : -1;
}

// Hover and pressed hold the item under the pointer: 0-2 a button, 3 the
// cross, -1 none.
namespace {
// Answers an index, not a command as HitTest does, because two buttons may share a command and
// pressing must tell them apart.
int ItemAt(const LInfoBarButton* buttons, const LInfoBarRect& close, i32 x, i32 y) {
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i].label.empty() && buttons[i].hot.Contains(x, y)) return i;
  }
  return close.Contains(x, y) ? kCloseItem : -1;
}
}  // namespace

void LInfoBar::OnMouseMove(i32 x, i32 y) {
  const int item = ItemAt(buttons, closeHot, x, y);
  // Repaints only when the pointer passes to another item.
  if (item == iHover) return;
  iHover = item;
  Invalidate();
}

void LInfoBar::OnMouseLeave(i32 x, i32 y) {
  // Leaving also forgets the press, so a button released after coming back does nothing.
  iHover = iPressed = -1;
}

void LInfoBar::OnLButtonDown(i32 x, i32 y) {
  iHover = iPressed = ItemAt(buttons, closeHot, x, y);
  Invalidate();
}

// A click counts only when the button goes up on the item where it went down. The pressed item is
// copied first, as both states are cleared before anything else runs.
void LInfoBar::OnLButtonUp(i32 x, i32 y) {
  const int item = ItemAt(buttons, closeHot, x, y);
  const int pressed = iPressed;
  iHover = iPressed = -1;
  if (pressed < 0 || item != pressed) {
    Invalidate();
    return;
  }
  const i32 command = pressed == kCloseItem ? iCloseCommand : buttons[pressed].command;
  // Hidden before the command is sent: its handler may call Show for a new message, which a later
  // Hide would take away again.
  Hide();
  if (command > 0 && pOwnerWindow) pOwnerWindow->SendCommand(u32(command));
}

void LInfoBar::Paint(LPaintContext* context) {
  QPainter* target = context->pCGContext;
  if (!target || !pOwnerWindow) return;
  const LPaintRect& dirty = context->rcBounds;
  const LGuiColorAlpha top = Colour(255, 245, 131);
  const LGuiColorAlpha bottom = Colour(250, 235, 62);
  context->FillGradientRect(&top, &bottom, /*vertical=*/true, i32(dirty.x), i32(dirty.y), i32(std::ceil(dirty.width)),
                            i32(std::ceil(dirty.height)));
  const i32 W = iWidth;
  const i32 H = iHeight;
  const i32 bh = BarHeight();
  target->setPen(QPen(kBorderColour, 1));
  context->DrawLine(0, 0, W, 0);
  target->setPen(QPen(Qt::black, 1));

  if (!bFontMade) {
    font.BuildFont(nullptr, /*bold=*/false, /*italic=*/false, /*weight=*/0,
                   float(LGetSystemFontSize() * pOwnerWindow->GetScale()));
    bFontMade = true;
  }
  // The measuring and drawing calls take no font of their own, so the bar's font has to be in the
  // context before the first Measure. The caller's font goes back in at the end.
  const LGuiFont previous = context->font;
  context->font = font;
  const double cw = pOwnerWindow->CharWidth();
  const double ch = pOwnerWindow->CharHeight();

  // The close cross: a bold X of six lines.
  const i32 u = Rnd(1.5 * cw) / 6;
  // While pressed with the pointer still on it, the cross moves one pixel right and down; buttons
  // do the same below.
  const i32 pc = iHover == kCloseItem && iPressed == kCloseItem ? 1 : 0;
  const i32 R = W - Rnd(2 * cw) + pc;
  const i32 y1 = (bh - 1) / 2 + 1 + pc;
  target->setPen(QPen(kFrameColour, 1));
  context->DrawLine(R - 8 * u, y1 - 4 * u, R, y1 + 4 * u);
  context->DrawLine(R - 7 * u, y1 - 4 * u, R, y1 + 3 * u);
  context->DrawLine(R - 8 * u, y1 - 3 * u, R - u, y1 + 4 * u);
  context->DrawLine(R - 8 * u, y1 + 3 * u, R, y1 - 5 * u);
  context->DrawLine(R - 8 * u, y1 + 2 * u, R - u, y1 - 5 * u);
  context->DrawLine(R - 7 * u, y1 + 3 * u, R, y1 - 4 * u);
  // At width 800, character width 8 and bar height 38, u is 2, R is 784 and y1 is 19, so the cross
  // takes clicks from 768 to 784 across and from 9 to 27 down.
  closeHot = LInfoBarRect{R - 8 * u, y1 - 5 * u, R, y1 + 4 * u};
  const i32 crossLeft = closeHot.left;

  // Button widths and the room they take.
  i32 widths[3] = {0, 0, 0};
  i32 total = 0;
  bool bAny = false;
  for (int i = 0; i < 3; ++i) {
    if (buttons[i].label.empty()) continue;
    float lw = 0;
    float lh = 0;
    Measure(context, buttons[i].label.c_str(), 0, &lw, &lh);
    // At least 15 character widths, else the label with two on each side. At a character width of
    // 8, a label of 100 gives 132, and total becomes 142 with the gap before the button.
    widths[i] = std::max(Rnd(15 * cw), i32(lw) + 2 * Rnd(2 * cw));
    total += widths[i] + Rnd(1.25 * cw);
    bAny = true;
  }
  if (bAny) total += Rnd(2 * cw);

  // The message, centred with the buttons in the room left of the cross.
  const i32 available = crossLeft - total - Rnd(2 * cw);
  float oneLine = 0;
  float oneHeight = 0;
  Measure(context, strMessage.c_str(), 0, &oneLine, &oneHeight);
  float tw = 0;
  float th = 0;
  Measure(context, strMessage.c_str(), float(std::max(1, available)), &tw, &th);
  th = std::min(th, float(H - 1));
  // The unwrapped size is used when the message fits on one line; otherwise it wraps to the room
  // available. Both heights are held to the bar's.
  const bool bOneLine = float(available) >= oneLine;
  if (bOneLine) {
    tw = oneLine;
    th = std::min(oneHeight, float(H - 1));
  }
  // Message and buttons are centred as one group. With the cross at 768, a total of 158 and a text
  // of 300, x0 is 155; the button then runs from 481 to 613, leaving 155 on the right as well.
  const i32 x0 = (crossLeft - total - i32(tw)) / 2;
  context->crText.rgb = LRgb8(0, 0, 0);
  context->DrawText(strMessage.c_str(), x0, (H - 1 - i32(th)) / 2 + 1, i32(tw) + 1, i32(th) + 1, 0, 0, bOneLine ? 0 : 1,
                    bOneLine ? 0 : 2);

  // The buttons, left to right.
  i32 x = x0 + i32(tw) + Rnd(2 * cw);
  const i32 bh2 = Rnd(1.23 * ch);
  for (int i = 0; i < 3; ++i) {
    LInfoBarButton& button = buttons[i];
    if (button.label.empty()) {
      // An absent button takes no room and must not keep an earlier rectangle.
      button.hot = LInfoBarRect{};
      continue;
    }
    x += Rnd(1.25 * cw);
    const i32 p = iHover == i && iPressed == i ? 1 : 0;
    const i32 topEdge = (bh - 1) / 2 + 1 + p - bh2 / 2;
    const i32 bottomEdge = (bh - 1) / 2 + 1 + p + bh2 / 2;
    const i32 left = x + p;
    target->fillRect(QRect(left + 1, topEdge + 1, widths[i] - 2, bh2 - 3), QColor(245, 245, 245));
    target->setPen(QPen(kFrameColour, 1));
    context->DrawLine(left, topEdge, left + widths[i], topEdge);
    context->DrawLine(left + widths[i], topEdge, left + widths[i], bottomEdge);
    context->DrawLine(left + widths[i], bottomEdge, left, bottomEdge);
    context->DrawLine(left, bottomEdge, left, topEdge);
    context->DrawText(button.label.c_str(), left, topEdge, widths[i], bh2 - 1, /*align=*/1, /*verticalAlign=*/1, 0, 0);
    // Stored as drawn, with the pressed offset included, for the next mouse event.
    button.hot = LInfoBarRect{left, topEdge, left + widths[i], bottomEdge};
    x += widths[i];
  }
  context->font = previous;
}
