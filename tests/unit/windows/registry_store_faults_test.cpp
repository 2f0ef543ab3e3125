// The settings store on Windows when a save stops half-way: every registry call of a save of the
// high-score table made in turn to fail once, or to be the last one the process makes (it dies
// there: that call and all after it fail). A fresh open then shows the old table or the new one,
// never an entry twice or one lost, and the values the game does not know are still there.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "RegStoreError.h"
#include "StoreLockWaiter.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "store/backends/windows/KeyStoreRegistry.h"
#include "store/backends/windows/RegistrySys.h"
#include "../../support/TestSystem.h"
#include "../../support/windows/KeyAccess.h"
#include "../highscore_entries.h"

namespace {

const std::wstring WideGameKey = L"Software\\Velmoc\\Brikkon";
const std::string GamePath = "HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon";

std::string Narrow(std::wstring_view Text) { return Utf8::FromUtf16(std::u16string(Text.begin(), Text.end())); }

// The values of a key (Sub below the game's key, L"" for the key itself) as the registry holds
// them, read without the store: "SZ text" or "TYPE n" by name.
std::map<std::string, std::string> RawValues(const std::wstring& Sub) {
  std::map<std::string, std::string> Values;
  HKEY Key = nullptr;
  const std::wstring Path = Sub.empty() ? WideGameKey : WideGameKey + L"\\" + Sub;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return Values;
  for (DWORD Index = 0;; ++Index) {
    wchar_t Name[512];
    DWORD NameLength = 512;
    BYTE Data[8192];
    DWORD Size = sizeof Data;
    DWORD Type = REG_NONE;
    if (RegEnumValueW(Key, Index, Name, &NameLength, nullptr, &Type, Data, &Size) != ERROR_SUCCESS) break;
    if (Type == REG_SZ) {
      std::wstring Text(reinterpret_cast<const wchar_t*>(Data), Size / sizeof(wchar_t));
      while (!Text.empty() && Text.back() == L'\0') Text.pop_back();
      Values[Narrow({Name, NameLength})] = "SZ " + Narrow(Text);
    } else {
      Values[Narrow({Name, NameLength})] = Format("TYPE %lu", static_cast<unsigned long>(Type));
    }
  }
  RegCloseKey(Key);
  return Values;
}

void RawSet(const std::wstring& Sub, const std::wstring& Name, DWORD Type, const void* Data, DWORD Size) {
  HKEY Key = nullptr;
  const std::wstring Path = Sub.empty() ? WideGameKey : WideGameKey + L"\\" + Sub;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(Key, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size), ERROR_SUCCESS);
  RegCloseKey(Key);
}

