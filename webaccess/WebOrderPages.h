#pragma once

struct LWebRequest;

// The purchase order pages. Each page only reads the request, calls one
// operation of purchasing/ and shows its answer: a refusal with its message
// beside the control it names, or the next page.

// "orderlist": recorded, draft, all or recurring orders ("type"), with the
// actions each order's state allows and the run of selected templates.
void WebOrderListHandler(LWebRequest* pRequest);
// "itemonorderlist": every quantity still expected from suppliers.
void WebItemsOnOrderHandler(LWebRequest* pRequest);

// "orderprop": one recorded order, draft or template; its buttons record,
// save as draft, save as recurring or make the PDF.
void WebOrderPageHandler(LWebRequest* pRequest);
// "ratechanged": whether to open an order with the tax settings stored in it.
void WebOrderRateChangedHandler(LWebRequest* pRequest);
// "ocbtaxtselchange": the subtotal, tax and total lines of the rows as the
// browser holds them; "orderchangeloc": a location's address.
void WebOrderLiveTotalsHandler(LWebRequest* pRequest);
void WebOrderLocationAddressHandler(LWebRequest* pRequest);

// "orderreceive" and "orderreturn": the whole order into stock, or back out,
// under the order's lock (a received order is not received again).
void WebOrderReceiveHandler(LWebRequest* pRequest);
void WebOrderReturnHandler(LWebRequest* pRequest);
// "orderregitems": after a save, the question whether to create the items
// the order names but the catalogue lacks; Yes creates them.
void WebOrderRegisterItemsHandler(LWebRequest* pRequest);
// "runrecurringorder": every due period of the selected templates.
void WebRunRecurringOrderHandler(LWebRequest* pRequest);
// "orderschedule": the schedule of a template.
void WebOrderScheduleHandler(LWebRequest* pRequest);

// "orderlowstockitems": one recorded order per supplier and location for the
// stock below its ideal quantity.
void WebLowStockOrderHandler(LWebRequest* pRequest);
