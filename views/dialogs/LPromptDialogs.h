#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class QWidget;
template <class C>
class LStringLongTemplate;

// Small modal dialogs asking for one value. They work on the caller's
// 260-byte buffers: OK copies the field back (after checking it), Cancel and
// Escape answer false and leave the buffers as they were before OK was
// first pressed (a refused OK has already copied the trimmed field). A
// refused value keeps the dialog open with a bubble tip at the field. The
// remember check box is the caller's to honour (it stores the value, say in
// the supplier's record); an empty label hides it.

// A fax number: digits only once blanks at both ends are trimmed. Before it
// is accepted a fax gateway must be set (Fax/Gateway); when none is, the fax
// settings are asked for first and the number dialog closes only when they
// were confirmed.
class LFaxNumberDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(QWidget* owner, char* number, bool* remember, const char* rememberLabel);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static constexpr i32 kNumberId = 103;
  static constexpr i32 kRememberId = 104;

 private:
  char* pNumber = nullptr;
  bool* pRemember = nullptr;
  const char* pRememberLabel = nullptr;
};

// One or more e-mail addresses (comma-separated, each valid) with an
// optional comment for the message. OK reads "Send".
class LEmailAddressDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(QWidget* owner, char* addresses, bool* remember, LStringLongTemplate<char>* comment,
                                const char* rememberLabel);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static constexpr i32 kAddressId = 103;
  static constexpr i32 kRememberId = 104;
  static constexpr i32 kCommentId = 107;

 private:
  char* pAddresses = nullptr;
  LStringLongTemplate<char>* pComment = nullptr;
  bool* pRemember = nullptr;
  const char* pRememberLabel = nullptr;
};

// A line of text; always accepted as typed (an empty text too). Without a
// label the title followed by ":" is shown; the prompt is the empty field's
// placeholder; help opens helpTopic ("index" without one).
class LTextPromptDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(char* text, const char* title, QWidget* owner, const char* label, const char* helpTopic,
                                const char* prompt);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static constexpr i32 kLabelId = 101;
  static constexpr i32 kTextId = 102;

 private:
  char* pText = nullptr;
  const char* pTitle = nullptr;
  const char* pLabel = nullptr;
  const char* pHelpTopic = nullptr;
  const char* pPrompt = nullptr;
};

// The fax settings asked for before a first fax (the gateway domain a fax
// number is mailed to, stored as Fax/Gateway): the application installs its
// fax settings dialog; true when it was confirmed. Without one the fax
// number cannot be confirmed until a gateway is stored.
using LFaxSettingsOpener = bool (*)(QWidget* owner);
void LSetFaxSettingsOpener(LFaxSettingsOpener fnOpen);
bool LIsFaxSettingsOpenerSet();
