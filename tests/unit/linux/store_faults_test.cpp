// The settings store and the high-score table when the system fails them: every file operation
// of a save and of a load made to fail in turn with each of the errors a player's disk can give,
// the settings folder or file unusable, and the writers' lock held by another program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BrikkonHighScore.h"
#include "StoreLockWaiter.h"
#include "store/backends/linux/RegFileSys.h"
#include "RegIniFile.h"
#include "RegStoreError.h"
#include "SysUtils.h"
#include "../../support/StoreText.h"
#include "../highscore_entries.h"
#include "../store_test_dir.h"

namespace {

const std::string OtherKey = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n\n";

const int Errnos[] = {EIO, ENOSPC, EACCES, EROFS, ENOTDIR};

class StoreFaults : public TStoreDirTest {
 protected:
  void TearDown() override {
    RegFileSys::Disarm();
    Store::SetLockWaiter(nullptr);
    TStoreDirTest::TearDown();
  }

  // The store's folder holds the settings file with exactly these bytes, its lock file, and
  // nothing else.
  void ResetStore(const std::string& Bytes) {
    std::filesystem::remove_all(StoreDir());
    WriteStoreFile(Bytes);
  }
  std::vector<std::string> LeftOvers() const {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(StoreDir())) {
      const std::string Name = Entry.path().filename().string();
      if (Name != "Brikkon.reg" && Name != "Brikkon.reg.lock") Names.push_back(Name);
    }
    return Names;
  }
  std::string Trace(int Nth, int Errno) const {
    const auto& Log = RegFileSys::CallLog();
    return Format("call %d of %d (%s) failing with %s", Nth, static_cast<int>(Log.size()),
                  Nth <= static_cast<int>(Log.size()) ? Log[static_cast<std::size_t>(Nth - 1)].c_str() : "-",
                  std::strerror(Errno));
  }
};

// A failure names the file (or its folder or lock) and gives the system's reason.
void ExpectTells(const EStoreError& E, const std::string& StoreDir, int Errno) {
  const std::string Message = E.what();
  EXPECT_NE(Message.find(StoreDir), std::string::npos) << Message;
  if (Errno != 0) {
    EXPECT_NE(Message.find(std::strerror(Errno)), std::string::npos) << Message;
  }
}

TEST_F(StoreFaults, ASaveFailingAtAnyCallLeavesTheOldOrTheNewFileAndTheEntryInTheTable) {
  const std::string Old = StoreText::FileHeader + OtherKey + StoreText::HighScoreSection +
                          "\"Count\"=\"2\"\n\"Name1\"=\"Ann\"\n\"Score1\"=\"90\"\n\"Name2\"=\"Bob\"\n" +
                          "\"Score2\"=\"40\"\n\n";
  const TEntries Expected = {{90, "Ann"}, {65, "Zed"}, {40, "Bob"}};

  // The faultless save: what it writes, and how many calls it makes.
  ResetStore(Old);
  std::string New;
  int Calls = 0;
  {
    TBrikkonHighScore Table;
    RegFileSys::ArmFault(0, 0);
    Table.Add(65, "Zed");
    Calls = static_cast<int>(RegFileSys::CallLog().size());
    RegFileSys::Disarm();
    New = ReadStoreFile();
  }
  ASSERT_GE(Calls, 8) << "lock, read, write, flush, rename and the folder's flush";
  ASSERT_NE(New, Old);

  for (const int Errno : Errnos) {
    for (int Nth = 1; Nth <= Calls; ++Nth) {
      ResetStore(Old);
      TBrikkonHighScore Table;
      RegFileSys::ArmFault(Nth, Errno);
      bool Raised = false;
      try {
        Table.Add(65, "Zed");
      } catch (const EStoreError& E) {
        Raised = true;
        ExpectTells(E, StoreDir(), Errno);
      }
      const std::string Why = Trace(Nth, Errno);
      ASSERT_TRUE(RegFileSys::FaultFired()) << Why;
      RegFileSys::Disarm();

      const std::string After = ReadStoreFile();
      EXPECT_TRUE(After == Old || After == New) << Why << "\n" << After;
      if (!Raised) {
        EXPECT_EQ(After, New) << Why << ": a save reported as done is on disk";
      }
      EXPECT_EQ(LeftOvers(), std::vector<std::string>{}) << Why;
      EXPECT_EQ(EntriesOf(Table), Expected) << Why;
      EXPECT_EQ(Table.Modified, Raised) << Why;

      // The next save that works stores every entry.
      Table.Save();
      EXPECT_FALSE(Table.Modified) << Why;
      EXPECT_EQ(ReadStoreFile(), New) << Why;
    }
  }
}

