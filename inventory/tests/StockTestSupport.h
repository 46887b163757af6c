#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemSave.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace KStockTest {

// A fresh US business (location 1 "Main Warehouse") with helpers to add
// locations and items and to read their files.
class StockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearItemCodeCache();
    folder = KTest::MakeTempDir("business");
    profile = std::make_unique<LProfile>(folder.c_str());
  }
  void TearDown() override {
    profile.reset();
    ClearItemCodeCache();
  }

  // A new location; returns its key.
  std::string AddLocation(const char* name, const char* address = nullptr) {
    LRecord location;
    location.BindNew(profile->TablePath(kTableLocations));
    location.SetString("Name", name);
    if (address) location.SetString("Address", address);
    EXPECT_TRUE(location.Save());
    return location.Key();
  }

  // A new item with the fields given as name/value pairs; returns its key.
  std::string AddItem(std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord item;
    item.BindNew(profile->pItems->Path());
    for (const auto& [name, value] : fields) item.SetString(name, value);
    EXPECT_TRUE(item.Save());
    return item.Key();
  }

  // The business writes its numbers with these marks ("," and "." for
  // "1.234,5"), quantities with two decimals unless told.
  void UseNumberMarks(const char* decimal, const char* thousands, i32 quantityDigits = 2) {
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [&](LRecord* options) {
      options->SetString(kOptionsDecimalSymbol, decimal);
      options->SetString(kOptionsThousandsSymbol, thousands);
      options->SetInt(kOptionsQuantityDigits, quantityDigits);
      return true;
    }));
    profile->LoadOptions();
  }

  std::string ItemFile(const std::string& key) { return KTest::ReadFile(folder + "/Items/" + key + ".dat"); }
  std::string Field(const std::string& key, const char* name) {
    LRecord item;
    if (!item.Open(profile->pItems->Path(), key.c_str())) return "<missing>";
    LStringLong text;
    item.GetStringLong(name, "", &text);
    return text.c_str();
  }
  // The stamp of the item's stock as stored, as an editor that showed it carries it.
  std::string StockStamp(const std::string& key) {
    LRecord item;
    if (!item.Open(profile->pItems->Path(), key.c_str())) return "<missing>";
    char stamp[33];
    ItemStockStamp(item, stamp);
    return stamp;
  }
  std::string DayFile(const char* folderName, const char* date) {
    return KTest::ReadFile(folder + "/" + folderName + "/" + date + ".csv");
  }

  friend class MemoryBusiness;
  std::string folder;
  KInventoryTest::ScopedLocale locale{KInventoryTest::MakeLocale("US")};
  std::unique_ptr<LProfile> profile;
};

// Moves a fixture to a fresh business in a memory-backed folder (when the
// system has one) for the life of the object, and removes it afterwards.
class MemoryBusiness {
 public:
  explicit MemoryBusiness(StockFixture* fixture) : fixture_(fixture) {
    char path[] = "/dev/shm/kestrova-test-XXXXXX";
    if (!mkdtemp(path)) return;
    folder_ = path;
    fixture_->folder = folder_;
    fixture_->profile = std::make_unique<LProfile>(folder_.c_str());
    ClearItemCodeCache();
  }
  ~MemoryBusiness() {
    if (folder_.empty()) return;
    fixture_->profile.reset();
    LDeleteFolder(folder_.c_str());
  }
  MemoryBusiness(const MemoryBusiness&) = delete;
  MemoryBusiness& operator=(const MemoryBusiness&) = delete;

 private:
  StockFixture* fixture_;
  std::string folder_;
};

}  // namespace KStockTest
