#pragma once

// Makes purchasing's part of the inventory core's rules known to it: the
// correction of an order's received quantities when one of its receive
// history lines is deleted, and the adding of a sale's customer
// (found ignoring case, under the customer names lock). Called once at
// start-up by every process that changes business data; calling it again
// changes nothing.
void RegisterPurchasingHooks();
