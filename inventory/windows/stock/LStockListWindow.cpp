/*
 * Builds and lays out the shared frame of the list windows: a derived OnCreate calls
 * CreateListWindow, which makes the controls at provisional places, and OnResize then gives them
 * their real rectangles, leaving room for the filter bar the derived window reports. The tool
 * table passed to the constructor is kept by pointer and drives both steps, so it must outlive the
 * window.
 */
#include "inventory/windows/stock/LStockListWindow.h"

#include <QWidget>

#include <utility>

#include "gui/LControlFormats.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/windows/WindowControlHelpers.h"
#include "inventory/windows/stock/LStockListSorter.h"
#include "inventory/windows/stock/StockWindowLists.h"

namespace {

// Unscaled sizes; OnResize multiplies them by the window's scale.
constexpr i32 kToolButtonWidth = 88;
constexpr i32 kToolGap = 14;

}  // namespace

LStockListWindow::LStockListWindow(LProfile* pProfile, const LStockToolItem* tools, i32 toolCount)
    : pProfile_(pProfile), tools_(tools), toolCount_(toolCount) {}

LStockListWindow::~LStockListWindow() = default;

void LStockListWindow::CreateListWindow(const LVColDynamicGlobal* columns, const char* settingsName,
                                        std::vector<i32> amountColumns) {
  for (i32 i = 0; i < toolCount_; i++) {
    if (!tools_[i].label) continue;
    AddPushButton(i32(tools_[i].command), tools_[i].label, 0, 0, kToolButtonWidth, 24);
    SetItemToolTip(i32(tools_[i].command), tools_[i].tooltip);
  }
  LListFlags flags;
  flags.bytes[0] = 1;
  LWindowLists::AddListView(this, kListId, &flags, 0, 40, 400, 300);
  pszSettingsName = settingsName;
  if (settingsName) {
    LWindowLists::InitListViewWithSettings(this, kListId, columns, settingsName);
  } else {
    LWindowLists::InitListView(this, kListId, columns);
  }
  sorter = std::make_unique<LStockListSorter>(Profile(), std::move(amountColumns));
  sorter->Attach(this, kListId);
  LStaticTextFormat status;
  AddStaticText(kStatusId, "Kestrova Stock Manager", &status, 0, 0, 300, 20);
}

void LStockListWindow::OnDestroy() {
  // Must follow the same choice as CreateListWindow: a list set up with a settings name is closed
  // with that name. The name is kept as a pointer, so its text has to live until here.
  if (pszSettingsName) {
    LWindowLists::DestroyListView(this, kListId, pszSettingsName);
  } else {
    LWindowLists::DetachListView(this, kListId);
  }
}

void LStockListWindow::OnResize(i32 width, i32 height) {
  const double scale = GetScale();
  const i32 margin = i32(8 * scale);
  const i32 buttonHeight = i32(24 * scale);
  i32 x = margin;
  for (i32 i = 0; i < toolCount_; i++) {
    if (!tools_[i].label) {
      x += i32(kToolGap * scale);
      continue;
    }
    const i32 w = i32(kToolButtonWidth * scale);
    SetItemRect(i32(tools_[i].command), x, margin, w, buttonHeight);
    x += w + i32(4 * scale);
  }
  // At scale 1 without a filter bar, top is 8 * 2 + 24 = 40; in a window 600 high the status bar
  // starts at 580 and the list gets 600 - 20 - 40 - 8 = 532.
  i32 top = margin * 2 + buttonHeight;
  const i32 filter = FilterBarHeight();
  if (filter > 0) {
    LayoutFilterBar(top, width);
    top += filter + margin;
  }
  const i32 statusHeight = i32(20 * scale);
  SetItemRect(kStatusId, margin, height - statusHeight, width - 2 * margin, statusHeight);
  LWindowLists::SetListViewRect(this, kListId, 0, margin, top, width - 2 * margin,
                                height - statusHeight - top - margin);
}

void LStockListWindow::EnableCommand(u32 command, bool bEnable) {
  EnableControl(i32(command), bEnable);
}

bool LStockListWindow::IsCommandEnabled(u32 command) {
  QWidget* control = FindControlById(View(), i32(command));
  return control && control->isEnabled();
}

bool LStockListWindow::OnKeyDown(LKey key) {
  if (OnListShortcut(key)) return true;
  // Shift is dropped here, so Shift+Escape closes too; the derived window has already seen the key
  // with its Shift bit.
  const u32 code = key.code & ~kLKeyShift;
  if (code == kLKeyEscape || code == (kLKeyCommand | 'w')) {
    EndDialog(kLCmdCancel);
    return true;
  }
  return false;
}
