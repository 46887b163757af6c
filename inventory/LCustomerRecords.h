#pragma once

#include "foundation/LTypes.h"

class LProfile;

// The customers of a business are records of `Customers` keyed by the
// customer's name. Purchasing owns the customer sheet and list; selling only
// needs to add a name it has not seen.

// Creates the record of a customer name that has none, holding one empty
// `Contact` field; an existing record is left as it is, an empty name creates
// nothing. Made under the record's lock, so two sales to the same new customer
// at once create one record. False only when a new record could not be written.
// With a hook installed (SetAddCustomerHook), a non-empty name is handed to it
// instead: purchasing, which owns the customers, then finds the name ignoring
// case under its customer names lock.
[[nodiscard]] bool AddCustomerIfNew(const LProfile* pProfile, const char* customerName);

// Takes over AddCustomerIfNew for non-empty names: true when the customer
// exists or was added. nullptr restores the plain rule above.
using LAddCustomerHook = bool (*)(const LProfile* pProfile, const char* customerName);
void SetAddCustomerHook(LAddCustomerHook hook);
