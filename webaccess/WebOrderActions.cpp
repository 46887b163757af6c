#include "webaccess/WebOrderPages.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "net/LSocketIO.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "purchasing/LOrderList.h"
#include "purchasing/LOrderMissingItems.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LRecurringOrders.h"
#include "purchasing/LRecurringSchedule.h"
#include "render/OrderDelivery.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebOrderScript.h"
#include "webaccess/WebPages.h"
#include "webaccess/WebRequestJob.h"

namespace {

bool IsViewer(i32 iPrivileges) {
  return iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
}

// The request's parameters, but for those the question adds itself, for the
// Yes link.
void SerializeOtherParameters(LWebRequest* pRequest, LStringLong* pOut) {
  for (const LStringMap::Entry entry : pRequest->params) {
    if (std::strcmp(entry.key, "id") == 0 || std::strcmp(entry.key, "confirmed") == 0 ||
        std::strcmp(entry.key, kLWebFormTokenField) == 0) {
      continue;
    }
    pOut->AppendFormat("%s%U=%U", pOut->length != 0 ? "&" : "", entry.key, entry.value);
  }
}

using OrderStockOperation = bool (*)(const LProfile* pProfile, const char* orderKey, const char* date, const char* note,
                                     LRefusal* refusal);

// The steps before an order action: a live session that may change data and
// the Yes/No question; true, with the session's business, once it is answered Yes.
bool ConfirmOrderAction(LWebRequest* pRequest, const char* szPage, const char* szNoLink, const char* szQuestion,
                        WebSessionBusiness* pBusiness) {
  if (!CheckWebHandlerAccess(pRequest)) return false;
  if (IsViewer(GetWebUserPrivileges(pRequest))) {
    ShowWebMessage(pRequest, kWebViewerRefusal, szNoLink);
    return false;
  }
  LStringLong extra;
  SerializeOtherParameters(pRequest, &extra);
  if (ShowWebConfirmation(pRequest, szPage, szNoLink, szQuestion, extra.c_str())) return false;
  return GetWebSessionBusiness(pRequest, pBusiness) && !pBusiness->bDeleted;
}

// Receiving or returning a whole order: the question, then the one engine
// operation, decided under the order's lock (a second receive of a received
// order is refused there).
void MoveOrderStock(LWebRequest* pRequest, const char* szPage, const char* szQuestion, OrderStockOperation operation) {
  char szNoLink[kLTextSize];
  LFormatToBuffer(szNoLink, sizeof szNoLink, "orderlist?type=%U", pRequest->params.Get("type", "recorded"));
  WebSessionBusiness business;
  if (!ConfirmOrderAction(pRequest, szPage, szNoLink, szQuestion, &business)) return;
  char szToday[kLTextSize];
  LFormatDateIso(std::time(nullptr), szToday);
  LRefusal refusal;
  {
    LProfile profile(business.szFolder);
    if (operation(&profile, pRequest->params.Get("id", ""), szToday, "", &refusal)) {
      LWebRedirect(pRequest, szNoLink);
      return;
    }
  }
  ShowWebMessage(pRequest, refusal.szMessage, szNoLink);
}

// Collects the messages an action shows while it runs.
// The job of a recurring run: collects what the actions report and asks to
// stop once the browser has gone or the service stops, as the other heavy
// jobs do, so a template far behind its schedule does not go on recording
// orders for nobody.
class MessageCollector : public WebRequestJob {
 public:
  explicit MessageCollector(LWebRequest* pRequest) : WebRequestJob(pRequest) {}
  void ShowMessage(const char* szText) override {
    text.Append(szText != nullptr ? szText : "");
    text.Append("\n");
  }
  LStringLong text;
};

constexpr i32 kStartId = 101;
constexpr i32 kIntervalId = 102;
constexpr i32 kReplaceTextId = 103;
constexpr i32 kUpdatePricesId = 104;
constexpr i32 kActionId = 105;

// "orderschedule": the schedule of one recurring template. Opened right
// after "Save as Recurring" (with "new=1"), Cancel removes the template just
// made; opened from the list, Cancel leaves it as it is.
class WebOrderSchedulePage : public WebFormPage {
 public:
  explicit WebOrderSchedulePage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"orderlist", "Orders List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/recurringorderdialog.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szHeading, "Recurring Order Schedule", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    bJustMade_ = pRequest->params.Get("new", "")[0] == '1';
    SetDefaultOnOK("orderlist?type=recurring");
    SetDefaultOnCancel("orderlist?type=recurring");
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      bOpen_ = true;
    }
  }

  void OnInitDialog() override {
    LRecurringSchedule schedule;
    LRecord order;
    if (bOpen_ && szId_[0] != 0 && order.Open(profile_.TablePath(kTableOrdersRecurring), szId_)) {
      ReadRecurringSchedule(order, &schedule);
    }
    if (schedule.szStart[0] == 0) LFormatDateIso(std::time(nullptr), schedule.szStart);
    SetValue(kStartId, schedule.szStart);
    SetIntValue(kIntervalId, schedule.iInterval);
    SetIntValue(kActionId, schedule.iAction);
    if (schedule.bReplaceText) SetValue(kReplaceTextId, "1");
    if (schedule.bUpdatePrices) SetValue(kUpdatePricesId, "1");
  }

  void AddControls() override {
    AddHidden("id", szId_);
    AddHidden("new", bJustMade_ ? "1" : "");
    AddDateInput(kStartId, "Start Date:");
    std::vector<const char*> intervals(kRecurIntervalNames, kRecurIntervalNames + kRecurIntervalCount);
    intervals.push_back(nullptr);
    AddSelectRow(kIntervalId, "Interval:", intervals.data(), true, "");
    std::vector<const char*> actions(kRecurActionNames, kRecurActionNames + kRecurActionCount);
    actions.push_back(nullptr);
    AddSelectRow(kActionId, "Action:", actions.data(), true, "");
    AddCheckBoxRow(kReplaceTextId, "Replace the string %period% in any description with dates", false);
    AddCheckBoxRow(kUpdatePricesId, "Update the prices of any items which have been changed", false);
  }

  bool OnSave() override {
    LRecurringSchedule schedule;
    GetValueCopy(kStartId, schedule.szStart);
    schedule.iInterval = static_cast<i32>(SelectedIndex(kIntervalId));
    schedule.iAction = static_cast<i32>(SelectedIndex(kActionId));
    schedule.bReplaceText = GetValue(kReplaceTextId)[0] != 0;
    schedule.bUpdatePrices = GetValue(kUpdatePricesId)[0] != 0;
    if (!bOpen_) return true;
    LRefusal refusal;
    if (SaveTypedRecurringSchedule(&profile_, szId_, schedule, &refusal)) {
      Redirect("orderlist?type=recurring");
    } else if (refusal.IsRefused()) {
      SetControlError(kStartId, refusal.szMessage);
      return false;
    }
    // A template that is gone has no schedule to keep: the form goes on.
    return true;
  }

  void OnCancel() override {
    if (bJustMade_ && bOpen_ && !IsViewer(GetWebUserPrivileges())) (void)DeleteOrder(&profile_, szId_);
    WebFormPage::OnCancel();
  }

 private:
  i64 SelectedIndex(i32 iId) const { return std::strtol(GetValue(iId), nullptr, 10); }

  LProfile profile_;
  char szId_[kLTextSize] = {};
  bool bOpen_ = false;
  bool bJustMade_ = false;
};

}  // namespace

