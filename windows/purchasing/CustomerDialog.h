#pragma once

#include "foundation/LTypes.h"
#include "views/dialogs/LPropertyPage.h"

class LProfile;
class QWidget;

// The customer sheet, titled "Customer", of two pages sharing the key: the
// customer's name, contacts, billing address, phones and e-mail
// (SaveCustomer: a new name renames the record), then the shipping address,
// salesperson and notes (SaveCustomerOther). Refusals show at their input.

// What both pages hold: the business, the key they share (the second page
// saves under the name the first one gave) and the page's help topic.
class CustomerSheetPage : public LPropertyPage {
 public:
  CustomerSheetPage(LProfile* profile, char key[kLTextSize], const char* helpTopic)
      : profile_(profile), key_(key), helpTopic_(helpTopic) {}
  void OnHelp() override { LOpenHelpTopic(View(), helpTopic_); }

 protected:
  LProfile* profile_;
  char* key_;

 private:
  const char* helpTopic_;
};

class CustomerGeneralPage : public CustomerSheetPage {
 public:
  static constexpr i32 kNameId = 30600;
  static constexpr i32 kEmailId = 30623;
  static constexpr i32 kSendId = 30625;

  CustomerGeneralPage(LProfile* profile, char key[kLTextSize]) : CustomerSheetPage(profile, key, "customer") {}
  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
};

class CustomerOtherPage : public CustomerSheetPage {
 public:
  static constexpr i32 kSalesPersonId = 31611;
  static constexpr i32 kNotesId = 31614;
  static constexpr i32 kSalesPersonListId = 31613;

  CustomerOtherPage(LProfile* profile, char key[kLTextSize]) : CustomerSheetPage(profile, key, "customerother") {}
  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
};

// Runs the sheet for the customer of key ("" adds one); on OK key holds the
// customer's (possibly new) name.
bool RunCustomerDialog(QWidget* parentView, LProfile* profile, char key[kLTextSize]);
