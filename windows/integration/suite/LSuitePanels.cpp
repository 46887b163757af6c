/*
 * Lays out, paints and hit-tests two custom-drawn panels: a scrolling list of programs with a
 * button each, and a box of task lines. Layout stores a rectangle for each row or line, and the
 * mouse handlers look the pointer up in those rectangles, so they have to be rebuilt when content
 * or size changes. iHover and iPressed are indexes into them, with -1 for none. The panels start
 * nothing themselves: clicks go to pPanelOwner with the program and, from the second panel, the
 * task.
 */
#include "windows/integration/suite/LSuitePanels.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/LWindow.h"
#include "resources/desktop/LResourceIcons.h"
#include "views/LGuiFont.h"
#include "views/LPaintContext.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LDialogUnits.h"

namespace {

constexpr QColor kTitleBlue(17, 34, 204);
constexpr QColor kHoverGreen(10, 48, 0);
constexpr QColor kTaskBlue(0, 50, 198);
constexpr QColor kTaskGreen(30, 144, 0);
constexpr QColor kInstalledBase(83, 215, 192);
constexpr QColor kMissingBase(83, 215, 92);

i32 Round(double value) {
  return i32(std::lround(value));
}

// Drops the fraction, then clamps: 215 at 1.05 gives 225, while 250 at 1.05 gives 262 and so 255.
int Scaled(int channel, double factor) {
  return std::clamp(int(channel * factor), 0, 255);
}

// Clamps each channel, because QColor treats values outside 0 to 255 as an invalid colour.
QColor Shifted(const QColor& base, int r, int g, int b) {
  return QColor(std::clamp(base.red() + r, 0, 255), std::clamp(base.green() + g, 0, 255),
                std::clamp(base.blue() + b, 0, 255));
}

double ScaleOf(QWidget* view) {
  return LWindow::GetBackingScale(view);
}

// Both panels use this to leave out the entry for kOwnShortName; a null program answers false.
bool IsOwnProgram(const LSuiteProgram* program) {
  return program && std::strcmp(program->shortName, kOwnShortName) == 0;
}

}  // namespace

// --- Shared ---

QFont LSuitePanel::PanelFont(double scale, i32 sizeDelta, bool bBold, bool bUnderline) {
  QFont font = LLabelFont();
  // Sized in pixels, so the scale is applied here: a system size of 13 with delta 2 at scale 2
  // gives 30. Qt rejects pixel sizes below 1.
  font.setPixelSize(std::max(1, Round((LGetSystemFontSize() + sizeDelta) * scale)));
  font.setBold(bBold);
  font.setUnderline(bUnderline);
  return font;
}

// Updates the caller's hover index in place and answers whether the pointer is on something.
// rectOf is also asked about the old index, which must therefore still be valid; SetPrograms and
// SetTasks reset it to -1 when they replace the content.
bool LSuitePanel::Hover(LPaintControl* panel, i32* hover, i32 hit, const std::function<QRect(i32)>& rectOf) {
  if (hit != *hover) {
    // The row left and the row entered change their look; nothing else.
    if (*hover >= 0) panel->InvalidateRect(rectOf(*hover));
    *hover = hit;
    if (hit >= 0) panel->InvalidateRect(rectOf(hit));
  }
  if (hit >= 0) return true;
  // Cursor and tip are reset here, so callers can simply return on false.
  PointAt(panel->pView, nullptr);
  return false;
}

void LSuitePanel::PointAt(QWidget* view, const char* tip) {
  if (!view) return;
  // A tip brings the hand cursor with it; null takes both away.
  if (tip) {
    view->setCursor(Qt::PointingHandCursor);
    view->setToolTip(LQStringFromUTF8(tip));
  } else {
    view->unsetCursor();
    view->setToolTip(QString());
  }
}

// --- The program list ---

