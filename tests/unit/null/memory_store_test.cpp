// The settings store kept in memory: the same contract as the settings file and the registry
// (values of other types, sections, sessions that see the key as it was when they opened and
// never lose each other's values, nothing stored by a session that changes nothing).
#include <gtest/gtest.h>

#include <string>

#include "RegIniFile.h"
#include "SysUtils.h"
#include "../../support/StoreText.h"
#include "../store_test_dir.h"

namespace {

using TMemoryStoreTest = TStoreDirTest;

TEST_F(TMemoryStoreTest, StringsReadAndAValueOfAnotherTypeIsInvalidData) {
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection +
                 "\"Name1\"=\"Ann\"\n"
                 "\"Wide\"=hex(1):42,00,00,00\n"
                 "\"Dword\"=dword:0000000a\n"
                 "\"Binary\"=hex:41,00\n"
                 "\"Garbage\"=garbage\n");
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "-"), "Ann");
  EXPECT_EQ(Reg.ReadString("highscore", "NAME1", "-"), "Ann");  // names compare without case
  EXPECT_EQ(Reg.ReadString("HighScore", "Wide", "-"), "B");
  EXPECT_EQ(Reg.ReadString("HighScore", "Missing", "-"), "-");
  EXPECT_EQ(Reg.ReadString("NoSection", "Name1", "-"), "-");
  for (const char* Name : {"Dword", "Binary", "Garbage"}) {
    SCOPED_TRACE(Name);
    EXPECT_TRUE(Reg.ValueExists("HighScore", Name));
    try {
      Reg.ReadString("HighScore", Name, "");
      ADD_FAILURE() << "ReadString did not fail";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), std::string("Invalid data type for '") + Name + "'");
    }
  }
}

TEST_F(TMemoryStoreTest, SessionsOpenAtOnceSeeTheKeyAsOpenedAndKeepEachOthersValues) {
  {
    TRegIniFile First(StoreText::GameKey);
    TRegIniFile Second(StoreText::GameKey);
    First.WriteString("HighScore", "Name1", "Ann");
    First.Close();
    EXPECT_EQ(Second.ReadString("HighScore", "Name1", "-"), "-");
    Second.WriteString("Deep\\Er", "Score1", "7");
    Second.Close();
  }
  TRegIniFile Later(StoreText::GameKey);
  EXPECT_EQ(Later.ReadString("HighScore", "Name1", "-"), "Ann");
  EXPECT_EQ(Later.ReadInteger("Deep\\Er", "Score1", 0), 7);
  Later.DeleteKey("HighScore", "Name1");
  Later.Close();
  EXPECT_EQ(TRegIniFile(StoreText::GameKey).ReadString("HighScore", "Name1", "-"), "-");
}

TEST_F(TMemoryStoreTest, ASessionThatChangesNothingStoresNothing) {
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 0);
    Reg.DeleteKey("HighScore", "Name1");
  }
  EXPECT_FALSE(StoreExists());

  const std::string Text = StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"1\"\n";
  WriteStoreFile(Text);
  {
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteInteger("HighScore", "Count", 1);
    Reg.DeleteKey("HighScore", "Absent");
  }
  EXPECT_EQ(ReadStoreFile(), Text);
}

}  // namespace
