#include "BrikkonHighScore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "RegIniFile.h"
#include "RegStoreError.h"
#include "SysUtils.h"

namespace {

const std::string StoreKey = "Software\\Velmoc\\Brikkon";
const std::string Section = "HighScore";
constexpr std::int32_t MaxEntries = 10;

}  // namespace

TBrikkonHighScore::TBrikkonHighScore() {
  {
    TRegIniFile Reg(StoreKey);
    // A stored count outside 0..10 cannot describe this table: the nearest count that can is used.
    const std::int32_t StoredCount = Reg.ReadInteger(Section, "Count", 0);
    Count = std::clamp(StoredCount, 0, MaxEntries);
    for (int I = 1; I <= Count; ++I) {
      Names[I] = Reg.ReadString(Section, Format("Name%d", I), "");
      Scores[I] = Reg.ReadInteger(Section, Format("Score%d", I), 0);
    }
    // The older layout held a single entry in "Name" and "Score". Only a count of 0 as stored
    // says the file may be in it: a hand-edited -3 holds no entry, but no older one either.
    if (StoredCount == 0) {
      Names[1] = Reg.ReadString(Section, "Name", "");
      Scores[1] = Reg.ReadInteger(Section, "Score", 0);
      FOlderLayoutStored = Reg.ValueExists(Section, "Name") || Reg.ValueExists(Section, "Score");
      if (Scores[1] != 0) {
        Count = 1;
        Modified = true;
      } else {
        Names[1].clear();  // entries above Count stay empty
      }
    }
  }
  if (!Unsaved()) return;
  try {
    Save();
  } catch (const EStoreError&) {
    // A store that cannot be written must not keep the game from starting. The entry taken
    // over is in the table; the old values stay in the file until a save works.
  }
}

TBrikkonHighScore::~TBrikkonHighScore() {
  if (FSavedAtExit) return;
  try {
    Save();
  } catch (...) {
    // Nothing can be reported from here; the window saves and reports before it frees the table.
  }
}

void TBrikkonHighScore::SaveAtExit() {
  FSavedAtExit = true;
  Save();
}

std::int32_t TBrikkonHighScore::GetScore(int Index) const { return Scores.at(static_cast<std::size_t>(Index)); }

std::string TBrikkonHighScore::GetName(int Index) const { return Names.at(static_cast<std::size_t>(Index)); }

bool TBrikkonHighScore::IsHighScore(std::int32_t Score) const { return GetScore(MaxEntries) < Score; }

void TBrikkonHighScore::Add(std::int32_t Score, const std::string& Name) {
  int I = 1;
  while (I <= Count && Scores[I] >= Score) ++I;
  if (I > MaxEntries) throw Exception("Invalid HighScore call, HighScore isn't a HighScore");
  if (Count < MaxEntries) ++Count;
  for (int J = Count; J >= I + 1; --J) {
    Scores[J] = Scores[J - 1];
    Names[J] = Names[J - 1];
  }
  Scores[I] = Score;
  Names[I] = Name;
  Modified = true;
  Save();
}

void TBrikkonHighScore::Save() {
  if (!Unsaved()) return;
  TRegIniFile Reg(StoreKey);
  if (Modified) {
    Reg.WriteInteger(Section, "Count", Count);
    for (int I = 1; I <= Count; ++I) {
      Reg.WriteString(Section, Format("Name%d", I), GetName(I));
      Reg.WriteInteger(Section, Format("Score%d", I), GetScore(I));
    }
  }
  // Deleted only together with the writing of the entry taken over from them: one replacement
  // of the file does both, or neither.
  if (FOlderLayoutStored) {
    Reg.DeleteKey(Section, "Name");
    Reg.DeleteKey(Section, "Score");
  }
  Reg.Close();
  Modified = false;
  FOlderLayoutStored = false;
}