void LSuiteProgramListPanel::SetPrograms(std::vector<LSuiteProgramNode> programs) {
  nodes = std::move(programs);
  // The rows point into nodes, so the old ones must go together with the old nodes. Until
  // LayoutContent rebuilds them the mouse hits nothing.
  rows.clear();
  iHover = iPressed = -1;
  PointAt(pView, nullptr);
  UpdateContentSize();
  ScrollToY(0);
  Invalidate();
}

// Serves measuring and painting alike, and rebuilds rows in both cases. Without a context, or with
// bMeasureOnly, painter stays null and nothing is drawn.
void LSuiteProgramListPanel::LayoutContent(LPaintContext* context, i32* height, i32* width, bool bMeasureOnly) {
  const double scale = ScaleOf(pView);
  const QFont base = PanelFont(scale, 0);
  const QFontMetrics baseMetrics(base);
  const double u = baseMetrics.averageCharWidth();
  const double ch = baseMetrics.height();
  const i32 contentWidth = *width;
  const i32 line = Round(0.7 * ch);
  const QFont title = PanelFont(scale, 4);
  const QFont titleHover = PanelFont(scale, 4, false, true);
  const i32 textX = Round(1.5 * u);
  // Leaves room for the button: with u 8 and a content width of 660 the text runs from 12 to 520
  // and the button from 532 to 644.
  const i32 textWidth = std::max(1, contentWidth - Round(19 * u));
  QPainter* painter = bMeasureOnly || !context ? nullptr : context->pCGContext;
  const i32 scrollY = GetScrollY();
  // On a painting pass the incoming height sizes the background; it is replaced by the content's
  // height at the end.
  if (painter) painter->fillRect(QRect(0, 0, contentWidth, *height), Qt::white);
  rows.clear();
  i32 y = line / 2;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const LSuiteProgramNode& node = nodes[i];
    // Because of this skip a row's index can differ from its node's, which is why a row carries a
    // pointer to its node.
    if (IsOwnProgram(node.program)) continue;
    const QString titleText = LQStringFromUTF8(node.program->title);
    const QString description = LQStringFromUTF8(node.program->description);
    // The height of 10000 is just ample room for measuring; the bounding rectangles give the
    // heights really needed.
    const QRect titleRect =
        QFontMetrics(title).boundingRect(QRect(textX, 0, textWidth, 10000), Qt::TextSingleLine, titleText);
    const QRect descriptionRect =
        baseMetrics.boundingRect(QRect(textX, 0, textWidth, 10000), Qt::TextWordWrap, description);
    // The text block or the button, whichever is taller, plus spacing: with ch 16, a title of 20
    // and a description of 32 it is max(53, 29) + 11 = 64.
    const i32 rowHeight = std::max(titleRect.height() + 1 + descriptionRect.height(), Round(1.8 * ch)) + line;
    Row row;
    row.node = &node;
    // Kept in content coordinates, independent of scrolling: painting subtracts the scroll
    // position and HitRow adds it.
    row.row = QRect(0, y, contentWidth, rowHeight);
    const i32 buttonHeight = Round(1.8 * ch);
    row.button = QRect(contentWidth - Round(16 * u), y + (rowHeight - buttonHeight) / 2, Round(14 * u), buttonHeight);
    const i32 index = i32(rows.size());
    rows.push_back(row);
    y += rowHeight;
    // The row has been recorded and its height added by now, so rows that are not drawn still
    // count for hit tests and for the total height.
    if (!painter) continue;
    const i32 top = row.row.y() - scrollY;
    // Skips rows that lie wholly above or below the area being painted.
    if (top > context->rcBounds.y + context->rcBounds.height || top + rowHeight < context->rcBounds.y) continue;
    const bool bHover = index == iHover;
    painter->setFont(bHover ? titleHover : title);
    painter->setPen(kTitleBlue);
    painter->drawText(QRect(textX, top + line / 2, textWidth, titleRect.height()), Qt::TextSingleLine, titleText);
    painter->setFont(base);
    painter->setPen(bHover ? kHoverGreen : QColor(Qt::black));
    painter->drawText(QRect(textX, top + line / 2 + titleRect.height() + 1, textWidth, descriptionRect.height()),
                      Qt::TextWordWrap, description);
    PaintButton(painter, row, bHover, index == iPressed, scale);
  }
  *height = y;
  *width = contentWidth;
}

