// The end of a game with a settings file that cannot be written or is locked by another
// program: the game goes on, the player is told once, and what was not saved waits.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrikkonFrm.h"
#include "Classes.h"
#include "ExtCtrls.h"
#include "store/backends/linux/RegFileSys.h"
#include "RegIniFile.h"
#include "../GameEndFixture.h"

namespace {

// ---- A store that cannot be written ---------------------------------------------------------

class GameEndStoreFailure : public GameEnd {
 protected:
  void TearDown() override {
    RegFileSys::Disarm();
    GameEnd::TearDown();
  }
  std::string StoreDir() const { return ConfigDir + "/Velmoc"; }
  std::string StorePath() const { return StoreDir() + "/Brikkon.reg"; }
  // The block of the game in progress falls by itself on the next tick.
  void ExpectTheBlockFallsByItself() {
    ASSERT_FALSE(Game->GameOver);
    const int Row = Game->Current[0].Y;
    Tick();
    EXPECT_EQ(Game->Current[0].Y, Row + 1) << "the clock is running";
  }
  // The program's way out: the window goes, and what it could not save shows in the exit code.
  int Exit(std::string& Stderr) {
    testing::internal::CaptureStderr();
    delete Form;
    Form = nullptr;
    Stderr = testing::internal::GetCapturedStderr();
    return App->ExitCode;
  }
};

TEST_F(GameEndStoreFailure, TheGameGoesOnThePlayerIsToldOnceAndTheEntriesWaitForASaveThatWorks) {
  struct TCase {
    const char* Label;
    std::function<void()> Break;
    std::function<void()> Repair;  // nullptr: still broken at exit
    int Errno;
  };
  const TCase Cases[] = {
      {"the settings folder is a plain file", [this] { std::ofstream(StoreDir()) << "not a folder"; },
       [this] { std::filesystem::remove(StoreDir()); }, ENOTDIR},
      {"the settings file is a directory", [this] { std::filesystem::create_directories(StorePath()); },
       [this] { std::filesystem::remove(StorePath()); }, EISDIR},
      {"the disk is full", [] { RegFileSys::FailEvery("write", ENOSPC); }, nullptr, ENOSPC},
      {"the file system is read-only", [] { RegFileSys::FailEvery("open Brikkon.reg.lock", EROFS); }, nullptr, EROFS},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    std::filesystem::remove_all(StoreDir());
    Errors.clear();
    Prompts.clear();
    Case.Break();
    Start();

    Game->SetScore(5);
    EndOnTick();
    ASSERT_EQ(Prompts.size(), 1u);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(StoreDir()), std::string::npos) << Errors[0];
    EXPECT_NE(Errors[0].find(std::strerror(Case.Errno)), std::string::npos) << Errors[0];
    EXPECT_EQ(Form->CurtainRow, 1) << "the end-of-game tick ran";
    EXPECT_TRUE(Form->DXTimer->Enabled());
    ASSERT_EQ(Form->HighScoreTable->Count, 1);
    EXPECT_EQ(Form->HighScoreTable->GetName(1), "Tester");
    EXPECT_TRUE(Form->HighScoreTable->Modified);

    Key(SDLK_n, KMOD_LCTRL);
    ExpectTheBlockFallsByItself();

    // A second game in the same run fails to save for the same reason: no second box.
    Key(SDLK_n, KMOD_LCTRL);
    PromptAnswer = std::string("Second");
    Game->SetScore(7);
    EndOnTick();
    PromptAnswer = std::string("Tester");
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Form->HighScoreTable->Count, 2);
    Key(SDLK_n, KMOD_LCTRL);
    ExpectTheBlockFallsByItself();

    std::string Stderr;
    if (Case.Repair) {
      Case.Repair();
      EXPECT_EQ(Exit(Stderr), 0) << Stderr;
      const std::string Section = HighScoreSection();
      EXPECT_NE(Section.find("\"Count\"=\"2\""), std::string::npos) << ReadStore();
      EXPECT_NE(Section.find("\"Name1\"=\"Second\""), std::string::npos) << ReadStore();
      EXPECT_NE(Section.find("\"Name2\"=\"Tester\""), std::string::npos) << ReadStore();
    } else {
      EXPECT_EQ(Exit(Stderr), 1);
      EXPECT_NE(Stderr.find("the options could not be saved"), std::string::npos) << Stderr;
      EXPECT_NE(Stderr.find("the high scores could not be saved"), std::string::npos) << Stderr;
      EXPECT_NE(Stderr.find(std::strerror(Case.Errno)), std::string::npos) << Stderr;
      RegFileSys::Disarm();
    }
    App->ExitCode = 0;
  }
}

// An entry of the older layout, in a file that can be read but not written: the game starts
// with the entry, the file keeps the old values, and the first save that works migrates them.
TEST_F(GameEndStoreFailure, TheOlderLayoutIsTakenOverInMemoryUntilItCanBeWritten) {
  const std::string Old =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n\"Name\"=\"Ann\"\n"
      "\"Score\"=\"120\"\n\n";
  WriteStore(Old);
  RegFileSys::FailEvery("rename", EROFS);
  Start();
  ASSERT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_EQ(Form->HighScoreTable->GetName(1), "Ann");
  EXPECT_EQ(Form->HighScoreTable->GetScore(1), 120);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(ReadStore(), Old);
  ExpectTheBlockFallsByItself();

  RegFileSys::Disarm();
  std::string Stderr;
  EXPECT_EQ(Exit(Stderr), 0) << Stderr;
  const std::string Section = HighScoreSection();
  EXPECT_NE(Section.find("\"Name1\"=\"Ann\""), std::string::npos) << ReadStore();
  EXPECT_NE(Section.find("\"Score1\"=\"120\""), std::string::npos) << ReadStore();
  EXPECT_EQ(Section.find("\"Name\"="), std::string::npos) << ReadStore();
  EXPECT_EQ(Section.find("\"Score\"="), std::string::npos) << ReadStore();
}

