#pragma once

class DocumentSurface;

// The label and value rows that documents print at the right of their head
// (order details, transfer details, the filter of the history documents):
// each label right-aligned in its column, each value right-aligned in the
// column beside it, both in 10 points.
struct DetailRow {
  const char* label;
  const char* value;
  bool bold;  // label and value in bold, else regular
};

// The width of the text on one line in Helvetica of that size and weight.
[[nodiscard]] int NaturalTextWidth(DocumentSurface* pSurface, const char* text, int size, int weight);
// The gap between the label and value columns: 0.05 inch and the width of
// "0" in 10-point bold.
[[nodiscard]] int DetailColumnGap(DocumentSurface* pSurface);

// Draws the rows from y down; each row is as high as its value measured at
// valueWidth, or its label when that is taller (an empty value). Returns the y below the last row.
int DrawDetailRows(DocumentSurface* pSurface, const DetailRow* rows, int count, int labelX, int labelWidth, int valueX,
                   int valueWidth, int y);
