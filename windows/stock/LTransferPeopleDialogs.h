#pragma once

#include <string>

#include "gui/LDialog.h"

class LProfile;

// Who sends or receives a transfer: a name chosen from the salespeople or
// typed (a new name becomes a salesperson). OK refuses an empty name.
class LTransferPersonDialog : public LDialog {
 public:
  static constexpr i32 kNameId = 101;

  LTransferPersonDialog(LProfile* pProfile, bool bReceiving) : pProfile_(pProfile), bReceiving_(bReceiving) {}
  // True with the name on OK.
  bool Run(QWidget* parentView, char name[kLTextSize]);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

 private:
  static void Build(LWindow* window, i32 x, i32 y, i32 flags);
  LProfile* pProfile_;
  bool bReceiving_;
  char* pName_ = nullptr;
};

// The notes of one transfer, edited as one text.
class LTransferNotesDialog : public LDialog {
 public:
  static constexpr i32 kNotesId = 101;

  explicit LTransferNotesDialog(const char* number) : number_(number) {}
  // True with the edited text on OK.
  bool Run(QWidget* parentView, std::string* notes);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

 private:
  static void Build(LWindow* window, i32 x, i32 y, i32 flags);
  std::string number_;
  std::string* pNotes_ = nullptr;
};
