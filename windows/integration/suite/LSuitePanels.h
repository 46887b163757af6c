#pragma once

#include <QRect>

#include <functional>
#include <vector>

#include "integration/LSuiteContent.h"
#include "views/paint/LPaintControl.h"
#include "views/paint/LScrollPaintControl.h"

class QFont;

// The two painted panels of the suite dialog: the scrolling list of a tab's
// programs (title, description and a button that runs the program) and the
// featured tasks. They paint what the dialog gives them and tell it what the
// mouse asked for; the dialog decides what follows.

// What a panel tells its dialog.
class LSuitePanelOwner {
 public:
  virtual ~LSuitePanelOwner() = default;
  // kind 1: run the program (for the task, or none); 2: open its web page.
  virtual void OnPanelMessage(i32 kind, const LSuiteProgram* program, const LSuiteFeaturedTask* task) = 0;
  // A secondary click on a program's button or a task: the "Launch..." menu.
  virtual void ShowLaunchMenu(const LSuiteProgram* program, const LSuiteFeaturedTask* task) = 0;
};

inline constexpr i32 kSuiteRunMessage = 1;
inline constexpr i32 kSuitePageMessage = 2;

// What both panels share: the owner, the fonts (the system font at the
// backing scale with a size change), the pointer and the tooltip.
class LSuitePanel {
 public:
  LSuitePanelOwner* pPanelOwner = nullptr;

  // sizeDelta in points over the system font size.
  static QFont PanelFont(double scale, i32 sizeDelta, bool bBold = false, bool bUnderline = false);
  // The row or line under the mouse becomes hit (-1: none); when that
  // changed, only the two it concerns are repainted (rectOf an index: its
  // area of the panel's view in device pixels). False (the pointer and tip
  // cleared) when the mouse is over none.
  static bool Hover(LPaintControl* panel, i32* hover, i32 hit, const std::function<QRect(i32)>& rectOf);
  // Over something to click: the pointing hand and the tip; else the arrow
  // and no tip.
  static void PointAt(QWidget* view, const char* tip);
};

// The list of a tab's programs, this product left out; rows in content
// coordinates (device pixels), kept for hit testing after each layout.
class LSuiteProgramListPanel : public LScrollPaintControl, public LSuitePanel {
 public:
  struct Row {
    const LSuiteProgramNode* node = nullptr;
    QRect row;
    QRect button;
  };

  // Shows the programs (the panel keeps them) from the top.
  void SetPrograms(std::vector<LSuiteProgramNode> programs);
  void Clear() { SetPrograms({}); }
  [[nodiscard]] const std::vector<Row>& Rows() const { return rows; }
  [[nodiscard]] const std::vector<LSuiteProgramNode>& Programs() const { return nodes; }

  void LayoutContent(LPaintContext* context, i32* height, i32* width, bool bMeasureOnly) override;
  void OnMouseMove(i32 x, i32 y) override;
  void OnMouseLeave(i32 x, i32 y) override;
  void OnLButtonDown(i32 x, i32 y) override;
  void OnLButtonUp(i32 x, i32 y) override;
  void OnRButtonDown(i32 x, i32 y) override;

 private:
  // The row at (x, y) of the visible area, and whether on its button; -1.
  i32 HitRow(i32 x, i32 y, bool* pOnButton) const;
  // Repaints the row's area of the view, or its button's; none for -1.
  void InvalidateRow(i32 index);
  void InvalidateButton(i32 index);
  void PaintButton(QPainter* painter, const Row& row, bool bHover, bool bPressed, double scale) const;

  std::vector<LSuiteProgramNode> nodes;
  std::vector<Row> rows;
  i32 iHover = -1;
  i32 iPressed = -1;
};

// Up to three featured tasks under the heading "Featured Tasks".
class LSuiteFeaturedTasksPanel : public LPaintControl, public LSuitePanel {
 public:
  struct Line {
    const LSuiteFeaturedTask* task = nullptr;
    const LSuiteProgram* program = nullptr;
    QRect hit;  // the text's left edge to the panel's right edge
  };

  void SetTasks(const std::vector<const LSuiteFeaturedTask*>& tasks);
  [[nodiscard]] const std::vector<Line>& Lines() const { return lines; }

  void Paint(LPaintContext* context) override;
  void OnSize() override { LayoutLines(); }
  void OnMouseMove(i32 x, i32 y) override;
  void OnMouseLeave(i32 x, i32 y) override;
  void OnLButtonDown(i32 x, i32 y) override;
  void OnRButtonDown(i32 x, i32 y) override;

 private:
  // Places the lines (their hit rectangles) for the panel's size.
  void LayoutLines();
  [[nodiscard]] i32 HitLine(i32 x, i32 y) const;
  [[nodiscard]] QRect LineRect(i32 index) const;

  std::vector<Line> lines;
  i32 iHover = -1;
};
