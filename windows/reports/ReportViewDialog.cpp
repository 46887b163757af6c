/*
 * Shows a finished report in a modal window and sends it on to preview, printer, file, e-mail or
 * fax. OnCreate makes the bars, the texts and an empty list, OnReady fills the list from the
 * report's linked rows, and OnResize places everything by the size of the font. The tool row, the
 * shortcuts and the save menu raise command numbers that meet in OnCommand, which starts the
 * matching output. Each output wraps the same borrowed report in a ReportJob on the stack, so the
 * report must outlive the window.
 */
#include "windows/reports/ReportViewDialog.h"

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "documents/DocumentDelivery.h"
#include "documents/Report.h"
#include "documents/ReportCsv.h"
#include "documents/ReportPrintPaper.h"
#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/LWindowPlatform.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/LToolBar.h"
#include "gui/print/LPrintRun.h"
#include "render/ReportDocument.h"
#include "views/dialogs/LFilePanels.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LWindowLists.h"
#include "windows/delivery/DocumentDeliveryWindows.h"

namespace {

constexpr i32 kReportIcon = 337;
constexpr char kStatusText[] = "Kestrova Stock Manager";
// One level of indentation; a row with indentBefore 2 starts with six blanks.
constexpr char kIndent[] = "   ";

// The tool row, OnKeyDown and the save menu share this table. The S shortcut goes straight to the
// PDF, while the Save button opens the menu.
const LKeyToCommandMap kShortcuts[] = {
    {{kLKeyCommand | 'P'}, ReportViewDialog::kCmdPrint},
    {{kLKeyCommand | 'S'}, ReportViewDialog::kCmdSavePdf},
    {{kLKeyCommand | 'E'}, ReportViewDialog::kCmdEmail},
};
constexpr u64 kShortcutCount = sizeof kShortcuts / sizeof kShortcuts[0];

const LToolBar::ToolBarItem kToolBarItems[] = {
    {kLToolBarButton, static_cast<i32>(ReportViewDialog::kCmdPreview), 358, "Preview", "Preview",
     "View the print preview of this report"},
    {kLToolBarButton, static_cast<i32>(ReportViewDialog::kCmdPrint), 357, "Print", "Print", "Print this report"},
    {kLToolBarDropDown, static_cast<i32>(ReportViewDialog::kCmdSave), 359, "Save", "Save",
     "Save this report as a CSV or PDF file"},
    {kLToolBarButton, static_cast<i32>(ReportViewDialog::kCmdEmail), 356, "Email", "Email",
     "Send this report by email"},
    {kLToolBarButton, static_cast<i32>(ReportViewDialog::kCmdFax), 360, "Fax", "Fax", "Send this report by fax"},
};

// Halves round away from zero, so 12.5 becomes 13.
i32 Round(double value) {
  return static_cast<i32>(std::lround(value));
}

i32 SummaryLabelId(int line) {
  return ReportViewDialog::kFirstSummaryLabelId + 2 * line;
}
i32 SummaryValueId(int line) {
  return SummaryLabelId(line) + 1;
}

}  // namespace

ReportViewDialog::ReportViewDialog(Report* report) : pReport(report) {}

ReportViewDialog::~ReportViewDialog() = default;

void ReportViewDialog::Run(QWidget* parent) {
  RunModal(parent, "ReportView", 125, 30, 120, 14);
}

void ReportViewDialog::OnCreate() {
  statusBar.Create(View());
  statusBar.SetPartText(kStatusText, 0);
  char title[kLTextSize];
  LFormatToBuffer(title, sizeof title, "Report: %s", pReport->title);
  SetTitle(title);
  toolBar.SetName("ReportView");
  toolBar.Create(this, kToolBarItems, std::size(kToolBarItems), kShortcuts, kShortcutCount);
  // The drop-down raises the same command as the button, so both open the save menu.
  toolBar.SetDropDownCommand(static_cast<i32>(kCmdSave), static_cast<i32>(kCmdSave));

  CreateImageControl(kIconId);
  SetImageResource(kIconId, kReportIcon);
  CreateStaticText(kTitleId, pReport->title);
  if (QWidget* titleView = LWindowPlatform::FindControlById(View(), kTitleId)) {
    QFont font = titleView->font();
    // The title is a fifth larger than the font the control came with: 10 points become 12.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    titleView->setFont(font);
  }
  CreateStaticText(kSubtitleId, pReport->subtitle);
  // Empty texts get no control. OnResize makes the same test before it measures a text, so the two
  // must stay in step.
  for (int line = 0; line < Report::kSummaryLines; ++line) {
    if (pReport->summaryLabels[line][0]) CreateStaticText(SummaryLabelId(line), pReport->summaryLabels[line]);
    if (pReport->summaryValues[line][0]) CreateStaticText(SummaryValueId(line), pReport->summaryValues[line]);
  }

  LListFlags flags;
  flags.bytes[1] = 1;
  LWindowLists::CreateListView(this, kListId, &flags);
  std::vector<LVColDynamicGlobal> columns;
  // The report's columns end at a null pointer or at an entry without a title.
  for (const ReportColumn* column = pReport->table.columns; column && column->title; ++column) {
    columns.push_back({column->title, column->width, column->alignment, column->stretch});
  }
  // InitListView is given no count; this entry without a title marks the end of the array and must
  // stay last.
  columns.push_back({nullptr, -1, 4, false});
  LWindowLists::InitListView(this, kListId, columns.data());
  LKeyHandler::Attach(this);
}