void LSuiteProgramListPanel::PaintButton(QPainter* painter, const Row& row, bool bHover, bool bPressed,
                                         double scale) const {
  QRect box = row.button.translated(0, -GetScrollY());
  QColor base = row.node->bInstalled ? kInstalledBase : kMissingBase;
  if (bPressed) base = Shifted(base, -10, -40, -30);
  // Applied on top of the pressed shift: the colour 83, 215, 92 becomes 73, 175, 62 when pressed
  // and 103, 205, 92 when hovered as well.
  if (bHover) base = Shifted(base, 30, 30, 30);
  QLinearGradient gradient(box.topLeft(), box.bottomLeft());
  gradient.setColorAt(0, QColor(Scaled(base.red(), 1.05), Scaled(base.green(), 1.05), Scaled(base.blue(), 1.05)));
  gradient.setColorAt(1, QColor(Scaled(base.red(), 0.87), Scaled(base.green(), 0.87), Scaled(base.blue(), 0.87)));
  painter->fillRect(box, gradient);
  painter->setPen(bPressed ? QColor(209, 209, 209) : QColor(129, 130, 135));
  // With a one-pixel pen drawRect reaches one pixel past the width and height, hence the -1 to
  // stay inside the box.
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  if (bPressed) painter->drawRect(box.adjusted(1, 1, -2, -2));
  painter->setPen(Qt::white);
  painter->setFont(PanelFont(scale, 2));
  painter->drawText(box, Qt::AlignCenter, row.node->bInstalled ? "Run It Now" : "Open App");
}

// The range check lets callers pass iHover or iPressed as they are, -1 included.
void LSuiteProgramListPanel::InvalidateRow(i32 index) {
  if (index >= 0 && size_t(index) < rows.size()) InvalidateRect(rows[size_t(index)].row);
}

void LSuiteProgramListPanel::InvalidateButton(i32 index) {
  if (index >= 0 && size_t(index) < rows.size()) InvalidateRect(rows[size_t(index)].button);
}

// Answers the row under the point, or -1, and sets *pOnButton in both cases. The rows do not
// overlap, so the first match is the right one.
i32 LSuiteProgramListPanel::HitRow(i32 x, i32 y, bool* pOnButton) const {
  const QPoint at(x, y + GetScrollY());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].row.contains(at)) continue;
    *pOnButton = rows[i].button.contains(at);
    return i32(i);
  }
  *pOnButton = false;
  return -1;
}

void LSuiteProgramListPanel::OnMouseMove(i32 x, i32 y) {
  bool bOnButton = false;
  const i32 hit = HitRow(x, y, &bOnButton);
  if (iPressed >= 0 && !bOnButton) {
    // Dragged off the pressed button: it shows released.
    InvalidateButton(iPressed);
    // Moving back onto the button does not press it again; that takes a new OnLButtonDown.
    iPressed = -1;
  }
  const auto rowRect = [this](i32 index) { return rows[size_t(index)].row; };
  if (!Hover(this, &iHover, hit, rowRect)) return;
  // Hover answered true, so hit is a valid row here.
  const LSuiteProgramNode& node = *rows[size_t(hit)].node;
  char tip[kLTextSize * 2];
  if (bOnButton) {
    std::snprintf(tip, sizeof tip, node.bInstalled ? "Click to run %s" : "Click to install and run %s",
                  node.program->title);
    PointAt(pView, tip);
  } else {
    std::snprintf(tip, sizeof tip, "Click to visit the webpage for %s", node.program->title);
    // PointAt would add the hand cursor, which is kept for the button, so the tip is set directly.
    if (pView) {
      pView->unsetCursor();
      pView->setToolTip(LQStringFromUTF8(tip));
    }
  }
}

