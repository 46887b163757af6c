#pragma once

#include <ctime>
#include <memory>

#include "foundation/LTypes.h"
#include "gui/LCommandIds.h"
#include "gui/LWindowGeometry.h"

class QFont;
class QRect;
class QImage;
class QWidget;
class LCocoaButtonImpl;
class LCocoaComboBoxImpl;
class LCocoaPullDownListImpl;
class LCocoaTooltipImpl;
class LGuiCocoaImage;
class LGuiFont;
class LGuiSolidBrush;
struct LButtonFormat;
struct LKeyToCommandMap;
struct LDateTimeFormat;
struct LHyperlinkFormat;
struct LUpDownFormat;
struct LRGBColor;
struct LStaticTextFormat;
struct LTextInputFormat;
template <class C>
class LStringLongTemplate;

// One row of a tooltip table: the control and its tip.
struct LToolTipEntry {
  u32 id = 0;
  const char* text = nullptr;
};

// The window's balloon tooltip and the view it points at. The tip is made
// on first use and released with the record (or when its window goes).
struct BubbleTip {
  std::unique_ptr<LCocoaTooltipImpl> tip;
  QWidget* anchor = nullptr;

  BubbleTip();
  BubbleTip(const BubbleTip&) = delete;
  BubbleTip& operator=(const BubbleTip&) = delete;
  ~BubbleTip();
};

// The controls of a window, addressed by control id (the view's tag): the
// factories that add them to the content view, and what is set and read on
// each kind. Add factories take points of the content view (top-left
// origin); Create factories make the control unplaced at (0, -300) with a
// default size for a later SetItemRect; SetItemRect, GetItemRect and the
// other geometry work in device pixels. Operations on a missing control or
// one of another kind do nothing or answer the neutral value (-1, 0, "",
// null, false).
class LWindowControls : public LWindowGeometry {
 public:
  // Any control.
  void SetItemRect(i32 id, i32 x, i32 y, i32 w, i32 h);
  void MoveItem(i32 id, i32 x, i32 y, i32 w, i32 h) { SetItemRect(id, x, y, w, h); }
  void SetItemWidth(i32 id, i32 w);
  void ShowItem(i32 id, bool bShow);
  // Enables or disables the control with the id.
  void EnableControl(i32 id, bool bEnable);
  static void EnableView(QWidget* view, bool bEnable);
  void SetFocus(i32 id);
  bool IsEditing(i32 id) const;
  QWidget* GetCommandTarget(i32 id) const;
  QWidget* GetActiveFieldEditor(i32 id) const;
  void SetTextChangeCommand(i32 id, i32 command);
  void SetLostFocusCommand(i32 id, i32 command);
  // The control's tooltip; when the shortcut table has a key for the
  // command of the same number as the id, the tip reads "text (key)".
  void SetItemToolTip(i32 id, const char* text, const LKeyToCommandMap* map = nullptr, u64 mapCount = 0);
  void SetItemToolTips(const LToolTipEntry* entries, u64 count, const LKeyToCommandMap* map, u64 mapCount);

  // Text inputs and texts of any text field.
  void AddTextInput(i32 id, const LTextInputFormat* format, i32 x, i32 y, i32 w);
  void CreateTextInput(i32 id, const LTextInputFormat* format);
  void SetItemText(i32 id, const char* text);
  void SetItemTextAlt(i32 id, const char* text) { SetItemText(id, text); }
  void SetItemTextForward(i32 id, const char* text) { SetItemText(id, text); }
  void SetItemTextLong(i32 id, const LStringLongTemplate<char>* text);
  // The buffer is emptied first; null (buffer empty) for a control that is
  // no text field.
  char* GetItemTextBuf(i32 id, char* buf, u32 size) const;
  char* GetControlText(i32 id, char* buf, u32 size) const { return GetItemTextBuf(id, buf, size); }
  void GetItemText(i32 id, char* buf) const { (void)GetItemTextBuf(id, buf, kLTextSize); }
  void GetItemTextDefault(i32 id, char* buf) const { GetItemText(id, buf); }
  void GetItemTextTrimmed(i32 id, char* buf) const;
  void GetItemTextLong(i32 id, LStringLongTemplate<char>* text) const;
  void SetItemInt(i32 id, i32 value);
  i32 GetItemInt(i32 id) const;
  // Selection of the input being edited: end = start + length - 1.
  void GetEditSelection(i32 id, i32* start, i32* end) const;
  void SelectEditChar(i32 id, i32 pos);
  void SetTextInputPrompt(i32 id, const char* text);

