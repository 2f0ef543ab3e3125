// The high-score table and the settings file on Linux: a save that fails while the folder
// cannot be made, and a table that is not rewritten when nothing changed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "SysUtils.h"
#include "../highscore_entries.h"
#include "../store_test_dir.h"

namespace {

const std::string Key = "Software\\Velmoc\\Brikkon";

// What the store holds, read the way the table reads it.
TEntries StoredEntries() {
  TRegIniFile Reg(Key);
  TEntries Entries;
  const int Count = Reg.ReadInteger("HighScore", "Count", -1);
  for (int I = 1; I <= Count; ++I)
    Entries.push_back({Reg.ReadInteger("HighScore", Format("Score%d", I), -1),
                       Reg.ReadString("HighScore", Format("Name%d", I), "<missing>")});
  return Entries;
}

class THighScoreFileTest : public TStoreDirTest {
 protected:
  // A table holding exactly Entries (best first), stored as the game stores it.
  void Store(const TEntries& Entries) const {
    TRegIniFile Reg(Key);
    Reg.WriteInteger("HighScore", "Count", static_cast<std::int32_t>(Entries.size()));
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      Reg.WriteString("HighScore", Format("Name%d", static_cast<int>(I + 1)), Entries[I].Name);
      Reg.WriteInteger("HighScore", Format("Score%d", static_cast<int>(I + 1)), Entries[I].Score);
    }
  }
};

// When writing after Add fails, Add raises, the entry stays in the table, and the table is
// written by the destructor once the store can be written again.
TEST_F(THighScoreFileTest, TheDestructorWritesWhatAddCouldNotWrite) {
  {
    std::ofstream Blocker(Dir + "/blocker");  // a file where the store's directory must go
  }
  ::setenv("XDG_CONFIG_HOME", (Dir + "/blocker").c_str(), 1);
  {
    TBrikkonHighScore Table;
    EXPECT_THROW(Table.Add(40, "Ann"), Exception);
    EXPECT_TRUE(Table.Modified);
    EXPECT_EQ(EntriesOf(Table), (TEntries{{40, "Ann"}}));
    ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  }
  EXPECT_EQ(StoredEntries(), (TEntries{{40, "Ann"}}));
}

TEST_F(THighScoreFileTest, AnUnchangedTableIsNotWrittenAgain) {
  Store({{80, "A"}});
  const ino_t Inode = StoreInode();
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.Count, 1);
  }
  EXPECT_EQ(StoreInode(), Inode);
}

}  // namespace
