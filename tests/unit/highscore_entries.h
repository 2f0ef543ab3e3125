// The high-score table's entries as a comparable list, for the tests of the table and its store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "SysUtils.h"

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

// The game's key, as the table stores it.
inline const std::string HighScoreStoreKey = "Software\\Velmoc\\Brikkon";

// What the store holds, read the way the table reads it.
inline TEntries StoredEntries() {
  TRegIniFile Reg(HighScoreStoreKey);
  TEntries Entries;
  const int Count = Reg.ReadInteger("HighScore", "Count", -1);
  for (int I = 1; I <= Count; ++I)
    Entries.push_back({Reg.ReadInteger("HighScore", Format("Score%d", I), -1),
                       Reg.ReadString("HighScore", Format("Name%d", I), "<missing>")});
  return Entries;
}

// A table holding exactly Entries (best first), stored as the game stores it.
inline void StoreEntries(const TEntries& Entries) {
  TRegIniFile Reg(HighScoreStoreKey);
  Reg.WriteInteger("HighScore", "Count", static_cast<std::int32_t>(Entries.size()));
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    Reg.WriteString("HighScore", Format("Name%d", static_cast<int>(I + 1)), Entries[I].Name);
    Reg.WriteInteger("HighScore", Format("Score%d", static_cast<int>(I + 1)), Entries[I].Score);
  }
}
