// The high-score table's entries as a comparable list, for the tests of the table and its store.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "BrikkonHighScore.h"

struct TEntry {
  std::int32_t Score;
  std::string Name;
  bool operator==(const TEntry&) const = default;
};
using TEntries = std::vector<TEntry>;

inline void PrintTo(const TEntry& E, std::ostream* Os) { *Os << '(' << E.Score << ", \"" << E.Name << "\")"; }

inline TEntries EntriesOf(const TBrikkonHighScore& Table) {
  TEntries Entries;
  for (int I = 1; I <= Table.Count; ++I) Entries.push_back({Table.GetScore(I), Table.GetName(I)});
  return Entries;
}