void LSuiteProgramListPanel::OnMouseLeave(i32, i32) {
  // The rectangles are invalidated before the indexes are cleared, since the indexes say what to
  // repaint.
  InvalidateRow(iHover);
  InvalidateButton(iPressed);
  iHover = iPressed = -1;
  PointAt(pView, nullptr);
}

void LSuiteProgramListPanel::OnLButtonDown(i32 x, i32 y) {
  bool bOnButton = false;
  const i32 hit = HitRow(x, y, &bOnButton);
  if (hit < 0) return;
  if (bOnButton) {
    // The button acts on release, so that dragging off it can still call the run off.
    iPressed = hit;
    InvalidateButton(hit);
    return;
  }
  // Elsewhere in the row the press itself opens the program's page.
  if (pPanelOwner) pPanelOwner->OnPanelMessage(kSuitePageMessage, rows[size_t(hit)].node->program, nullptr);
}

void LSuiteProgramListPanel::OnLButtonUp(i32 x, i32 y) {
  bool bOnButton = false;
  const i32 hit = HitRow(x, y, &bOnButton);
  // The release must hit the same button as the press: dragging straight onto another row's button
  // leaves iPressed unchanged.
  const bool bRun = hit >= 0 && hit == iPressed && bOnButton;
  InvalidateButton(iPressed);
  // Cleared before the owner is called, because a run can include an installation and the button
  // would count as pressed until it returned.
  iPressed = -1;
  if (!bRun || !pPanelOwner) return;
  pPanelOwner->OnPanelMessage(kSuiteRunMessage, rows[size_t(hit)].node->program, nullptr);
}

void LSuiteProgramListPanel::OnRButtonDown(i32 x, i32 y) {
  bool bOnButton = false;
  const i32 hit = HitRow(x, y, &bOnButton);
  // The launch menu is offered on the button, not on the rest of the row.
  if (hit < 0 || !bOnButton || !pPanelOwner) return;
  pPanelOwner->ShowLaunchMenu(rows[size_t(hit)].node->program, nullptr);
}

// --- The featured tasks ---

void LSuiteFeaturedTasksPanel::SetTasks(const std::vector<const LSuiteFeaturedTask*>& tasks) {
  lines.clear();
  for (const LSuiteFeaturedTask* task : tasks) {
    const LSuiteProgram* program = FindSuiteProgram(task->shortName);
    // Tasks whose program is unknown are dropped too, so a line's program is not null and line
    // indexes can differ from those in tasks.
    if (!program || IsOwnProgram(program)) continue;
    lines.push_back(Line{task, program, QRect()});
  }
  iHover = -1;
  PointAt(pView, nullptr);
  // Done at once, so that the mouse finds the new lines before the next paint.
  LayoutLines();
  Invalidate();
}

namespace {

// The measures of the featured panel, in device pixels.
struct FeaturedMetrics {
  explicit FeaturedMetrics(double scale)
      : base(LSuitePanel::PanelFont(scale, 0)),
        heading(LSuitePanel::PanelFont(scale, 2, true)),
        u(QFontMetrics(base).averageCharWidth()),
        ch(QFontMetrics(base).height()),
        headingHeight(QFontMetrics(heading).height()) {}
  // Members are initialised in the order declared here, so the fonts must stay ahead of the
  // measures taken from them.
  QFont base, heading;
  double u, ch;
  i32 headingHeight;
};

}  // namespace

void LSuiteFeaturedTasksPanel::LayoutLines() {
  const double scale = ScaleOf(pView);
  const FeaturedMetrics m(scale);
  // With a heading of 20 and ch 16 the first line starts at 2 + 20 + 3 = 25; a text height of 14
  // puts the next at 47.
  i32 y = 2 + m.headingHeight + Round(0.2 * m.ch);
  const i32 textX = Round(5 * m.u);
  for (Line& line : lines) {
    const i32 textHeight = QFontMetrics(PanelFont(scale, -2)).height();
    // Reaches to the panel's right edge, so the "Open App" label drawn after the text is part of
    // the click area.
    line.hit = QRect(textX, y, std::max(1, iWidth - textX), textHeight);
    y += textHeight + Round(0.5 * m.ch);
  }
}