// A store that fails only on the way out: while the window is still up the player is told in
// the box, once, though the table of an older layout waiting to be migrated fails too; and the
// exit code says it. A failure told during the run is not told again.
TEST_F(GameEndStoreFailure, OptionsThatCannotBeSavedAtExitAreToldInTheBox) {
  for (const bool ToldDuringTheRun : {false, true}) {
    SCOPED_TRACE(ToldDuringTheRun ? "told during the run" : "first failure at exit");
    std::filesystem::remove_all(StoreDir());
    WriteStore(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n\"Name\"=\"Ann\"\n\"Score\"=\"120\"\n\n");
    Errors.clear();
    RegFileSys::FailEvery("rename", EROFS);
    Start();
    ASSERT_TRUE(Form->HighScoreTable->Unsaved());
    if (ToldDuringTheRun) {
      Game->SetScore(5);
      EndOnTick();
      ASSERT_EQ(Errors.size(), 1u);
      Errors.clear();
    }
    ASSERT_TRUE(Errors.empty());
    bool WindowUp = false;
    bool GameStill = false;
    App->OnShowException = [&](const std::string& Message) {
      Errors.push_back(Message);
      WindowUp = Form->DXDraw != nullptr && Form->Showing();
      const TBlockCells Before = Game->Current;
      Advance(2000);
      GameStill = Game->Current == Before;
    };

    std::string Stderr;
    EXPECT_EQ(Exit(Stderr), 1);
    EXPECT_NE(Stderr.find("the options could not be saved"), std::string::npos) << Stderr;
    EXPECT_NE(Stderr.find("the high scores could not be saved"), std::string::npos) << Stderr;
    if (ToldDuringTheRun) {
      EXPECT_EQ(Errors, std::vector<std::string>{});
    } else {
      ASSERT_EQ(Errors.size(), 1u);
      EXPECT_NE(Errors[0].find(StoreDir()), std::string::npos) << Errors[0];
      EXPECT_NE(Errors[0].find(std::strerror(EROFS)), std::string::npos) << Errors[0];
      EXPECT_TRUE(WindowUp) << "told after the window had gone";
      EXPECT_TRUE(GameStill) << "the game the player left went on behind the box";
    }
    RegFileSys::Disarm();
    App->OnShowException = [this](const std::string& Message) { Errors.push_back(Message); };
    App->ExitCode = 0;
  }
}

// The table is saved once on the way out and the exit code tells how that went: a failed save
// is not tried again behind the report, which a retry that works would make false.
TEST_F(GameEndStoreFailure, TheTableIsSavedOnceAtExitWithOneVerdict) {
  Start();
  RegFileSys::FailEvery("rename", EROFS);
  Game->SetScore(5);
  EndOnTick();
  ASSERT_TRUE(Form->HighScoreTable->Modified);
  RegFileSys::Disarm();
  // The calls of the options' write at exit, counted on a write of the same values to the file
  // as it will be then.
  auto WriteOptions = [] {
    TRegIniFile Reg(StoreKey);
    Reg.WriteBool("Options", "FullScreen", false);
    Reg.WriteBool("Options", "Sound", true);
    Reg.Close();
  };
  WriteOptions();
  RegFileSys::ArmFault(0, 0);
  WriteOptions();
  const int OptionsCalls = static_cast<int>(RegFileSys::CallLog().size());
  // The table's save fails at its first call, once; the store works again after it.
  RegFileSys::ArmFault(OptionsCalls + 1, EIO);

  std::string Stderr;
  EXPECT_EQ(Exit(Stderr), 1);
  EXPECT_TRUE(RegFileSys::FaultFired());
  EXPECT_EQ(static_cast<int>(RegFileSys::CallLog().size()), OptionsCalls + 1) << "the table was saved again";
  EXPECT_NE(Stderr.find("the high scores could not be saved"), std::string::npos) << Stderr;
  EXPECT_EQ(HighScoreSection().find("\"Name1\""), std::string::npos) << "reported unsaved, yet stored\n" << ReadStore();
}

// Another copy of the game holds the lock: the save waits about two seconds, with ticks and
// frames going on, then fails like any other.
TEST_F(GameEndStoreFailure, ALockedStoreIsWaitedForWithoutFreezingTheWindow) {
  Start();
  std::filesystem::create_directories(StoreDir());
  const int Holder = ::open((StorePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(Holder, 0);
  ASSERT_EQ(::flock(Holder, LOCK_EX), 0);
  // Time moves with the ticks of this timer, 10 ms each, as long as the loop runs, until the
  // save has given up: the game's clock ends the game, then goes on during the wait.
  TTimer Steps;
  Steps.SetInterval(10);
  std::uint64_t Waited = 0;
  int Frames = 0;
  Steps.OnTimer = [&](TObject*) {
    if (!Errors.empty()) return;
    if (Game->GameOver) {
      if (Form->RedrawSet.Empty()) ++Frames;
      Waited += 10;
    }
    Clock.Advance(10);
  };
  Game->SetScore(5);
  LandHere();
  Advance(10);
  Steps.SetEnabled(false);
  ::close(Holder);

  ASSERT_TRUE(Game->GameOver);
  EXPECT_GE(Waited, 2000u);
  EXPECT_LE(Waited, 2200u);
  EXPECT_GT(Frames, 0) << "frames were drawn during the wait";
  EXPECT_GE(Form->CurtainRow, 5) << "the banner slid during the wait";
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("another program"), std::string::npos) << Errors[0];
  EXPECT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_TRUE(Form->HighScoreTable->Modified);
}

}  // namespace