void ReportViewDialog::OnReady() {
  FillList();
}

void ReportViewDialog::FillList() {
  // Clearing first lets the list be filled again without doubling its rows.
  LWindowLists::DeleteAllListRows(this, kListId);
  LStringLong text;
  for (const ReportRow* row = pReport->table.rows; row; row = row->next) {
    // A row without cells is skipped, so list positions can fall behind the report's rows. The
    // cells below therefore use the index AddListRow returned.
    if (row->cells.empty()) continue;
    text.Clear();
    for (i32 i = 0; i < row->indentBefore; ++i) text.Append(kIndent);
    text.Append(row->cells[0].text.c_str());
    const i32 index = LWindowLists::AddListRow(this, kListId, text.c_str(), -1, 0);
    for (u64 cell = 1; cell < row->cells.size(); ++cell) {
      text.Assign(row->cells[cell].text.c_str());
      // Only the last cell gets the trailing blanks: with indentAfter 2, "12.50" is followed by
      // six. A row with a single cell never enters this loop, so its indentAfter has no effect.
      if (cell + 1 == row->cells.size()) {
        for (i32 i = 0; i < row->indentAfter; ++i) text.Append(kIndent);
      }
      LWindowLists::SetListItemText(this, kListId, index, static_cast<i32>(cell), text.c_str());
    }
  }
  // The columns make room for the titles and texts the report holds (the
  // nominal widths cut codes and titles), as far as the list is wide.
  LWindowLists::FitListColumns(this, kListId);
  LWindowLists::SelectListRow(this, kListId, 0);
}

void ReportViewDialog::OnDestroy() {
  // Undoes the list set-up and the key handler attached in OnCreate.
  LWindowLists::DetachListView(this, kListId);
  LKeyHandler::Detach();
}

void ReportViewDialog::OnResize(i32 width, i32 height) {
  i32 left = 0, top = 0, w = width, h = height;
  GetClientArea(&left, &top, &w, &h);
  const double cw = CharWidth();
  const double ch = CharHeight();
  // All distances follow the character size. With characters 8 wide and 16 high, M is 10, T is 20,
  // G is 9 and P is 29; S is the larger of 48 and 20 * 10 / 8 + 29 = 54, so the icon is 54 square.
  const i32 M = Round(1.25 * cw);
  const i32 T = Round(1.23 * ch);
  const i32 G = Round(0.59 * ch);
  const i32 P = T + G;
  const i32 S = std::max(48, T * 10 / 8 + P);
  SetItemRect(kIconId, M, top + G, S, S);
  const i32 head = top + G + G / 2;
  const i32 textX = 2 * M + S;
  const i32 textWidth = w / 2 - (S + M);
  SetItemRect(kTitleId, textX, head, textWidth, T);
  SetItemRect(kSubtitleId, textX, head + T + G / 2, textWidth, T);

  // The widest label and the widest value set the two column widths, so the lines stand under each
  // other.
  i32 labelWidth = 0, valueWidth = 0;
  for (int line = 0; line < Report::kSummaryLines; ++line) {
    if (pReport->summaryLabels[line][0]) {
      labelWidth = std::max(labelWidth, MeasureTextWidth(SummaryLabelId(line), pReport->summaryLabels[line]));
    }
    if (pReport->summaryValues[line][0]) {
      valueWidth = std::max(valueWidth, MeasureTextWidth(SummaryValueId(line), pReport->summaryValues[line]));
    }
  }
  // Label, gap and value together end M short of the right edge: labelX + labelWidth + M +
  // valueWidth equals w - M.
  const i32 labelX = w - 2 * M - labelWidth - valueWidth;
  i32 bottom = 0;
  for (int line = 0; line < Report::kSummaryLines; ++line) {
    if (!pReport->summaryLabels[line][0] && !pReport->summaryValues[line][0]) continue;
    // The first two lines follow each other directly and later ones are set apart by P. With head
    // 13, T 20 and P 29 the lines start at 13, 33 and 82. A line with neither label nor value is
    // skipped and leaves bottom as it was.
    const i32 y = line == 0 ? head : line == 1 ? head + T : bottom + P;
    SetItemRect(SummaryLabelId(line), labelX, y, labelWidth, T);
    SetItemRect(SummaryValueId(line), labelX + labelWidth + M, y, valueWidth, T);
    bottom = y + T;
  }
  // The list starts below whichever reaches lower, the summary or the icon's height counted from
  // head, and its height leaves G free at the bottom.
  const i32 listY = std::max(bottom, head + S) + G;
  LWindowLists::SetListViewRect(this, kListId, 0, M, listY, w - 2 * M, top + h - G - listY);
}

