#pragma once

#include "foundation/LThread.h"
#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// Warning e-mails for stock that fell to its warning level.
//
// A stock change that takes an item's quantity at a location down to its
// warning level sets the item's `SendWaringEmail`. A scan looks at every item
// with that flag and `CheckWaringEmail` set, sends the user (the e-mail
// setting `ReplyToEmail`) one message per location whose ideal level is above
// 0 and whose warning level is at or above its quantity, then clears the flag
// whatever the sending gave: a warning that cannot be sent is not retried.

inline constexpr char kStockWarningSubject[] = "Inventory warning: item %s quantity goes down to warning.";
inline constexpr char kStockWarningBody[] =
    "\r\nThe quantity of item %s has reached the warning level.\r\n\r\nQuantity: %.2f\r\n\r\nWarning Quantity: "
    "%.2f\r\n\r\nLocation: %s\r\n\r\n";

// Composes and sends one warning through SendEmailBySettings on the calling
// thread; true when it was sent.
[[nodiscard]] bool SendStockWarningEmail(const char* locationName, const LRecord* item, double quantity,
                                         double warnQuantity);

// One scan over the items of the tables; returns how many warnings were sent.
// Each flag is cleared under the item record's lock, so a stock change made
// meanwhile by another process is kept.
i32 ScanStockWarnings(const char* itemsTablePath, const char* locationsTablePath);

// The desktop's background sender: scans right after it starts, then every
// minute until it is stopped. It works on the business the context holds
// when it starts.
class SendEmailThread : public LThread {
 public:
  explicit SendEmailThread(const LProfile* pProfile) : pProfile_(pProfile) {}
  ~SendEmailThread() override { Stop(); }
  SendEmailThread(const SendEmailThread&) = delete;
  SendEmailThread& operator=(const SendEmailThread&) = delete;

  // The pause between scans (60000 ms); tests shorten it.
  u32 iScanIntervalMs = 60000;

 protected:
  void Run() override;

 private:
  const LProfile* pProfile_;
};
