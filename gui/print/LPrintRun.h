#pragma once

#include "foundation/LTypes.h"
#include "gui/print/LPrintSetup.h"

class LPrintSource;
class QPrintDialog;
class QWidget;

// Printing through the print dialog. The run sets the process's shared
// printer (which keeps the user's last choices) from the setup, shows the
// print dialog over the owner's window, reads the choices back into the
// setup (paper by its page-size id, printable area, orientation, copies and
// page range), then prints the source: Prepare, then every page on a print
// canvas, only the pages of the chosen range reaching the printer.
//
// True only when the document went to the print system. Paper id 0, a
// cancelled dialog, a source that refuses to prepare or a printer that
// refuses the job answer false with nothing printed. Where no print system
// answers (no printer known), the user is told so and nothing is printed.
// Main thread only.
[[nodiscard]] bool LPrintRun(QWidget* owner, LPrintSource* source, LPrintSetup* setup);

// A run with the default setup (A4 portrait, one copy, all pages).
[[nodiscard]] bool LPrintDocument(QWidget* owner, LPrintSource* source);
[[nodiscard]] bool LPrintDocumentNoOwner(LPrintSource* source);
// The same in the given orientation (1 landscape).
[[nodiscard]] bool LPrintDocumentOriented(QWidget* owner, LPrintSource* source, u32 orientation);
// A run with the caller's setup.
[[nodiscard]] bool LPrintWithSetup(QWidget* owner, LPrintSetup* setup, LPrintSource* source);

// The paper of a setup in millimetres before the dialog: the size chosen
// last time when both validity flags are set, else by paper id (Statement,
// Letter, Legal, Ledger and Tabloid at their exact inch sizes). False for
// paper id 0; 0 x 0 for ids without a row.
[[nodiscard]] bool LPrintSetupPaperMm(const LPrintSetup* setup, double* widthMm, double* heightMm);

// Texts of the refusal when no printer is known.
inline constexpr char kLNoPrinterHeading[] = "No Printer";
inline constexpr char kLNoPrinterText[] =
    "No printer is set up on this computer, so the document was not printed. Add a printer in the system's "
    "printer settings, then print again.";
