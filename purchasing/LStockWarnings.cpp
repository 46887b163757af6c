/*
 * Finds items flagged for a stock warning and mails the user about their low locations.
 * SendEmailThread repeats ScanStockWarnings until it is stopped; the scan picks candidates from
 * the catalogue, checks each full record, and calls SendStockWarningEmail for each qualifying row.
 * The item's flag on disk is the only state carried from one scan to the next.
 */
#include "purchasing/LStockWarnings.h"

#include <vector>

#include "foundation/LEmailMessage.h"
#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"

namespace {

// Nobody watches the scan: why a warning was not sent goes to the log.
class WarningMailJob : public LSyncJobContext {
 public:
  void ShowMessage(const char* szText) override { LogWarning("Stock warning email: %s", szText); }
};

}  // namespace

bool SendStockWarningEmail(const char* locationName, const LRecord* item, double quantity, double warnQuantity) {
  char name[kLTextSize];
  item->GetString(kItemName, "", name);
  LEmailMessage message;
  LPreferencesStore::ReadUserString("Email", "ReplyToEmail", "", message.szReplyTo);
  message.strSubject.Format(kStockWarningSubject, name);
  // The arguments must keep the order of the format's placeholders: a quantity of 3 with a warning
  // level of 5 reads "Quantity: 3.00" and "Warning Quantity: 5.00".
  message.strBody.Format(kStockWarningBody, name, quantity, warnQuantity, locationName);
  LEnsureEmailDefaults();
  // The first-use defaults may have just filled in the user's address.
  LPreferencesStore::ReadUserString("Email", "ReplyToEmail", "", message.szReplyTo);
  // The user is both sender and recipient, so the reply address serves as the recipient too.
  message.strRecipients.Assign(message.szReplyTo);
  message.iFlags = kLEmailUnattended;
  WarningMailJob job;
  return SendEmailBySettings(&job, &message) == 0;
}

i32 ScanStockWarnings(const char* itemsTablePath, const char* locationsTablePath) {
  i32 sent = 0;
  // The catalogue tells which items carry both flags without reading every
  // record; those are then read whole.
  std::vector<LCatalogueItemRef> flagged;
  {
    std::vector<LCatalogueItemRef> items;
    LItemCatalogue::Walk walk(LItemCatalogue::For(itemsTablePath));
    while (walk.Next(1024, &items)) {
      for (LCatalogueItemRef& one : items) {
        // Matches are moved out of the batch, which is cleared afterwards, so only flagged items
        // stay referenced while mail is sent.
        if (one->WarningEmailDue() && one->WantsWarningEmail()) flagged.push_back(std::move(one));
      }
      items.clear();
    }
  }
  for (const LCatalogueItemRef& one : flagged) {
    LRecord item;
    if (!item.Open(itemsTablePath, one->Key())) continue;
    // The flags are tested again on the record itself, as it may have changed since the catalogue
    // was walked.
    if (item.GetBool(kItemSendWarningEmail, false) && item.GetBool(kItemCheckWarningEmail, false)) {
      LStringLong rowsText;
      item.GetStringLong(kItemLocationsAndQuantities, "", &rowsText);
      LocationQuantityList rows;
      ParseLocationsAndQuantities(&rows, rowsText.c_str());
      for (const LocationQuantity* row = rows.first; row; row = row->next) {
        // With an ideal of 10 and a warning level of 5, a quantity of 5 is mailed and 6 is not. An
        // ideal of 0 turns the warning off for that row.
        if (!(row->idealQuantity > 0) || row->warnQuantity < row->quantity) continue;
        // Stays empty when the location cannot be opened; the warning is still sent, without a
        // place name.
        char locationName[kLTextSize] = {};
        LRecord location;
        if (row->locationId[0] && location.Open(locationsTablePath, row->locationId)) {
          location.GetString(kLocationName, "", locationName);
        }
        if (SendStockWarningEmail(locationName, &item, row->quantity, row->warnQuantity)) ++sent;
      }
      (void)LRecordTable::Update(itemsTablePath, item.Key(), /*bCreate=*/false, [](LRecord* onDisk) {
        onDisk->SetString(kItemSendWarningEmail, "0");
        return true;
      });
    }
  }
  return sent;
}

void SendEmailThread::Run() {
  char items[kLTextSize];
  char locations[kLTextSize];
  // The loop uses only these copies, so pProfile_ is not read again once the first scan begins.
  LStrCopyN(items, pProfile_->pItems->Path(), sizeof items);
  LStrCopyN(locations, pProfile_->TablePath(kTableLocations), sizeof locations);
  do {
    (void)ScanStockWarnings(items, locations);
  } while (!Sleep(iScanIntervalMs));
}
