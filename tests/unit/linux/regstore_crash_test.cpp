// The settings store under hostile timing: a writer killed at any instant leaves the old or
// the new file, never a mix, and two processes writing at once lose none of each other's values.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "store/detail/RegFileFormat.h"
#include "RegIniFile.h"
#include "SysUtils.h"
#include "../../support/StoreText.h"
#include "../store_test_dir.h"

namespace {

const std::string CrashKey = "HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Crash";

using TRegStoreCrashTest = TStoreDirTest;

// A name over several hex lines that tells its generation.
std::string LongName(int Generation) { return Format("gen %d\n", Generation) + std::string(150, '#'); }

// One session: three values of one generation, written together.
void WriteGeneration(int Generation) {
  TRegIniFile Reg(StoreText::GameKey);
  Reg.WriteInteger("Crash", "A", Generation);
  Reg.WriteString("Crash", "Long", LongName(Generation));
  Reg.WriteInteger("Crash", "B", Generation);
  Reg.Close();
}

std::string Lookup(const RegFormat::TRegDocument& Doc, const std::string& KeyPath, const std::string& Name) {
  std::string Text;
  return Doc.Find(KeyPath, Name, &Text) == RegFormat::TFound::String ? Text : "<missing>";
}

TEST_F(TRegStoreCrashTest, AWriterKilledAtAnyInstantLeavesTheOldOrTheNewFile) {
  const std::string Unknown = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n";
  WriteStoreFile("Windows Registry Editor Version 5.00\n\n" + Unknown + "\n");
  WriteGeneration(0);

  // The kill comes after the writer has committed 0, 1 or 2 sessions, then a random pause later,
  // so it lands anywhere in a session however fast or slow this machine is.
  std::mt19937 Random(20240501);
  std::uniform_int_distribution<int> Sessions(0, 2);
  std::uniform_int_distribution<int> Pause(0, 3000);  // microseconds
  int Last = 0;
  for (int Round = 0; Round < 200; ++Round) {
    int Progress[2];
    ASSERT_EQ(::pipe(Progress), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::close(Progress[0]);
      try {
        int Generation = TRegIniFile(StoreText::GameKey).ReadInteger("Crash", "A", 0);
        while (true) {
          WriteGeneration(++Generation);
          (void)!::write(Progress[1], "+", 1);
        }
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(Progress[1]);
    char Byte;
    for (int Done = Sessions(Random); Done > 0; --Done) ASSERT_EQ(::read(Progress[0], &Byte, 1), 1);
    ::usleep(static_cast<useconds_t>(Pause(Random)));
    ::kill(Child, SIGKILL);
    ::close(Progress[0]);
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the writer stopped by itself in round " << Round;

    const std::string Bytes = ReadStoreFile();
    const auto Doc = RegFormat::TRegDocument::Parse(Bytes);
    ASSERT_TRUE(Doc.Understood()) << "round " << Round;
    ASSERT_TRUE(Doc.UnreadableLines().empty()) << "round " << Round;
    ASSERT_NE(Bytes.find(Unknown), std::string::npos) << "round " << Round;
    const std::string A = Lookup(Doc, CrashKey, "A");
    ASSERT_EQ(Lookup(Doc, CrashKey, "B"), A) << "round " << Round;
    const int Generation = std::stoi(A);
    ASSERT_EQ(Lookup(Doc, CrashKey, "Long"), LongName(Generation)) << "round " << Round;
    ASSERT_GE(Generation, Last) << "round " << Round;
    Last = Generation;
  }
  EXPECT_GT(Last, 0);
}

TEST_F(TRegStoreCrashTest, TwoWritersAtOnceLoseNothing) {
  constexpr int Sessions = 60;
  int Gate[2];
  ASSERT_EQ(::pipe(Gate), 0);
  pid_t Children[2];
  for (int Writer = 1; Writer <= 2; ++Writer) {
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::close(Gate[1]);
      char Byte;
      (void)!::read(Gate[0], &Byte, 1);  // returns when the parent closes the gate: both start together
      try {
        for (int I = 1; I <= Sessions; ++I) {
          TRegIniFile Reg(StoreText::GameKey);
          Reg.WriteInteger(Format("Writer%d", Writer), Format("V%d", I), I * Writer);
          Reg.WriteInteger("Both", Format("Last%d", Writer), I);
          Reg.Close();
        }
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    Children[Writer - 1] = Child;
  }
  ::close(Gate[0]);
  ::close(Gate[1]);
  for (const pid_t Child : Children) {
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }

  TRegIniFile Reg(StoreText::GameKey);
  for (int Writer = 1; Writer <= 2; ++Writer) {
    for (int I = 1; I <= Sessions; ++I)
      EXPECT_EQ(Reg.ReadInteger(Format("Writer%d", Writer), Format("V%d", I), -1), I * Writer)
          << "writer " << Writer << ", value " << I;
    EXPECT_EQ(Reg.ReadInteger("Both", Format("Last%d", Writer), -1), Sessions);
  }
}

}  // namespace