bool ReportViewDialog::OnKeyDown(LKey key) {
  if (LWindow::DispatchShortcut(this, key, kShortcuts, kShortcutCount)) return true;
  // The modifier bits are masked off, so Escape closes the window with or without a modifier key
  // held. The command is posted, not run from inside the key handler.
  if ((key.code & ~kLKeyModifierMask) != kLKeyEscape) return false;
  PostCommand(kLCmdCancel);
  return true;
}

void ReportViewDialog::OnCommand(u32 command, u32 extraDetail) {
  // The PDF and the preview take the report's orientation from this job. Print, Email and Fax make
  // their own jobs with 0 in that place.
  ReportJob oriented{pReport->table.profile, pReport, pReport->bLandscape};
  switch (command) {
    case kCmdSave:
      ShowSaveMenu();
      break;
    case kCmdFax:
      Fax();
      break;
    case kCmdPrint:
      Print();
      break;
    case kCmdEmail:
      Email();
      break;
    case kCmdSaveCsv:
      SaveAsCsv();
      break;
    case kCmdSavePdf: {
      char name[kLTextSize];
      // The file name starts from a copy of the title, so the report's own text is not handed out.
      LStrCopyN(name, pReport->title, sizeof name);
      (void)SaveReportPdf(View(), &oriented, name);
      break;
    }
    case kCmdPreview:
      (void)PrintReport(View(), &oriented, 0);
      break;
    default:
      break;
  }
  // Every command is passed on, also those handled above. The cancel command posted by Escape has
  // no case here and depends on this call.
  LFrameWindow::OnCommand(command, extraDetail);
}

void ReportViewDialog::ShowSaveMenu() {
  LPopupMenu menu(this, "", kShortcuts, kShortcutCount);
  // The menu only raises commands; the saving itself happens when they come back through
  // OnCommand.
  menu.AddItemWithShortcut(static_cast<i32>(kCmdSavePdf), "&Save as PDF", LKey{kLKeyCommand | 'S'});
  menu.AddItem(static_cast<i32>(kCmdSaveCsv), "Save as CSV");
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void ReportViewDialog::SaveAsCsv() {
  char path[kLTextSize] = {};
  if (!LSaveFileDialogForPath(View(), path, "Save to CSV", "csv")) return;
  // A file that cannot be written is left as it is, without a message.
  (void)SaveReportCsv(&pReport->table, path);
}

void ReportViewDialog::Print() {
  LPrintSetup setup;
  setup.iPaperId = ReportPrintPaperId(pReport->table.profile);
  // Printing carries the orientation in the setup, 1 for landscape and 0 for upright, which is why
  // the job below has 0.
  setup.iOrientation = pReport->bLandscape ? 1 : 0;
  ReportJob job{pReport->table.profile, pReport, 0};
  ReportPrintDocument document(&job);
  (void)LPrintWithSetup(View(), &setup, &document);
}

void ReportViewDialog::Email() {
  char address[kLTextSize];
  // The address last remembered is offered, or an empty one at first. It is stored again only
  // after OK with remember still set, and a failed store does not stop the sending.
  LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", address);
  bool remember = true;
  LStringLong comment;
  if (!LEmailAddressDialog::Run(View(), address, &remember, &comment, nullptr)) return;
  if (remember) (void)LPreferencesStore::WriteString(kLCurrentUser, "Settings", "ReportEmail", address);
  char subject[kLTextSize];
  LStringLong body;
  // The user's comment goes into the body together with the report's title and subtitle, so this
  // has to follow the dialog.
  BuildStatementEmailText(pReport->table.profile, pReport->title, pReport->subtitle, comment.c_str(), subject, &body);
  ReportJob job{pReport->table.profile, pReport, 0};
  (void)ReportEmailTask(View(), &job, address, subject, body.c_str(), "");
}

void ReportViewDialog::Fax() {
  char number[kLTextSize];
  // The number is offered and remembered as the e-mail address is, under a setting of its own.
  LPreferencesStore::ReadUserString("Settings", "ReportFax", "", number);
  bool remember = true;
  if (!LFaxNumberDialog::Run(View(), number, &remember, nullptr)) return;
  if (remember) (void)LPreferencesStore::WriteString(kLCurrentUser, "Settings", "ReportFax", number);
  ReportJob job{pReport->table.profile, pReport, 0};
  (void)ReportFaxTask(View(), &job, number);
}

void ReportViewDialog::OnHelp() {
  LOpenHelpTopic(View(), "reportview");
}