// A power cut right after a save must find the new file whole: its bytes are flushed before
// the rename makes them the settings file, and the folder is flushed after, or the rename
// itself may be lost.
TEST_F(StoreFaults, ASaveFlushesTheNewFileBeforeItsRenameAndTheFolderAfter) {
  struct TCase {
    const char* Label;
    bool FileThere;
  };
  const TCase Cases[] = {{"over an existing file", true}, {"the first save, its folder made", false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    std::filesystem::remove_all(StoreDir());
    if (Case.FileThere) WriteStoreFile(StoreText::FileHeader + OtherKey);
    RegFileSys::ArmFault(0, 0);
    {
      TRegIniFile Reg(StoreText::GameKey);
      Reg.WriteBool("Options", "Sound", false);
      Reg.Close();
    }
    const std::vector<std::string> Log = RegFileSys::CallLog();
    RegFileSys::Disarm();
    ASSERT_NE(ReadStoreFile().find("\"Sound\"=\"0\""), std::string::npos);

    // The calls that put bytes on the disk, in order; a run of writes counts once.
    std::vector<std::string> Durability;
    for (const std::string& Call : Log) {
      const bool Counts = Call.starts_with("write ") || Call.starts_with("fsync ") || Call.starts_with("rename ");
      if (Counts && (Durability.empty() || Durability.back() != Call)) Durability.push_back(Call);
    }
    EXPECT_EQ(Durability, (std::vector<std::string>{"write Brikkon.reg.tmp", "fsync Brikkon.reg.tmp",
                                                    "rename Brikkon.reg.tmp", "fsync Velmoc"}))
        << ::testing::PrintToString(Log);
  }
}

TEST_F(StoreFaults, ALoadFailingAtAnyCallNeitherLosesTheOlderEntryNorHalfMigratesIt) {
  const std::string Old =
      StoreText::FileHeader + OtherKey + StoreText::HighScoreSection + "\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n\n";
  const std::string New = StoreText::FileHeader + OtherKey + StoreText::HighScoreSection +
                          "\"Count\"=\"1\"\n\"Name1\"=\"Ann\"\n\"Score1\"=\"120\"\n\n";

  ResetStore(Old);
  RegFileSys::ArmFault(0, 0);
  { TBrikkonHighScore Table; }
  const int Calls = static_cast<int>(RegFileSys::CallLog().size());
  RegFileSys::Disarm();
  ASSERT_EQ(ReadStoreFile(), New);

  for (const int Errno : Errnos) {
    for (int Nth = 1; Nth <= Calls; ++Nth) {
      ResetStore(Old);
      RegFileSys::ArmFault(Nth, Errno);
      std::unique_ptr<TBrikkonHighScore> Table;
      try {
        Table = std::make_unique<TBrikkonHighScore>();
      } catch (const EStoreError& E) {
        ExpectTells(E, StoreDir(), Errno);  // the file could not be read: nothing is made up
      }
      const std::string Why = Trace(Nth, Errno);
      RegFileSys::Disarm();
      const std::string After = ReadStoreFile();
      EXPECT_TRUE(After == Old || After == New) << Why << "\n" << After;
      EXPECT_EQ(LeftOvers(), std::vector<std::string>{}) << Why;
      if (!Table) {
        EXPECT_EQ(After, Old) << Why;
        continue;
      }
      if (Table->Count == 0) {
        // Only a failure to find the file at all (ENOTDIR from its open) reads as no file.
        EXPECT_EQ(Errno, ENOTDIR) << Why;
        EXPECT_EQ(After, Old) << Why;
        continue;
      }
      EXPECT_EQ(EntriesOf(*Table), (TEntries{{120, "Ann"}})) << Why;
      // Still to do when the file is the old one; when only the folder's flush failed the new
      // file is in place but not taken as stored.
      if (After == Old) {
        EXPECT_TRUE(Table->Unsaved()) << Why;
      }
      Table->Save();
      EXPECT_EQ(ReadStoreFile(), New) << Why;
    }
  }
}

// The places a new user finds broken: the settings folder is a plain file, or a directory
// stands where the file belongs. Reading gives the defaults; writing says why it cannot.
TEST_F(StoreFaults, AnUnusableFolderOrFileReadsAsEmptyAndFailsToWriteWithItsReason) {
  struct TCase {
    const char* Label;
    void (*Make)(const std::string& Dir, const std::string& File);
    int Errno;
  };
  const TCase Cases[] = {
      {"the folder is a file", [](const std::string& Folder, const std::string&) { std::ofstream(Folder) << "x"; },
       ENOTDIR},
      {"the file is a directory",
       [](const std::string&, const std::string& File) { std::filesystem::create_directories(File); }, EISDIR},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    std::filesystem::remove_all(StoreDir());
    Case.Make(StoreDir(), StorePath());
    {
      TBrikkonHighScore Table;
      EXPECT_EQ(Table.Count, 0);
      try {
        Table.Add(30, "Ann");
        ADD_FAILURE() << "the save did not fail";
      } catch (const EStoreError& E) {
        ExpectTells(E, StoreDir(), Case.Errno);
        EXPECT_EQ(E.Errno, Case.Errno);
      }
      EXPECT_EQ(EntriesOf(Table), (TEntries{{30, "Ann"}}));
      EXPECT_TRUE(Table.Modified);
      TRegIniFile Reg(StoreText::GameKey);
      EXPECT_TRUE(Reg.ReadBool("Options", "Sound", true));
      Reg.WriteBool("Options", "Sound", false);
      EXPECT_THROW(Reg.Close(), EStoreError);
    }
    // Nothing was put in the way's place.
    EXPECT_EQ(std::filesystem::is_directory(StoreDir()), Case.Errno == EISDIR);
    if (Case.Errno == EISDIR) {
      EXPECT_TRUE(std::filesystem::is_empty(StorePath()));
    }
  }
}

// Counts the time of a lock wait without spending it, and can let the holder go mid-way.
class TCountingWaiter final : public Store::TLockWaiter {
 public:
  std::uint64_t NowMs() override { return Now; }
  void Pause(unsigned Ms) override {
    Now += Ms;
    Longest = std::max(Longest, Ms);
    if (++Pauses == ReleaseAfter && Holder >= 0) {
      ::close(Holder);
      Holder = -1;
    }
  }
  std::uint64_t Now = 5000;
  unsigned Longest = 0;
  int Pauses = 0;
  int ReleaseAfter = -1;
  int Holder = -1;
};

TEST_F(StoreFaults, ALockHeldByAnotherWriterIsWaitedForAFewSecondsAtMostInShortSteps) {
  struct TCase {
    const char* Label;
    int ReleaseAfter;  // pauses; -1: never
    bool Saved;
  };
  const TCase Cases[] = {{"let go after 10 pauses", 10, true}, {"held for good", -1, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    const std::string Old = StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"0\"\n\n";
    ResetStore(Old);
    TCountingWaiter Waiter;
    Waiter.ReleaseAfter = Case.ReleaseAfter;
    // Another open of the lock file stands for another process: flock locks belong to opens.
    Waiter.Holder = ::open((StorePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(Waiter.Holder, 0);
    ASSERT_EQ(::flock(Waiter.Holder, LOCK_EX), 0);
    Store::SetLockWaiter(&Waiter);

    TBrikkonHighScore Table;
    bool Saved = true;
    try {
      Table.Add(10, "Ann");
    } catch (const EStoreError& E) {
      Saved = false;
      ExpectTells(E, StoreDir(), 0);
      EXPECT_NE(std::string(E.what()).find("another program"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Saved, Case.Saved);
    EXPECT_LE(Waiter.Longest, 20u) << "a pass of the game's loop is never held up longer";
    if (Case.Saved) {
      EXPECT_EQ(Waiter.Pauses, 10);
      EXPECT_FALSE(Table.Modified);
    } else {
      EXPECT_GE(Waiter.Now - 5000, 2000u);
      EXPECT_LE(Waiter.Now - 5000, 2100u);
      EXPECT_EQ(ReadStoreFile(), Old);
      EXPECT_TRUE(Table.Modified);
      ::close(Waiter.Holder);
    }
    Store::SetLockWaiter(nullptr);
  }
}

// The system drops the lock of a process that dies: a copy of the game killed while writing
// holds up no later save.
TEST_F(StoreFaults, ALockLeftByAKilledProcessDoesNotHoldUpTheNextSave) {
  WriteStoreFile(StoreText::FileHeader);
  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    const int Fd = ::open((StorePath() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (Fd < 0 || ::flock(Fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(Ready[1], "+", 1);
    while (true) ::pause();
  }
  char Byte = 0;
  ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
  ::kill(Child, SIGKILL);
  ASSERT_EQ(::waitpid(Child, nullptr, 0), Child);
  ::close(Ready[0]);
  ::close(Ready[1]);

  TCountingWaiter Waiter;
  Store::SetLockWaiter(&Waiter);
  TBrikkonHighScore Table;
  Table.Add(10, "Ann");
  EXPECT_EQ(Waiter.Pauses, 0);
  EXPECT_FALSE(Table.Modified);
}

}  // namespace
