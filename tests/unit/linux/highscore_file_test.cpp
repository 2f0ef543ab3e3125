// The high-score table and the settings file on Linux: a save that fails while the folder
// cannot be made, a table that is not rewritten when nothing changed, the older layout taken
// over line by line, and a Windows export kept as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "BrikkonHighScore.h"
#include "SysUtils.h"
#include "../../support/StoreText.h"
#include "../highscore_entries.h"
#include "../store_test_dir.h"

namespace {

class THighScoreFileTest : public TStoreDirTest {
 protected:
  void Store(const TEntries& Entries) const { StoreEntries(Entries); }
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

TEST_F(THighScoreFileTest, AnOlderEntryIsTakenOverAndStoredInTheCurrentLayoutAtOnce) {
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection + "\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n\n");
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(EntriesOf(Table), (TEntries{{120, "Ann"}}));
    EXPECT_FALSE(Table.Modified);  // already in the store
    EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + StoreText::HighScoreSection +
                                   "\"Count\"=\"1\"\n\"Name1\"=\"Ann\"\n\"Score1\"=\"120\"\n\n");
  }
  // Closing the table changes nothing more.
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + StoreText::HighScoreSection +
                                 "\"Count\"=\"1\"\n\"Name1\"=\"Ann\"\n\"Score1\"=\"120\"\n\n");
}

TEST_F(THighScoreFileTest, TheOlderLayoutIsOnlyReadWhileTheCountIsZero) {
  struct TCase {
    const char* Label;
    std::string Values;  // lines of the section
    TEntries Expected;
    std::string After;  // the section's lines after loading
  };
  const TCase Cases[] = {
      {"score 0: dropped, both deleted", "\"Name\"=\"Ann\"\n\"Score\"=\"0\"\n", {}, ""},
      {"no name", "\"Score\"=\"75\"\n", {{75, ""}}, "\"Count\"=\"1\"\n\"Name1\"=\"\"\n\"Score1\"=\"75\"\n"},
      {"count 0 stored",
       "\"Count\"=\"0\"\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n",
       {{120, "Ann"}},
       "\"Count\"=\"1\"\n\"Name1\"=\"Ann\"\n\"Score1\"=\"120\"\n"},
      {"a count other than 0: old values neither read nor deleted",
       "\"Count\"=\"1\"\n\"Name1\"=\"Bob\"\n\"Score1\"=\"30\"\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n",
       {{30, "Bob"}},
       "\"Count\"=\"1\"\n\"Name1\"=\"Bob\"\n\"Score1\"=\"30\"\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n"},
      {"a negative count: no entry, and the old values neither read nor deleted",
       "\"Count\"=\"-3\"\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n",
       {},
       "\"Count\"=\"-3\"\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n"},
      {"negative old score",
       "\"Name\"=\"Neg\"\n\"Score\"=\"-4\"\n",
       {{-4, "Neg"}},
       "\"Count\"=\"1\"\n\"Name1\"=\"Neg\"\n\"Score1\"=\"-4\"\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection + Case.Values + "\n");
    TBrikkonHighScore Table;
    EXPECT_EQ(EntriesOf(Table), Case.Expected);
    EXPECT_EQ(Table.GetScore(1), Case.Expected.empty() ? 0 : Case.Expected[0].Score);
    EXPECT_FALSE(Table.Modified);
    EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + StoreText::HighScoreSection + Case.After + "\n");
  }
}

TEST_F(THighScoreFileTest, AWindowsExportWithTenEntriesAndAnUnknownKeyIsKept) {
  // Ten entries in UTF-16LE with CRLF lines and a BOM, next to a key the game does not know.
  auto Export = [](const TEntries& Entries, const std::string& Newline) {
    std::string Text = "Windows Registry Editor Version 5.00" + Newline + Newline +
                       "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Mods]" + Newline + "\"Theme\"=\"Night\"" +
                       Newline + "\"Level\"=dword:00000003" + Newline + Newline +
                       "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]" + Newline + "\"Count\"=\"10\"" +
                       Newline;
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      const int N = static_cast<int>(I + 1);
      Text += Format("\"Name%d\"=\"%s\"", N, Entries[I].Name.c_str()) + Newline;
      Text += Format("\"Score%d\"=\"%d\"", N, Entries[I].Score) + Newline;
    }
    return Text + Newline;
  };
  TEntries Ten;
  for (int I = 0; I < 10; ++I) Ten.push_back({1000 - 100 * I, Format("Spieler %d", I + 1)});
  const std::string Text = Export(Ten, "\r\n");
  const std::u16string Wide(Text.begin(), Text.end());  // ASCII only
  const std::string Original = Utf16LeFile(Wide);
  WriteStoreFile(Original);

  {
    TBrikkonHighScore Table;
    EXPECT_EQ(EntriesOf(Table), Ten);
  }
  EXPECT_EQ(ReadStoreFile(), Original);  // nothing changed: nothing written

  {
    TBrikkonHighScore Table;
    Table.Add(650, "Neu");
  }
  TEntries After = Ten;
  After.insert(After.begin() + 4, TEntry{650, "Neu"});
  After.pop_back();
  EXPECT_EQ(ReadStoreFile(), Export(After, "\r\n"));  // UTF-8 now, every line where it was
  TBrikkonHighScore Table;
  EXPECT_EQ(EntriesOf(Table), After);
}

}  // namespace
