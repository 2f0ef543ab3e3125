// Unit tests of the high-score table: qualifying, the place of a new entry, the full table,
// misuse, loading and saving, the older single-entry layout, and out-of-range counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "SysUtils.h"
#include "../support/StoreText.h"
#include "highscore_entries.h"
#include "store_test_dir.h"

namespace {

// Runs the high-score table against a real store file. A test first prepares the store, either
// through StoreEntries or as raw file text, and then constructs a TBrikkonHighScore, which loads
// its entries during construction, so the store must be filled before the table exists. Results
// are checked through the table's own getters, or by reading the store back through a separate
// TRegIniFile. Where saving or a restart matters, an inner scope destroys the first table before
// the check.
class THighScoreTest : public TStoreDirTest {
 protected:
  void Store(const TEntries& Entries) const { StoreEntries(Entries); }

  // Builds ten entries, best first, each Step below the one before: Full(95, 5) runs from 95 (P1)
  // down to 50 (P10), and Full(-10, 1) from -10 to -19. Step must not be negative, or the list
  // would no longer be in table order.
  static TEntries Full(std::int32_t Best, std::int32_t Step) {
    TEntries Entries;
    for (int I = 0; I < 10; ++I) Entries.push_back({Best - I * Step, Format("P%d", I + 1)});
    return Entries;
  }
};

// ---- Qualifying and placing ---------------------------------------------------------------------

TEST_F(THighScoreTest, FirstRunIsAnEmptyTableAndWritesNothing) {
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.Count, 0);
    EXPECT_FALSE(Table.Modified);
    // Places beyond Count read as 0 and an empty name. That is why a score of 1 qualifies for an
    // empty table while 0 does not.
    EXPECT_EQ(Table.GetScore(10), 0);
    EXPECT_EQ(Table.GetName(1), "");
    EXPECT_TRUE(Table.IsHighScore(1));
    EXPECT_FALSE(Table.IsHighScore(0));
    EXPECT_FALSE(Table.IsHighScore(-5));
  }
  // Checked after the table is gone, so a write by the destructor would be noticed as well as one
  // during loading.
  EXPECT_FALSE(StoreExists());
}

TEST_F(THighScoreTest, IsHighScoreComparesWithTheTenthEntry) {
  struct TCase {
    TEntries Table;
    std::int32_t Score;
    bool Expected;
  };
  const TCase Cases[] = {
      {{{80, "A"}}, 1, true},                                // not full: the tenth entry reads 0
      {{{80, "A"}}, 0, false},    {Full(95, 5), 50, false},  // tenth entry 50: equal does not qualify
      {Full(95, 5), 51, true},    {Full(95, 5), -1, false},
      {Full(-10, 1), -18, true},  // signed comparison: tenth entry -19
      {Full(-10, 1), -19, false},
  };
  for (const TCase& Case : Cases) {
    // No clearing is needed between these cases: the entry count never shrinks from one to the
    // next (1, then 10), so no leftover entry can fall within the stored count.
    Store(Case.Table);
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.IsHighScore(Case.Score), Case.Expected)
        << "score " << Case.Score << ", tenth " << Table.GetScore(10);
  }
}

TEST_F(THighScoreTest, AddPlacesTheEntryBelowEveryEqualOrHigherScore) {
  struct TCase {
    const char* Label;
    TEntries Before;
    // Not a TEntry: GCC 12 at -O3 reports the std::string of an entry in this array as maybe
    // uninitialized on the cleanup path of the array's construction (a false positive).
    struct {
      std::int32_t Score;
      const char* Name;
    } New;
    TEntries After;
  };
  TEntries FullAfter51 = Full(95, 5);
  FullAfter51[9] = {51, "New"};
  // 72 belongs between 75 (index 4) and 70 (index 5). Inserting at index 5 makes eleven entries,
  // and pop_back then drops the old tenth, 50.
  TEntries FullAfter72 = Full(95, 5);
  FullAfter72.insert(FullAfter72.begin() + 5, TEntry{72, "New"});
  FullAfter72.pop_back();
  const TCase Cases[] = {
      {"empty table", {}, {50, "New"}, {{50, "New"}}},
      {"equal scores: after them",
       {{80, "A"}, {50, "B"}, {50, "C"}},
       {50, "New"},
       {{80, "A"}, {50, "B"}, {50, "C"}, {50, "New"}}},
      {"between", {{80, "A"}, {50, "B"}, {50, "C"}}, {60, "New"}, {{80, "A"}, {60, "New"}, {50, "B"}, {50, "C"}}},
      {"best", {{80, "A"}}, {90, "New"}, {{90, "New"}, {80, "A"}}},
      {"zero into a table that is not full", {{80, "A"}}, {0, ""}, {{80, "A"}, {0, ""}}},
      {"full, beating only the tenth", Full(95, 5), {51, "New"}, FullAfter51},
      {"full, in the middle: the tenth drops out", Full(95, 5), {72, "New"}, FullAfter72},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    // StoreEntries only overwrites and deletes nothing, and later cases can hold fewer entries
    // than earlier ones, so the old values are removed first.
    ClearStore();
    Store(Case.Before);
    TBrikkonHighScore Table;
    Table.Add(Case.New.Score, Case.New.Name);
    EXPECT_EQ(EntriesOf(Table), Case.After);
    EXPECT_EQ(Table.GetScore(10), Case.After.size() == 10 ? Case.After[9].Score : 0);
  }
}

