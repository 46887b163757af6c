#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LJobContext;
class LProfile;
class LRecord;

// Generating recorded orders from recurring templates and running every
// template that is due.
//
// A period is claimed before its order is written: under the template's
// exclusive lock the template is re-read, its due date checked against the
// caller's time and `RecurLast` advanced to it. Two processes catching up the
// same template therefore generate each missed period exactly once, whichever
// of them claims it.

// The outcome of one generation or action.
inline constexpr i32 kRecurringDone = 0;
inline constexpr i32 kRecurringCancelled = 1;
inline constexpr i32 kRecurringFailed = 2;
// Nothing was due any more (another process took the period).
inline constexpr i32 kRecurringNotDue = 3;

inline constexpr char kRecurringPrintFailed[] =
    "Order %s may not have printed successfully.  Please open it manually to print it.";
inline constexpr char kRecurringEmailFailed[] =
    "Order %s may not have been emailed successfully.  Please open it manually to send it.";
inline constexpr char kRecurringFaxFailed[] =
    "Order %s may not have been faxed successfully.  Please open it manually to send it.";
inline constexpr char kRecurringRecordFailed[] = "An order from recurring order %s could not be recorded.";
inline constexpr char kRecurringSummary[] = "Generated %d recurring order(s).\n";
inline constexpr char kRecurringNothingDue[] = "No recurring orders are due to be recorded.";

// What follows a generated order: printing, e-mailing or faxing it. The
// document subsystem provides the real one; each operation returns
// kRecurringDone, kRecurringCancelled or kRecurringFailed.
class LRecurringOrderSender {
 public:
  virtual ~LRecurringOrderSender() = default;
  virtual i32 PrintOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, i32 paperCode) = 0;
  virtual i32 EmailOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* addresses,
                         const char* subject, const char* body, i32 paperCode) = 0;
  virtual i32 FaxOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* faxNumber,
                       i32 paperCode) = 0;
};

// One template's run.
struct LRecurringJob {
  const LProfile* pProfile = nullptr;
  const char* pszTemplateKey = "";
  i64 iNotAfter = 0;                  // a period due later is not generated
  char szMessage[kLTextSize] = {};    // why the action failed
  char szOrderKey[kLTextSize] = {};   // the order generated, "" when none
};

// The period text and price options on an order just copied from its
// template (the order still holds the template's RecurLast).
void ApplyRecurringLineOptions(const LProfile* pProfile, LRecord* order);

// Claims the template's next period when it is due by notAfter and records
// its order: a copy of the template under the next order number, dated on the
// due date, with the line options applied and the totals recomputed. outKey
// receives the new key. kRecurringNotDue when the template is not due (or is
// never due), kRecurringFailed when it is missing or a write failed (a claim
// whose order could not be written is given back when nobody claimed further).
[[nodiscard]] i32 RecordRecurringOrder(const LProfile* pProfile, const char* templateKey, i64 notAfter,
                                       char outKey[kLTextSize]);

// Records one order from the job's template and performs the template's
// action on it through the sender.
[[nodiscard]] i32 PerformRecurringAction(LJobContext* job, LRecurringJob* recurring, LRecurringOrderSender* sender);

// Runs the templates of the keys in order: each is run while it is due at
// now, one order per period. A failed action appends its message and "\n" to
// messages. *pGenerated counts the orders recorded. kRecurringCancelled when
// the job asked to stop (checked before each template) or an action was
// cancelled; otherwise kRecurringDone.
[[nodiscard]] i32 RunRecurringTemplates(LJobContext* job, const LProfile* pProfile, const char* const* keys, i32 count,
                                        i64 now, LRecurringOrderSender* sender, LStringLong* messages,
                                        i32* pGenerated);

// Runs every due template of the business at now. 0 when at least one order
// was generated, 1 cancelled (no summary added), 2 nothing was due. messages
// then starts with the summary "Generated %d recurring order(s).\n".
[[nodiscard]] i32 RunDueRecurringOrders(LJobContext* job, const LProfile* pProfile, i64 now,
                                        LRecurringOrderSender* sender, LStringLong* messages);

// "Run Order Now" on chosen templates: as RunRecurringTemplates, with the
// summary put in front of the messages in every case. Returns the result of
// RunRecurringTemplates.
[[nodiscard]] i32 RunSelectedRecurringOrders(LJobContext* job, const LProfile* pProfile, const char* const* keys,
                                             i32 count, i64 now, LRecurringOrderSender* sender,
                                             LStringLong* messages);
