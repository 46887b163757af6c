#pragma once

#include "foundation/LTypes.h"
#include "views/dialogs/LPropertyPage.h"

class LProfile;
class QPlainTextEdit;
class QWidget;

// The supplier sheet's one page: name, contacts, address, phones, fax and
// e-mail. OK saves through SaveSupplier (which also carries a new name into
// the items and receive history that name the old one) and shows a refusal
// at its input.
class SupplierDialog : public LPropertyPage {
 public:
  static constexpr i32 kNameId = 27600;
  static constexpr i32 kContactId = 27602;
  static constexpr i32 kContactFirstId = 27604;
  static constexpr i32 kAddressId = 27606;
  static constexpr i32 kPhoneId = 27609;
  static constexpr i32 kPhone2Id = 27611;
  static constexpr i32 kFaxId = 27613;
  static constexpr i32 kEmailId = 27615;
  static constexpr i32 kSendId = 27617;

  SupplierDialog(LProfile* profile, char key[kLTextSize], const char* presetName)
      : profile_(profile), key_(key), presetName_(presetName) {}

  // The sheet for the supplier named name exactly ("Edit Supplier"; name
  // returns its stored name), or a new one with name preset ("Add
  // Supplier"; name unchanged). True on OK; key (may be null) gets its key.
  static bool Run(QWidget* parentView, LProfile* profile, char name[kLTextSize], char* key = nullptr);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

 private:
  QPlainTextEdit* Address() const;

  LProfile* profile_;
  char* key_;
  const char* presetName_;
};
