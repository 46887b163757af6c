#pragma once

// Suppliers are also added by receiving stock, below purchasing, so their
// record and its field names live with the inventory side.
#include "inventory/LSupplierRecord.h"
