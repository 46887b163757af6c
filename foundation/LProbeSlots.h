#pragma once

#include <utility>
#include <vector>

#include "foundation/LTypes.h"

// Open addressing with linear probing over a power-of-two vector of slots:
// the look-up tables that keep a few bytes a slot instead of a hash node per
// entry (a million items' names, codes, texts, list rows). The table says
// which slot is empty (isEmpty) and a full slot's hash (hashOf); a slot holds
// its hash or a place to work it out from. A table kept at most half full
// keeps its probes short; these functions need at least one empty slot.

// The slot holding what match accepts, or the empty slot where it would go.
template <class Slot, class IsEmpty, class Match>
[[nodiscard]] u64 LProbeFind(const std::vector<Slot>& table, u64 hash, const IsEmpty& isEmpty, const Match& match) {
  const u64 mask = table.size() - 1;
  for (u64 at = hash & mask;; at = (at + 1) & mask) {
    if (isEmpty(table[at]) || match(table[at])) return at;
  }
}

// Makes the table size slots (a power of two), each full slot of before
// placed again.
template <class Slot, class IsEmpty, class HashOf>
void LProbeRehash(std::vector<Slot>* pTable, u64 size, const Slot& empty, const IsEmpty& isEmpty,
                  const HashOf& hashOf) {
  std::vector<Slot>& table = *pTable;
  std::vector<Slot> old = std::move(table);
  table.assign(size, empty);
  for (const Slot& slot : old) {
    if (isEmpty(slot)) continue;
    table[LProbeFind(table, hashOf(slot), isEmpty, [](const Slot&) { return false; })] = slot;
  }
}

// Empties slot gap, moving back the slots after it that would no longer be
// found past the gap (linear probing keeps no tombstones).
template <class Slot, class IsEmpty, class HashOf>
void LProbeErase(std::vector<Slot>* pTable, u64 gap, const Slot& empty, const IsEmpty& isEmpty, const HashOf& hashOf) {
  std::vector<Slot>& table = *pTable;
  const u64 mask = table.size() - 1;
  for (u64 at = (gap + 1) & mask; !isEmpty(table[at]); at = (at + 1) & mask) {
    const u64 home = hashOf(table[at]) & mask;
    // A slot stays when its home lies cyclically in (gap, at].
    const bool bStays = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (bStays) continue;
    table[gap] = table[at];
    gap = at;
  }
  table[gap] = empty;
}