  // Static texts.
  void AddStaticText(i32 id, const char* text, const LStaticTextFormat* format, i32 x, i32 y, i32 w, i32 h);
  void CreateStaticText(i32 id, const char* text);
  // Unplaced as CreateStaticText, aligned and truncated as the format says
  // (null: the defaults).
  void CreateStaticTextWithFormat(i32 id, const char* text, const LStaticTextFormat* format);
  void SetStaticText(i32 id, const char* text);
  // "" first; the text of a static text, else of a button.
  void GetLabelText(i32 id, char* buf) const;
  void SetStaticTextColor(i32 id, const LRGBColor* colour);
  // The background is drawn only when the brush is not fully transparent.
  void SetStaticBackgroundColor(i32 id, const LGuiSolidBrush* brush);

  // Buttons.
  void AddButton(i32 id, const char* text, const LButtonFormat* format, i32 x, i32 y, i32 w, i32 h);
  void CreateButton(i32 id, const char* text, const LButtonFormat* format);
  void CreateButtonDefault(i32 id, const char* text);
  void CreateImageButton(i32 id);
  void AddPushButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void AddPushButtonDefaultSize(i32 id, const char* text);
  void AddOKButton(i32 x, i32 y, i32 w);
  void AddOKButtonWithText(i32 x, i32 y, i32 w, const char* text);
  void AddCancelButton(i32 x, i32 y, i32 w);
  void AddHelpButton(i32 x, i32 y);
  void CreateOKCancelHelpButtons();
  void CreateOKDropDownButton();
  void SetDefaultButton(i32 id);
  void SetCancelButton(i32 id);
  void SetButtonText(i32 id, const char* text);
  void GetButtonText(i32 id, char* buf) const;
  void SetButtonImage(i32 id, i32 resourceId);
  void SetButtonImageAlt(i32 id, i32 resourceId) { SetButtonImage(id, resourceId); }
  void AddCheckBox(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void SetCheck(i32 id, i32 state);
  void CreateCheckBoxUnplaced(i32 id, const char* text) { AddCheckBox(id, text, 0, -300, 500, 30); }
  // Radio buttons through SetCheck; a check box also takes the text colour
  // of its new state. Nothing when the id is no button.
  void SetButtonChecked(i32 id, bool bOn);
  void SetButtonState(i32 id, i32 state) { SetCheck(id, state); }
  bool IsButtonChecked(i32 id) const;
  bool IsButtonStateOn(i32 id) const;
  // Radio buttons join the content view's current group (a new one when
  // there is none); each group box starts a new group.
  void AddRadioButton(i32 id, const char* text, i32 x, i32 y, i32 w, i32 h);
  void StartRadioGroup();
  void AddGroupBox(i32 id, const char* title, i32 x, i32 y, i32 w, i32 h);
  // The two further arguments are not used.
  void AddGroupBoxEx(i32 id, const char* title, i32 x, i32 y, i32 w, i32 h, i32, i32) {
    AddGroupBox(id, title, x, y, w, h);
  }
  void CreateDisclosureTriangle(i32 id);
  // A command link (a large button with a title and a note below it),
  // unplaced; a click sends its id.
  void AddCommandLink(i32 id, const char* title, const char* note);
  // The size it needs in device pixels (0 x 0 when the id is no command link).
  void GetCommandLinkIdealSize(i32 id, i32* w, i32* h) const;
  static void ApplyButtonFormat(LCocoaButtonImpl* button, const LButtonFormat* format);
  // The font (sized in device pixels) at the control's scale, with its
  // underline and strike-out.
  static void SetControlFont(QWidget* view, const LGuiFont* font);
  // The view's font family at its point size + delta (the system font size
  // + delta for a view without a font of its own), bold as asked; the
  // underline flag is stored.
  static void GetViewFont(LGuiFont* font, QWidget* view, i32 delta, bool bBold, bool bUnderline);
  // The font the view shows its text in, with its underline and strike-out;
  // empty (no platform font) without a view.
  static void FontFromView(LGuiFont* font, const QWidget* view);
  // LGuiFont::CreateDerived from the view's font (FontFromView).
  static void CreateFontFromView(LGuiFont* font, const QWidget* view, const char* face, i32 bold, i32 italic,
                                 i32 underline, i32 strikethrough, float sizeFactor);

  // Pictures and separators. AddImageControl takes device pixels.
  void AddImageControl(i32 id, i32 x, i32 y, i32 w, i32 h);
  void CreateImageControl(i32 id);
  // AddImageControl showing the application image named after resourceId;
  // empty when resourceId < 1.
  void AddImageFromResource(i32 id, i32 resourceId, i32 x, i32 y, i32 w, i32 h);
  void SetImageResource(i32 id, i32 resourceId);
  void SetImageControlResource(i32 id, i32 resourceId) { SetImageResource(id, resourceId); }
  void SetImage(i32 id, const LGuiCocoaImage* image);
  void SetImageFromResourceImage(i32 id, const QImage& image);
  void AddSeparator(i32 id, i32 x, i32 y, i32 w);
  void CreateSeparator(i32 id);

  // Pull-down lists (entries by index; separators are not counted). Reads
  // answer -1 (or "") for a control that is no pull-down list.
  LCocoaPullDownListImpl* AddPullDownList(i32 id, i32 x, i32 y, i32 w, i32 h);
  void CreatePullDownList(i32 id);
  i32 AddPullDownListItem(i32 id, const char* text);
  // texts ends with a null entry.
  void AddPullDownListItems(i32 id, const char* const* texts);
  i32 GetPullDownListCount(i32 id) const;
  void GetPullDownListItemText(i32 id, i32 index, char* buf) const;
  void GetPullDownListSelectedText(i32 id, char* buf) const;
  // An index without entry changes nothing; -1 selects nothing.
  void SetPullDownListSelection(i32 id, i32 index);
  void SelectPullDownListItemByText(i32 id, const char* text);
  i32 FindPullDownListItem(i32 id, const char* text) const;
  i32 GetPullDownListSelection(i32 id) const;
  void ClearPullDownList(i32 id);
  void SetPullDownListChangeCommand(i32 id, i32 command);

  // Combo boxes (entries by index, separators skipped). Reads answer 0, -1
  // or "" for a control that is no combo box.
  void AddComboBox(i32 id, i32 x, i32 y, i32 w);
  void CreateComboBox(i32 id);
  // Entries with images and data.
  void CreateExtendedComboBox(i32 id);
  // The entry's position (an existing text answers its own).
  i32 AddComboBoxItem(i32 id, const char* text);
  i32 AddComboBoxItemEx(i32 id, const char* text, i32 image, i32 selectedImage, u64 data);
  void AddComboBoxSeparator(i32 id);
  i32 GetComboBoxItemCount(i32 id) const;
  void GetComboBoxItemText(i32 id, i32 index, char* buf) const;
  // Exact (case-sensitive) match; -1 when none.
  i32 FindComboBoxItem(i32 id, const char* text) const;
  void SelectComboBoxItem(i32 id, i32 index);
  void GetComboBoxText(i32 id, char* buf) const;
  // Only a different text is set; an entry with exactly that text is
  // selected too.
  void SetComboBoxText(i32 id, const char* text);
  void SetComboBoxPrompt(i32 id, const char* text);
  void ClearComboBox(i32 id);
  void SetComboBoxSelectionChangeCommand(i32 id, i32 command);
  void SetComboBoxDropDownCommand(i32 id, i32 command);
  void SetComboBoxChangeCommand(i32 id, i32 command) { SetTextChangeCommand(id, command); }

  // Numeric up-down inputs: the text part is id + 1, and typing or stepping
  // sends id.
  void AddUpDown(i32 id, const LUpDownFormat* format, i32 x, i32 y, i32 w);
  void SetUpDownRange(i32 id, i32 min, i32 max, i32 step);
  void SetUpDownValue(i32 id, i32 value);
  // Clamped to the range, truncated.
  i32 GetUpDownValue(i32 id) const;
  void EnableUpDown(i32 id, bool bEnable);

  // Date pickers: values are seconds since 1970; a value outside the
  // picker's range is refused.
  void AddDateTimePicker(i32 id, i32 x, i32 y, i32 w, const LDateTimeFormat* format);
  void AddDateTimePickerRect(i32 id, const LDateTimeFormat* format, const QRect& rect);
  void CreateDateTimePicker(i32 id, const LDateTimeFormat* format);
  void SetDatePickerDateOnly(i32 id);
  void InitDatePickerToday(i32 id);
  void SetDateTimeValue(i32 id, const time_t* value);
  time_t GetDateTimeValue(i32 id) const;
  void SetDateChangedCommand(i32 id, i32 command);

  // Hyperlinks: a click opens the URL, or sends the id when there is none.
  // alignment: 1 centre, 2 right, else left.
  void AddHyperlink(i32 id, const char* text, const char* url, i32 alignment, i32 x, i32 y, i32 w, i32 h);
  void AddHyperlinkDefaultHeight(i32 id, const char* text, const char* url, i32 alignment, i32 x, i32 y, i32 w);
  // The rectangle in device pixels.
  QWidget* AddHyperlinkPixels(i32 id, const char* text, const char* url, i32 x, i32 y, i32 w, i32 h);
  void CreateHyperlink(i32 id, const char* text);
  void CreateHyperlinkWithFormat(i32 id, const char* text, const LHyperlinkFormat* format);
  void SetHyperlinkURL(i32 id, const char* url);
  void SetHyperlinkText(i32 id, const char* text);
  void SetHyperlinkColor(i32 id, const LRGBColor* colour);

  // Progress bars: fraction 0 to 1.
  void CreateProgressBar(i32 id);
  void SetProgressValue(i32 id, double fraction);
  void StartProgressIndeterminate(i32 id);
  void StopProgressIndeterminate(i32 id);

  // Balloon tips (nothing while the window is not created).
  void ShowBubbleTipAtControl(BubbleTip* tip, i32 id, const char* text);
  void ShowBubbleTipAtControl(i32 id, const char* text) { ShowBubbleTipAtControl(&bubbleTip, id, text); }
  void SetBubbleTipText(BubbleTip* tip, const char* text);
  void ShowBubbleTip(BubbleTip* tip);
  // x, y in device pixels of the window (top-left origin).
  void ShowBubbleTipAtPoint(BubbleTip* tip, const char* text, i32 x, i32 y);
  void HideBubbleTip(BubbleTip* tip);
  void HideBubbleTipKeepAnchor(BubbleTip* tip);
  // The window's own balloon tip; it hides when the window gains or loses
  // the keyboard.
  BubbleTip* WindowBubbleTip() { return &bubbleTip; }
  void HideBubbleTip() { HideBubbleTip(&bubbleTip); }

  // Layout helpers.
  // The bottom button row inside the rectangle (pixels): help at the left,
  // OK at the right, Cancel left of OK; missing buttons are skipped.
  void LayoutDialogButtons(i32 x, i32 y, i32 w, i32 h);
  // The width of the text in the control's font (id <= 0: the label font).
  i32 MeasureTextWidth(i32 id, const char* text) const;
  i32 MeasureItemTextWidth(i32 id) const;
  // The height of the text wrapped to width pixels: n lines count n times
  // the point size and n + 1 gaps of a third of it; 0 for no text. The point
  // is the screen's logical pixel: a font sized in typographic points counts
  // its size in those pixels (at 96 dots per inch, 4/3 of its points).
  i32 MeasureTextHeight(const QFont* font, const char* text, i32 width) const;
  i32 MeasureLabelTextHeight(const char* text, i32 width) const;
  i32 MeasureItemTextHeight(i32 id, i32 width) const;
  i32 GetButtonIdealWidth(i32 id) const;
  // The least width the pull-down list takes whatever rectangle it is given:
  // its longest entry whole, with its frame and arrow (0 when there is no
  // such pull-down).
  i32 GetPullDownLeastWidth(i32 id) const;
  // Caps the width the pull-down list takes for its longest entry (device
  // pixels): for a window that sets its own most width for the list.
  void CapPullDownLeastWidth(i32 id, i32 width);
  i32 GetOKButtonWidth() const;
  i32 GetCharWidths24() const;
  // The focused control of the active window takes text and is editable.
  static bool IsEditableTextFocused();
  // The focused control of the active window; null when none.
  static QWidget* GetFocusedView();

 protected:
  // The window's tip goes with the window it points into.
  void ReleaseBubbleTip();

 private:
  BubbleTip bubbleTip;
};
