/*
 * Paints the order's totals as a centred block of label and amount rows. SetTexts splits the
 * ready-made texts into the public strings and asks for a repaint; Paint then reads only those
 * strings, leaves out rows that are empty on both sides and draws the rest in TextFont's size.
 */
#include "windows/purchasing/OrderTotalsPanel.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gui/LWindowGeometry.h"
#include "purchasing/LOrderTotalsText.h"
#include "views/LPaintContext.h"

namespace {

// "Name:amount" split after its last ':' (a tax name may hold one).
void SplitRow(const char* text, std::string* label, std::string* value) {
  // The label keeps the colon: "Tax A:B:5.00" gives "Tax A:B:" and "5.00". An empty text, or one
  // without a colon, clears both parts, and Paint then drops the row.
  const char* colon = std::strrchr(text, ':');
  if (!text[0] || !colon) {
    label->clear();
    value->clear();
    return;
  }
  label->assign(text, static_cast<size_t>(colon - text + 1));
  value->assign(colon + 1);
}

}  // namespace

void OrderTotalsPanel::SetTexts(const LOrderTotalsTexts& texts) {
  SplitRow(texts.szSubtotal, &subtotalLabel, &subtotalValue);
  for (int i = 0; i < 3; ++i) SplitRow(texts.szTaxes[i], &taxLabels[i], &taxValues[i]);
  totalLabel = "Total: ";
  totalValue = texts.szTotalAmount;
  Invalidate();
}

QFont OrderTotalsPanel::TextFont() const {
  // The panel paints in device pixels: its 16 pixels are multiplied by the
  // screen's scale, or at 144 dpi the totals would come out smaller than the
  // dialog's labels.
  QFont font = pView ? pView->font() : QFont();
  const double scale = LWindowGeometry::GetBackingScale(pView);
  // At a scale of 1.5 the 16 pixels become 24. The lower bound of 1 is there because Qt accepts
  // only pixel sizes above zero.
  font.setPixelSize(std::max(1, int(std::lround(kTextPixels * scale))));
  return font;
}

void OrderTotalsPanel::Paint(LPaintContext* context) {
  QPainter* painter = context->pCGContext;
  if (!painter) return;
  const int width = iWidth;
  const int height = iHeight;
  // A disabled panel is a plain grey box without any texts; the strings stay stored for the next
  // enabled paint.
  if (pView && !pView->isEnabled()) {
    painter->fillRect(0, 0, width, height, QColor(0x64, 0x64, 0x64));
    return;
  }
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QColor(0x40, 0x40, 0x40));
  painter->setBrush(Qt::white);
  painter->drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 4, 4);
  struct Row {
    const std::string* label;
    const std::string* value;
    bool bold;
  };
  // The rows point at the member strings and copy nothing, so they are good only within this call.
  std::vector<Row> rows;
  if (!subtotalLabel.empty() || !subtotalValue.empty()) rows.push_back({&subtotalLabel, &subtotalValue, true});
  for (int i = 0; i < 3; ++i) {
    if (!taxLabels[i].empty() || !taxValues[i].empty()) rows.push_back({&taxLabels[i], &taxValues[i], false});
  }
  rows.push_back({&totalLabel, &totalValue, true});
  const QFont font = TextFont();
  const int lineHeight = QFontMetrics(font).height() + 2;
  // Half of the space left over goes above the block: 3 rows of 22 in a height of 120 start at 27.
  // If the rows need more than the height, y starts negative and the block runs over equally at
  // top and bottom.
  int y = (height - lineHeight * static_cast<int>(rows.size())) / 2;
  for (const Row& row : rows) {
    QFont labelFont = font;
    labelFont.setWeight(row.bold ? QFont::DemiBold : QFont::Normal);
    painter->setFont(labelFont);
    painter->setPen(Qt::black);
    // Label and amount share one rectangle, 10 in from each side, and are kept apart only by their
    // alignment.
    painter->drawText(QRect(10, y, width - 20, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::fromStdString(*row.label));
    QFont valueFont = font;
    valueFont.setWeight(QFont::Normal);
    painter->setFont(valueFont);
    painter->drawText(QRect(10, y, width - 20, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                      QString::fromStdString(*row.value));
    y += lineHeight;
  }
}