TEST_F(THighScoreTest, AddToAFullTableThatItDoesNotBeatRaisesAndChangesNothing) {
  const TEntries AllTwenty(10, TEntry{20, "Twenty"});
  struct TCase {
    TEntries Table;
    std::int32_t Score;
  };
  const TCase Cases[] = {{AllTwenty, 10}, {AllTwenty, 20}, {Full(95, 5), 50}};
  for (const TCase& Case : Cases) {
    ClearStore();
    Store(Case.Table);
    // Taken before the table is constructed, so the comparison at the end covers loading as well
    // as the refused Add.
    const std::string FileBefore = ReadStoreFile();
    TBrikkonHighScore Table;
    try {
      Table.Add(Case.Score, "Late");
      // Reached only if Add returns normally. ADD_FAILURE records the failure without leaving the
      // test, so the checks below still run.
      ADD_FAILURE() << "Add(" << Case.Score << ") did not raise";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), "Invalid HighScore call, HighScore isn't a HighScore");
    }
    EXPECT_EQ(Table.Count, 10);
    EXPECT_EQ(EntriesOf(Table), Case.Table);
    EXPECT_FALSE(Table.Modified);
    EXPECT_EQ(ReadStoreFile(), FileBefore);
  }
}

// ---- Saving ---------------------------------------------------------------------------------------

TEST_F(THighScoreTest, EveryAddIsWrittenAtOnce) {
  TBrikkonHighScore Table;
  Table.Add(70, "Ann");
  EXPECT_FALSE(Table.Modified);
  // Read while Table is still alive, so the entry must have been written by Add itself and not by
  // the destructor.
  EXPECT_EQ(StoredEntries(), (TEntries{{70, "Ann"}}));
  Table.Add(90, "Bob");
  EXPECT_EQ(StoredEntries(), (TEntries{{90, "Bob"}, {70, "Ann"}}));
}

TEST_F(THighScoreTest, ATenEntryTableReadsBackCompleteAfterARestart) {
  TEntries Expected;
  {
    TBrikkonHighScore Table;
    // Scores rise from 100 to 1000, so every Add goes in at the top and pushes the earlier entries
    // down. Player 1 ends up tenth.
    for (int I = 1; I <= 10; ++I) Table.Add(I * 100, Format("Player %d", I));
  }
  for (int I = 10; I >= 1; --I) Expected.push_back({I * 100, Format("Player %d", I)});
  TBrikkonHighScore Table;
  EXPECT_EQ(Table.Count, 10);
  EXPECT_EQ(EntriesOf(Table), Expected);
  EXPECT_EQ(Table.GetName(10), "Player 1");
  EXPECT_EQ(Table.GetScore(10), 100);
}

// ---- Stored counts out of range ---------------------------------------------------------------

TEST_F(THighScoreTest, AStoredCountIsReadWithinZeroToTen) {
  struct TCase {
    const char* Count;
    int Expected;
  };
  const TCase Cases[] = {{"-3", 0}, {"0", 0}, {"7", 7}, {"10", 10}, {"11", 10}, {"2147483647", 10}, {"abc", 0}};
  std::string Values;
  // Twelve entries are stored whatever the count says, with scores from 199 down to 188. The tenth
  // is therefore 190, and a count of 7 must hide it.
  for (int I = 1; I <= 12; ++I) Values += Format("\"Name%d\"=\"N%d\"\n\"Score%d\"=\"%d\"\n", I, I, I, 200 - I);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Count);
    WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"" + Case.Count + "\"\n" + Values);
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.Count, Case.Expected);
    EXPECT_EQ(Table.GetScore(10), Case.Expected == 10 ? 190 : 0);
    EXPECT_TRUE(Table.IsHighScore(191));
    // 190 only ties with the tenth entry of a full table and is refused. With fewer entries loaded
    // it is compared with 0 and qualifies.
    EXPECT_EQ(Table.IsHighScore(190), Case.Expected < 10);
  }
}

TEST_F(THighScoreTest, ATooLargeStoredCountIsWrittenBackAsTenAndLaterEntriesAreLeftAlone) {
  std::string Values;
  for (int I = 1; I <= 12; ++I) Values += Format("\"Name%d\"=\"N%d\"\n\"Score%d\"=\"%d\"\n", I, I, I, 200 - I);
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"12\"\n" + Values);
  {
    TBrikkonHighScore Table;
    Table.Add(195, "New");
  }
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", -1), 10);
  // The loaded scores are 199 to 190. 195 ties with N5 and goes below it into sixth place, N6 to
  // N9 move down one, and N10 drops out.
  EXPECT_EQ(Reg.ReadString("HighScore", "Name6", ""), "New");
  EXPECT_EQ(Reg.ReadString("HighScore", "Name10", ""), "N9");
  EXPECT_EQ(Reg.ReadString("HighScore", "Name11", ""), "N11");  // saving deletes nothing
  EXPECT_EQ(Reg.ReadString("HighScore", "Name12", ""), "N12");
}

// ---- Files from elsewhere, end to end ---------------------------------------------------------

TEST_F(THighScoreTest, AnOlderLayoutFileEndsInTheCurrentLayout) {
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection + "\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n\n");
  // Constructing and destroying the table is enough to convert the file; no Add is involved.
  delete new TBrikkonHighScore;
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", -1), 1);
  EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "-"), "Ann");
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Score1", -1), 120);
  // The default "-" comes back only when the value is absent, which shows that the unnumbered
  // values were removed and not just copied.
  EXPECT_EQ(Reg.ReadString("HighScore", "Name", "-"), "-");
  EXPECT_EQ(Reg.ReadString("HighScore", "Score", "-"), "-");
}

}  // namespace
