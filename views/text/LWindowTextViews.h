#pragma once

#include "foundation/LTypes.h"

class LCocoaEditViewImpl;
class LCocoaTabViewImpl;
class LWindow;
struct LEditFlags;
template <class C>
class LStringLongTemplate;

// The tab views and edit views of a window, addressed by control id. The
// text operations reach an edit view and fall back to the window's own text
// controls for any other id. A missing control makes an operation do
// nothing and answer 0 or "". Rectangles are points of the window's view.
namespace LWindowTextViews {

// --- Tab views ---
void AddTabView(LWindow* window, i32 id, i32 x, i32 y, i32 w, i32 h);
LCocoaTabViewImpl* GetTabView(LWindow* window, i32 id);
void InsertTab(LWindow* window, i32 id, const char* label, i32 index);
void SelectTab(LWindow* window, i32 id, i32 index);
i32 GetCurrentTab(LWindow* window, i32 id);
// buf: 260 bytes.
void GetTabLabel(LWindow* window, i32 id, i32 index, char* buf);
void RemoveAllTabs(LWindow* window, i32 id);
// One tab per title at indexes 0, 1, 2 ... up to the null title.
void InsertTabs(LWindow* window, i32 id, const char* const* titles);
void RemoveTab(LWindow* window, i32 id, i32 index);
[[nodiscard]] i32 GetTabCount(LWindow* window, i32 id);
void SetTabSelectedCommand(LWindow* window, i32 id, i32 command);

// --- Edit views ---
void AddEditView(LWindow* window, i32 id, const LEditFlags* flags, i32 x, i32 y, i32 w, i32 h);
// Unplaced, with the given flags (null: the defaults); a single-line view
// never scrolls.
void CreateEditView(LWindow* window, i32 id, const LEditFlags* flags);
// Unplaced, with the flags of a plain multi-line field.
void CreateMultilineEdit(LWindow* window, i32 id);
LCocoaEditViewImpl* GetEditView(LWindow* window, i32 id);
void SetItemText(LWindow* window, i32 id, const char* text);
char* GetItemTextBuf(LWindow* window, i32 id, char* buf, u32 size);
void GetItemTextLong(LWindow* window, i32 id, LStringLongTemplate<char>* text);
// The string's text; "" for a null string or one without text.
void SetItemTextFromString(LWindow* window, i32 id, const LStringLongTemplate<char>* text);
void SetPromptText(LWindow* window, i32 id, const char* text);
// end = start + length - 1.
void GetEditSelection(LWindow* window, i32 id, i32* start, i32* end);
void SelectEditChar(LWindow* window, i32 id, i32 position);

}  // namespace LWindowTextViews
