// The catalogue's flat stores on their own: entries found by file name
// (numbered or not) and the places filed by code stay found through many
// removals and additions, whatever the order, with places used again; a
// file status that does not fit is never taken for the file's status.

#include "inventory/LItemCatalogueEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/LItemCodeIndex.h"

namespace {

TEST(LItemCatalogueEntriesTest, EveryNameIsFoundThroughRemovalsAndReuse) {
  LItemCatalogueEntries entries;
  // Names of every form: numbered, and those that are not (a leading zero, a
  // number past 2^28, another case of the extension, a word).
  const auto nameOf = [](int i) {
    switch (i % 5) {
      case 0:
        return std::to_string(i) + ".dat";
      case 1:
        return "0" + std::to_string(i) + ".dat";
      case 2:
        return std::to_string(268435456 + i) + ".dat";
      case 3:
        return std::to_string(i) + ".DAT";
      default:
        return "item-" + std::to_string(i) + ".dat";
    }
  };
  constexpr int kNames = 5000;
  std::map<std::string, u32> model;  // name -> the walk mark it was given
  for (int i = 0; i < kNames; ++i) {
    bool bNew = false;
    const u32 at = entries.Emplace(nameOf(i), &bNew);
    ASSERT_TRUE(bNew) << nameOf(i);
    entries.At(at).walk = u32(i);
    model[nameOf(i)] = u32(i);
  }
  // Every third one goes, then every sixth comes back with another mark.
  for (int i = 0; i < kNames; i += 3) {
    const u32 at = entries.Find(nameOf(i));
    ASSERT_NE(at, LItemCatalogueEntries::kNone) << nameOf(i);
    entries.Erase(at);
    model.erase(nameOf(i));
  }
  for (int i = 0; i < kNames; i += 6) {
    bool bNew = false;
    entries.At(entries.Emplace(nameOf(i), &bNew)).walk = 100000 + u32(i);
    EXPECT_TRUE(bNew) << nameOf(i);
    model[nameOf(i)] = 100000 + u32(i);
  }
  bool bNew = true;
  (void)entries.Emplace(nameOf(1), &bNew);
  EXPECT_FALSE(bNew) << "a name held already";

  EXPECT_EQ(entries.Size(), model.size());
  std::map<std::string, u32> held;
  entries.ForEach([&](u32 at, const LItemCatalogueEntry& entry) { held[entries.NameOf(at)] = entry.walk; });
  EXPECT_EQ(held, model);
  const struct {
    const char* name;
    bool bFound;
    u32 walk;
  } cases[] = {
      {"5.dat", true, 5},        {"3.dat", false, 0},        {"30.dat", true, 100030}, {"01.dat", true, 1},
      {"1.dat", false, 0},       {"268435458.dat", true, 2}, {"8.DAT", true, 8},       {"8.dat", false, 0},
      {"item-4.dat", true, 4},   {"item-9.dat", false, 0},   {"0.dat", true, 100000},  {"268435455.dat", false, 0},
      {"nothing.dat", false, 0}, {".dat", false, 0},         {"", false, 0},
  };
  for (const auto& c : cases) {
    const LItemCatalogueEntry* entry = entries.Get(c.name);
    EXPECT_EQ(entry != nullptr, c.bFound) << c.name;
    if (entry) {
      EXPECT_EQ(entry->walk, c.walk) << c.name;
    }
  }
  entries.Clear();
  EXPECT_EQ(entries.Size(), 0u);
  EXPECT_EQ(entries.Find("5.dat"), LItemCatalogueEntries::kNone);
}

TEST(LItemCatalogueEntriesTest, AStatusThatDoesNotFitIsNeverBelieved) {
  const LItemFileStamp usual{2049, 77, 300, 1'700'000'000'123'456'789, 1'700'000'000'223'456'789};
  const LPackedFileStamp packed(usual);
  EXPECT_TRUE(packed == usual);
  const LItemFileStamp back = packed.Unpacked();
  EXPECT_TRUE(back == usual);
  const struct {
    const char* what;
    LItemFileStamp stamp;
    bool bEqualsItself;
  } cases[] = {
      {"another size", {2049, 77, 301, usual.modified, usual.changed}, true},
      {"a size just under 16 MiB", {2049, 77, 0xFFFFFE, usual.modified, usual.changed}, true},
      {"16 MiB", {2049, 77, 0xFFFFFF, usual.modified, usual.changed}, false},
      {"a size past 32 bits", {2049, 77, 0x100000000ull, usual.modified, usual.changed}, false},
      {"another device", {0xFFFFFFFF00000001ull, 77, 300, usual.modified, usual.changed}, true},
  };
  for (const auto& c : cases) {
    const LPackedFileStamp one(c.stamp);
    EXPECT_EQ(one == c.stamp, c.bEqualsItself) << c.what;
    EXPECT_FALSE(packed == c.stamp) << c.what;
    EXPECT_FALSE(one == usual) << c.what;
  }
}

TEST(LItemCatalogueEntriesTest, CodesSharedInAnyCaseAreEachFoundThroughRemovals) {
  LItemCodeIndex index;
  // Place p has code "C<p / 4>" in one of four letter cases: each code is
  // filed four times under one hash, in long runs of the table.
  const auto codeOf = [](u32 place) {
    std::string code = "Code" + std::to_string(place / 4);
    if (place % 4 == 1) code[0] = 'c';
    if (place % 4 == 2) code = "CODE" + std::to_string(place / 4);
    if (place % 4 == 3) code = "cOdE" + std::to_string(place / 4);
    return code;
  };
  constexpr u32 kPlaces = 4000;
  std::set<u32> filed;
  for (u32 place = 0; place < kPlaces; ++place) {
    index.Add(place, codeOf(place));
    filed.insert(place);
  }
  for (u32 place = 1; place < kPlaces; place += 3) {
    index.Remove(place, codeOf(place));
    filed.erase(place);
  }
  index.Remove(kPlaces + 5, "Code5");  // never filed: nothing happens
  // The places whose code equals the asked one ignoring case.
  const auto found = [&](const std::string& code) {
    std::set<u32> places;
    (void)index.Any(code, [&](u32 place) {
      if (LCodesEqualIgnoringCase(codeOf(place), code)) places.insert(place);
      return false;
    });
    return places;
  };
  const struct {
    const char* code;
    std::set<u32> places;
  } cases[] = {
      {"code0", {0, 2, 3}}, {"CODE1", {5, 6}}, {"Code2", {8, 9, 11}}, {"code999", {3996, 3998, 3999}}, {"Code1000", {}},
      {"Code", {}},         {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.code), c.places) << c.code;
  // Every filed place once, under its own code's hash.
  std::set<u32> all;
  for (u32 n = 0; n < kPlaces / 4; ++n) {
    const std::set<u32> some = found("CODE" + std::to_string(n));
    all.insert(some.begin(), some.end());
  }
  EXPECT_EQ(all, filed);
  // Any stops at the first place its caller takes.
  u32 asked = 0;
  EXPECT_TRUE(index.Any("code0", [&](u32) { return ++asked == 1; }));
  EXPECT_EQ(asked, 1u);
  index.Clear();
  EXPECT_EQ(found("code0"), std::set<u32>());
}

}  // namespace