// Values that other programs (or the player) left, which every save keeps.
void PutForeignValues() {
  const std::wstring Text = L"kept";
  RawSet(L"", L"Other", REG_SZ, Text.c_str(), static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
  const DWORD Number = 7;
  RawSet(L"HighScore", L"Extra", REG_DWORD, &Number, sizeof Number);
}

void ExpectForeignValuesKept(const std::string& Why) {
  const auto Top = RawValues(L"");
  EXPECT_EQ(Top.count(RegistryStore::JournalName), 0u) << Why << ": a journal left behind";
  EXPECT_EQ(Top.count("Other") ? Top.at("Other") : "", "SZ kept") << Why;
  const auto Section = RawValues(L"HighScore");
  EXPECT_EQ(Section.count("Extra") ? Section.at("Extra") : "", "TYPE 4") << Why;
  for (const auto& [Name, Value] : Section) {
    if (Name != "Extra") {
      EXPECT_TRUE(Value.starts_with("SZ ")) << Why << ": " << Name << " " << Value;
    }
  }
}

std::string Trace(int Nth, bool Kills) {
  const auto& Log = RegistrySys::CallLog();
  std::string Call = Nth <= static_cast<int>(Log.size()) ? Log[static_cast<std::size_t>(Nth - 1)] : "-";
  std::replace(Call.begin(), Call.end(), '\x01', '^');
  return Format("call %d of %d (%s) %s", Nth, static_cast<int>(Log.size()), Call.c_str(),
                Kills ? "where the process dies" : "failing once");
}

class RegistryStoreFaults : public ::testing::Test {
 protected:
  void TearDown() override {
    RegistrySys::Disarm();
    Store::SetLockWaiter(nullptr);
    test_system::SetWritesDenied(WideGameKey, false);
  }
  void Reset(const TEntries& Entries) {
    Settings.Clear();
    StoreEntries(Entries);
    PutForeignValues();
  }
  test_system::TFreshSettingsStore Settings;
};

struct TSaveCase {
  const char* Label;
  TEntries Old;
  TEntry Added;
};

// Ten entries, names and scores counting down: a new best shifts every one of them.
TEntries FullTable() {
  TEntries Entries;
  for (int I = 0; I < 10; ++I) Entries.push_back({100 - 10 * I, std::string(1, static_cast<char>('A' + I))});
  return Entries;
}

TEntries WithAdded(TEntries Entries, const TEntry& Added) {
  const auto At = std::find_if(Entries.begin(), Entries.end(), [&](const TEntry& E) { return E.Score < Added.Score; });
  Entries.insert(At, Added);
  if (Entries.size() > 10) Entries.pop_back();
  return Entries;
}

const TSaveCase SaveCases[] = {
    {"a new best score shifts a full table down and drops its last", FullTable(), {105, "Zed"}},
    // Names the journal must carry whole: its own marks, line breaks, bytes that are not UTF-8.
    {"a new entry in the middle of a short table",
     {{90, "3:W.\n"}, {40, "Bob\r\nLee"}, {20, std::string("\xFF\x01", 2)}},
     {65, "Zed 12:D"}},
};

TEST_F(RegistryStoreFaults, ASaveStoppedAtAnyRegistryCallLeavesTheOldTableOrTheNew) {
  constexpr LONG Code = ERROR_NO_SYSTEM_RESOURCES;
  for (const TSaveCase& Case : SaveCases) {
    SCOPED_TRACE(Case.Label);
    const TEntries New = WithAdded(Case.Old, Case.Added);

    // The faultless save: how many calls it makes, and that its values go in under a journal.
    Reset(Case.Old);
    int Calls = 0;
    {
      TBrikkonHighScore Table;
      ASSERT_EQ(EntriesOf(Table), Case.Old);
      RegistrySys::ArmFault(0, 0);
      Table.Add(Case.Added.Score, Case.Added.Name);
      const std::vector<std::string> Log = RegistrySys::CallLog();
      Calls = static_cast<int>(Log.size());
      RegistrySys::Disarm();
      const auto Journal = std::find(Log.begin(), Log.end(), "set " + RegistryStore::JournalName);
      const auto FirstEntry = std::find(Log.begin(), Log.end(), "set Name1");
      ASSERT_NE(Journal, Log.end()) << ::testing::PrintToString(Log);
      EXPECT_LT(Journal, FirstEntry) << "the journal goes in before the first entry is written";
      EXPECT_EQ(Log.back(), "delete " + RegistryStore::JournalName) << "and is deleted last";
    }
    ASSERT_EQ(StoredEntries(), New);
    ExpectForeignValuesKept("faultless");

    for (const bool Kills : {true, false}) {
      for (int Nth = 1; Nth <= Calls; ++Nth) {
        Reset(Case.Old);
        bool Raised = false;
        std::string Why;
        {
          TBrikkonHighScore Table;
          RegistrySys::ArmFault(Nth, Code, Kills);
          try {
            Table.Add(Case.Added.Score, Case.Added.Name);
          } catch (const EStoreError& E) {
            Raised = true;
            EXPECT_EQ(E.Path, GamePath);
            EXPECT_EQ(E.Errno, Code);
            EXPECT_TRUE(std::string(E.what()).starts_with("Cannot ")) << E.what();
          }
          Why = Trace(Nth, Kills);
          ASSERT_TRUE(RegistrySys::FaultFired()) << Why;
          EXPECT_EQ(EntriesOf(Table), New) << Why;
          EXPECT_EQ(Table.Modified, Raised) << Why;
          if (!Kills) {
            // The error as before: the entry stays in the table, and the next save that works stores it.
            RegistrySys::Disarm();
            Table.Save();
            EXPECT_FALSE(Table.Modified) << Why;
            EXPECT_EQ(StoredEntries(), New) << Why;
          }
          // A dead process saves nothing more: the table's last save on its way out fails too.
        }
        RegistrySys::Disarm();
        const TEntries After = StoredEntries();  // a fresh open, as the next start of the game
        EXPECT_TRUE(After == Case.Old || After == New) << Why << "\n" << ::testing::PrintToString(After);
        if (!Raised) {
          EXPECT_EQ(After, New) << Why << ": a save reported as done is stored";
        }
        ExpectForeignValuesKept(Why);
      }
    }
  }
}

// Once the journal is in, the save is made: a process that dies while finishing another's
// stopped save leaves it for the next one, and the table read is the new one every time.
TEST_F(RegistryStoreFaults, AStoppedSaveIsFinishedByTheNextOpenEvenIfThatOneStopsToo) {
  const TSaveCase& Case = SaveCases[0];
  const TEntries New = WithAdded(Case.Old, Case.Added);
  // Dies right after the third entry of the new table is written.
  const auto StopMidway = [&] {
    Reset(Case.Old);
    TBrikkonHighScore Table;
    RegistrySys::ArmFault(0, 0);
    Table.Add(Case.Added.Score, Case.Added.Name);
    const std::vector<std::string> Log = RegistrySys::CallLog();
    const int Third = static_cast<int>(std::find(Log.begin(), Log.end(), "set Score3") - Log.begin()) + 1;
    Reset(Case.Old);
    TBrikkonHighScore Again;
    RegistrySys::ArmFault(Third + 1, ERROR_NO_SYSTEM_RESOURCES, true);
    EXPECT_THROW(Again.Add(Case.Added.Score, Case.Added.Name), EStoreError);
  };
  StopMidway();
  RegistrySys::Disarm();
  // What the registry holds is neither table: the journal alone tells the new one.
  const auto Half = RawValues(L"HighScore");
  ASSERT_EQ(Half.at("Name3"), "SZ B");
  ASSERT_EQ(Half.at("Name4"), "SZ D");  // C is nowhere
  ASSERT_EQ(RawValues(L"").count(RegistryStore::JournalName), 1u);

  // How many calls the open that finishes it makes.
  RegistrySys::ArmFault(0, 0);
  { TRegIniFile Reg(HighScoreStoreKey); }
  const int Calls = static_cast<int>(RegistrySys::CallLog().size());
  RegistrySys::Disarm();
  EXPECT_EQ(StoredEntries(), New);

  for (int Nth = 1; Nth <= Calls; ++Nth) {
    StopMidway();
    RegistrySys::ArmFault(Nth, ERROR_NO_SYSTEM_RESOURCES, true);
    try {
      TBrikkonHighScore Table;
      EXPECT_EQ(EntriesOf(Table), New) << Trace(Nth, true);
    } catch (const EStoreError&) {
      // The process died while reading: nothing was shown.
    }
    const std::string Why = Trace(Nth, true);
    RegistrySys::Disarm();
    EXPECT_EQ(StoredEntries(), New) << Why;
    ExpectForeignValuesKept(Why);
  }
}

// A stopped save in a key the player may no longer write: the new table is read all the same
// (the journal's changes are the session's), and stored once the key may be written again.
TEST_F(RegistryStoreFaults, AStoppedSaveInAKeyThatMayNotBeWrittenReadsAsTheNewTable) {
  const TSaveCase& Case = SaveCases[0];
  const TEntries New = WithAdded(Case.Old, Case.Added);
  Reset(Case.Old);
  {
    TBrikkonHighScore Table;
    RegistrySys::ArmFault(0, 0);
    Table.Add(Case.Added.Score, Case.Added.Name);
    const std::vector<std::string> Log = RegistrySys::CallLog();
    const int Second = static_cast<int>(std::find(Log.begin(), Log.end(), "set Score2") - Log.begin()) + 1;
    Reset(Case.Old);
    TBrikkonHighScore Again;
    RegistrySys::ArmFault(Second + 1, ERROR_NO_SYSTEM_RESOURCES, true);
    EXPECT_THROW(Again.Add(Case.Added.Score, Case.Added.Name), EStoreError);
  }
  RegistrySys::Disarm();
  ASSERT_EQ(test_system::SetWritesDenied(WideGameKey, true), ERROR_SUCCESS);
  EXPECT_EQ(StoredEntries(), New);
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(EntriesOf(Table), New);
  }
  EXPECT_EQ(RawValues(L"").count(RegistryStore::JournalName), 1u) << "kept until it can be applied";
  ASSERT_EQ(test_system::SetWritesDenied(WideGameKey, false), ERROR_SUCCESS);
  EXPECT_EQ(StoredEntries(), New);
  ExpectForeignValuesKept("written again");
}