void WebOrderReceiveHandler(LWebRequest* pRequest) {
  MoveOrderStock(pRequest, "orderreceive", "Are you sure you want to receive stock for the selected order?",
                 &ReceiveOrder);
}

void WebOrderReturnHandler(LWebRequest* pRequest) {
  MoveOrderStock(pRequest, "orderreturn", "Are you sure you want to return stock for the selected order?",
                 &ReturnOrderStock);
}

void WebOrderRegisterItemsHandler(LWebRequest* pRequest) {
  char szNoLink[kLTextSize];
  LWebSafeRedirectTarget(pRequest->params.Get("oncancel", "orderlist"), szNoLink);
  WebSessionBusiness business;
  if (!ConfirmOrderAction(pRequest, "orderregitems", szNoLink, kOrderMissingItemsQuestion, &business)) return;
  const LOrderKind kind =
      std::strcmp(pRequest->params.Get("type", ""), "recurring") == 0 ? LOrderKind::kTemplate : LOrderKind::kOrder;
  LMissingItemsResult result = LMissingItemsResult::kFailed;
  {
    LProfile profile(business.szFolder);
    result = CreateOrderMissingItems(&profile, kind, pRequest->params.Get("id", ""), LMissingItemsRule::kBrowser);
  }
  // An order that is gone has nothing to complete: the next page shows what there is.
  if (result == LMissingItemsResult::kFailed) {
    ShowWebMessage(pRequest, kOrderNotWritten, szNoLink);
    return;
  }
  LWebRedirect(pRequest, szNoLink);
}

void WebRunRecurringOrderHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  const char* szCount = pRequest->params.Get("cust", "");
  if (szCount[0] == 0 || IsViewer(GetWebUserPrivileges(pRequest))) return;
  // A run records orders: it carries the session's form token like a form.
  if (!LWebCheckFormToken(pRequest)) {
    SendOrderScriptReply(pRequest, "This page has expired. Please reload it and try again.");
    return;
  }
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) return;
  const i64 iCount = std::strtol(szCount, nullptr, 10);
  std::vector<std::string> keys;
  for (i64 k = 0; k < iCount && k < 10000; ++k) {
    char szName[32];
    LFormatToBuffer(szName, sizeof szName, "ref%d", static_cast<i32>(k));
    keys.emplace_back(pRequest->params.Get(szName, "0"));
  }
  std::vector<const char*> pointers;
  for (const std::string& key : keys) pointers.push_back(key.c_str());
  // Catching up a template far behind records an order per missed period:
  // one such run per session at a time, like a report.
  const WebSessionJobTurn turn(pRequest);
  if (!turn.IsHeld()) return;
  LStringLong errors;
  i32 iGenerated = 0;
  {
    LProfile profile(business.szFolder);
    MessageCollector job(pRequest);
    DocumentOrderSender sender;
    const i32 result = RunRecurringTemplates(&job, &profile, pointers.data(), static_cast<i32>(pointers.size()),
                                             static_cast<i64>(std::time(nullptr)), &sender, &errors, &iGenerated);
    if (result == kRecurringCancelled) {
      LogInfo("Recurring orders stopped after %d order(s): the browser has gone", iGenerated);
    }
    if (job.text.length != 0 && errors.length != 0) {
      LStringLong both(job.text.c_str());
      both.Append(errors.c_str());
      errors.Assign(both.c_str());
    }
  }
  LStringLong reply;
  reply.Format("Generated %d recurring Order(s).", iGenerated);
  if (errors.length != 0) reply.AppendFormat("\n\n%s", errors.c_str());
  SendOrderScriptReply(pRequest, reply.c_str());
}

void WebOrderScheduleHandler(LWebRequest* pRequest) {
  WebOrderSchedulePage page(pRequest);
  page.Run();
}