void LSuiteFeaturedTasksPanel::Paint(LPaintContext* context) {
  QPainter* painter = context->pCGContext;
  if (!painter) return;
  // Repeated for painting, since the width or the scale may have changed since SetTasks.
  LayoutLines();
  const double scale = ScaleOf(pView);
  const FeaturedMetrics m(scale);
  painter->fillRect(QRect(0, 0, iWidth, iHeight), Qt::white);
  painter->setPen(QColor(170, 170, 170));
  painter->drawRect(0, 0, iWidth - 1, iHeight - 1);
  painter->setFont(m.heading);
  painter->setPen(Qt::black);
  painter->drawText(QRect(Round(1.7 * m.u), 2, iWidth, m.headingHeight), Qt::TextSingleLine, "Featured Tasks");
  const i32 icon = Round(0.7 * m.ch);
  const QPixmap picture = LResourcePixmap("315", scale);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const bool bHover = i32(i) == iHover;
    const QFont font = PanelFont(scale, -2, false, bHover);
    const QFontMetrics metrics(font);
    const QString text = LQStringFromUTF8(line.task ? line.task->task : line.program->title);
    const i32 y = line.hit.y(), textX = line.hit.x();
    // Without the picture the lines are still drawn, at the same indent.
    if (!picture.isNull())
      painter->drawPixmap(QRect(Round(3 * m.u), y + (line.hit.height() - icon) / 2, icon, icon), picture);
    painter->setFont(font);
    painter->setPen(bHover ? kTaskGreen : kTaskBlue);
    // With a point, drawText places the baseline there, so the ascent is added to the line's top.
    painter->drawText(QPoint(textX, y + metrics.ascent()), text);
    painter->setFont(PanelFont(scale, -2, false, true));
    painter->setPen(kTaskGreen);
    painter->drawText(QPoint(textX + metrics.horizontalAdvance(text) + Round(3.3 * m.u), y + metrics.ascent()),
                      "Open App");
  }
}

// An index out of range, such as -1, gives an empty rectangle.
QRect LSuiteFeaturedTasksPanel::LineRect(i32 index) const {
  return index >= 0 && size_t(index) < lines.size() ? lines[size_t(index)].hit : QRect();
}

i32 LSuiteFeaturedTasksPanel::HitLine(i32 x, i32 y) const {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].hit.contains(x, y)) return i32(i);
  }
  return -1;
}

void LSuiteFeaturedTasksPanel::OnMouseMove(i32 x, i32 y) {
  const i32 hit = HitLine(x, y);
  if (!Hover(this, &iHover, hit, [this](i32 index) { return LineRect(index); })) return;
  char tip[kLTextSize * 2];
  std::snprintf(tip, sizeof tip, "Click to run %s", lines[size_t(hit)].program->title);
  // The whole line starts the program, so the hand cursor shows across all of it.
  PointAt(pView, tip);
}

void LSuiteFeaturedTasksPanel::OnMouseLeave(i32, i32) {
  if (iHover >= 0) InvalidateRect(LineRect(iHover));
  iHover = -1;
  PointAt(pView, nullptr);
}

void LSuiteFeaturedTasksPanel::OnLButtonDown(i32 x, i32 y) {
  const i32 hit = HitLine(x, y);
  if (hit < 0 || !pPanelOwner) return;
  // Runs on the press, unlike the list's button, which waits for the release.
  pPanelOwner->OnPanelMessage(kSuiteRunMessage, lines[size_t(hit)].program, lines[size_t(hit)].task);
}

void LSuiteFeaturedTasksPanel::OnRButtonDown(i32 x, i32 y) {
  const i32 hit = HitLine(x, y);
  if (hit < 0 || !pPanelOwner) return;
  // Passes the task along, so that a launch from the menu is counted for it as a click would be.
  pPanelOwner->ShowLaunchMenu(lines[size_t(hit)].program, lines[size_t(hit)].task);
}