// Only a whole journal is applied: anything else under its name (which no save of the game writes)
// changes nothing; either is gone after the next open.
TEST_F(RegistryStoreFaults, OnlyAWholeJournalIsAppliedAndWhateverIsUnderItsNameGoes) {
  const TEntries Old = {{90, "Ann"}, {40, "Bob"}};
  const TEntries Applied = {{90, "Zed"}, {40, "Bob"}};
  struct TCase {
    const char* Label;
    DWORD Type;
    std::wstring Text;
    TEntries Expected;
  };
  const TCase Cases[] = {
      {"a whole journal, applied", REG_SZ, L"Brikkon pending save 1\nW9:HighScore5:Name13:Zed.", Applied},
      {"text of its own", REG_SZ, L"pending", Old},
      {"a journal cut short", REG_SZ, L"Brikkon pending save 1\nW9:HighScore5:Name13:Ze", Old},
      {"a journal without its end mark", REG_SZ, L"Brikkon pending save 1\nW9:HighScore5:Name13:Zed", Old},
      {"a journal with more after its end", REG_SZ, L"Brikkon pending save 1\nW9:HighScore5:Name13:Zed.x", Old},
      {"a number", REG_DWORD, L"", Old},
  };
  const std::wstring Journal(RegistryStore::JournalName.begin(), RegistryStore::JournalName.end());
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    Reset(Old);
    if (Case.Type == REG_DWORD) {
      const DWORD Number = 1;
      RawSet(L"", Journal, REG_DWORD, &Number, sizeof Number);
    } else {
      RawSet(L"", Journal, REG_SZ, Case.Text.c_str(), static_cast<DWORD>((Case.Text.size() + 1) * sizeof(wchar_t)));
    }
    EXPECT_EQ(StoredEntries(), Case.Expected);
    ExpectForeignValuesKept(Case.Label);
  }
}

