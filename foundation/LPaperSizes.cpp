/*
 * Holds the paper sizes in millimetres and finds a row by using its id as the array index. Nothing
 * is searched, so the table's order carries the meaning: a row inserted in the middle would shift
 * the ids after it, and a new size moves the end row and kLPaperSizeMax together.
 */
#include "foundation/LPaperSizes.h"

// Constant data: complete before any code of the process runs, so every
// static initialiser may already read it.
constinit const LPaperSize gPaperSizes[kLPaperSizeRows] = {
    {0, 0, 0, 0, "invalid", "Invalid"},
    {1, 841, 1189, 1, "a0", "A0"},
    {2, 594, 841, 1, "a1", "A1"},
    {3, 420, 594, 1, "a2", "A2"},
    {4, 297, 420, 1, "a3", "A3"},
    {5, 210, 297, 1, "a4", "A4"},
    {6, 148, 210, 1, "a5", "A5"},
    {7, 105, 148, 1, "a6", "A6"},
    {8, 75, 105, 1, "a7", "A7"},
    {9, 1000, 1414, 2, "b0", "B0"},
    {10, 707, 1000, 2, "b1", "B1"},
    {11, 500, 707, 2, "b2", "B2"},
    {12, 353, 500, 2, "b3", "B3"},
    {13, 250, 353, 2, "b4", "B4"},
    {14, 176, 250, 2, "b5", "B5"},
    {15, 125, 176, 2, "b6", "B6"},
    {16, 88, 125, 2, "b7", "B7"},
    {17, 140, 216, 3, "usstatement", "Statement"},
    {18, 216, 279, 3, "usletter", "Letter"},
    {19, 216, 356, 3, "uslegal", "Legal"},
    {20, 279, 432, 3, "usledger", "Ledger"},
    {21, 279, 432, 3, "ustabloid", "Tabloid"},
    {22, 127.54, 178.54, 4, "orrindalemanual", "Manual"},
    {23, 56, 5000, 5, "thermal56", "Thermal paper - 56mm"},
    {24, 57, 5000, 5, "thermal57", "Thermal paper - 57mm"},
    {25, 58, 5000, 5, "thermal58", "Thermal paper - 58mm"},
    {26, 80, 5000, 5, "thermal80", "Thermal paper - 80mm"},
    {27, 0, 0, 0, "max", "Max"},
};

const LPaperSize* LFindPaperSize(u32 id) {
  // Ids 0 and 27 pass and give the marker rows, whose width and height are zero; 28 is the first
  // id refused.
  if (id >= kLPaperSizeRows) return nullptr;
  return &gPaperSizes[id];
}
