/*
 * Gives purchasing tests a temporary business and short ways to write records and read them back.
 * The helpers write through LRecord directly, without the checks of the purchasing code, so a test
 * can set up states that a normal save would refuse. Reading back is possible as raw file text or
 * as one decoded field.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/tests/StockTestSupport.h"
#include "purchasing/POrderRecord.h"
#include "testsupport/TestEnvironment.h"

namespace KPurchasingTest {

// A fresh US business with helpers for orders, suppliers and the Misc records.
class OrderFixture : public KStockTest::StockFixture {
 protected:
  // A record of the table with the fields given as name/value pairs, under key.
  void PutRecord(const char* tablePath, const char* key,
                 std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord record;
    record.BindKey(tablePath, key);
    for (const auto& [name, value] : fields) record.SetString(name, value);
    ASSERT_TRUE(record.Save());
  }
  void SetMisc(const char* key, std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord record;
    record.OpenOrCreate(profile->TablePath("Misc"), key);
    for (const auto& [name, value] : fields) record.SetString(name, value);
    ASSERT_TRUE(record.Save());
  }
  // Does no check for duplicates, so "Acme" and "ACME" can both be added. Returns the new key.
  std::string AddSupplier(const char* name) {
    LRecord supplier;
    supplier.BindNew(profile->TablePath("Suppliers"));
    supplier.SetString("Name", name);
    EXPECT_TRUE(supplier.Save());
    return supplier.Key();
  }
  std::string OrderFile(const char* table, const std::string& key) {
    return KTest::ReadFile(folder + "/" + table + "/" + key + ".dat");
  }
  // The two marker texts tell a record that does not exist from one that lacks the field.
  std::string OrderField(const char* tablePath, const std::string& key, const char* name) {
    LRecord order;
    if (!order.Open(tablePath, key.c_str())) return "<missing>";
    LStringLong text;
    order.GetStringLong(name, "<absent>", &text);
    return text.c_str();
  }
};

}  // namespace KPurchasingTest