// Counts the time of a wait without spending it, and lets the other writer go after a number of pauses.
class TCountingWaiter final : public Store::TLockWaiter {
 public:
  std::uint64_t NowMs() override { return Now; }
  void Pause(unsigned Ms) override {
    Now += Ms;
    Longest = std::max(Longest, Ms);
    if (++Pauses != ReleaseAfter) return;
    SetEvent(Release);
    WaitForSingleObject(Released, INFINITE);
  }
  std::uint64_t Now = 5000;
  unsigned Longest = 0;
  int Pauses = 0;
  int ReleaseAfter = -1;
  HANDLE Release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE Released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

// Another copy of the game in the middle of its save: this one's waits for it, a few seconds at
// most, in steps short enough to keep the game's loop going.
TEST_F(RegistryStoreFaults, AnotherWriterIsWaitedForAFewSecondsAtMostInShortSteps) {
  struct TCase {
    const char* Label;
    int ReleaseAfter;  // pauses; -1: never
    bool Saved;
  };
  const TCase Cases[] = {{"lets go after 10 pauses", 10, true}, {"holds on", -1, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    Reset({{50, "Ann"}});
    TCountingWaiter Waiter;
    Waiter.ReleaseAfter = Case.ReleaseAfter;
    HANDLE Held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The other writer: a thread of its own, as a mutex belongs to the thread that holds it.
    std::thread Other([&] {
      HANDLE Mutex = CreateMutexW(nullptr, FALSE, RegistryStore::WriterMutexName(HighScoreStoreKey).c_str());
      WaitForSingleObject(Mutex, INFINITE);
      SetEvent(Held);
      WaitForSingleObject(Waiter.Release, INFINITE);
      ReleaseMutex(Mutex);
      CloseHandle(Mutex);
      SetEvent(Waiter.Released);
    });
    WaitForSingleObject(Held, INFINITE);
    Store::SetLockWaiter(&Waiter);
    TBrikkonHighScore Table;
    bool Saved = true;
    try {
      Table.Add(60, "Zed");
    } catch (const EStoreError& E) {
      Saved = false;
      EXPECT_EQ(E.Path, GamePath);
      EXPECT_NE(std::string(E.what()).find("another program"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Saved, Case.Saved);
    EXPECT_EQ(Table.Modified, !Saved);
    EXPECT_LE(Waiter.Longest, 20u) << "a pass of the game's loop is never held up longer";
    if (Case.Saved) {
      EXPECT_EQ(Waiter.Pauses, 10);
      EXPECT_EQ(StoredEntries(), (TEntries{{60, "Zed"}, {50, "Ann"}}));
    } else {
      EXPECT_GE(Waiter.Now - 5000, 2000u);
      EXPECT_LE(Waiter.Now - 5000, 2100u);
      EXPECT_EQ(StoredEntries(), (TEntries{{50, "Ann"}}));
    }
    Store::SetLockWaiter(nullptr);
    SetEvent(Waiter.Release);
    Other.join();
    CloseHandle(Held);
    CloseHandle(Waiter.Release);
    CloseHandle(Waiter.Released);
  }
}

}  // namespace
