#pragma once

// Whether the process has installed the inventory core's hooks into
// purchasing: the order correction after a receipt's history row is deleted,
// and adding a sale's customer. The start-up check asks these.
bool LIsOrderReceiptCorrectionSet();
bool LIsAddCustomerHookSet();
