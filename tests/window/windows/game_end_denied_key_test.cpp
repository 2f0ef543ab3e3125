// The end of a game when the player may not write the game's registry key (an access entry
// denies it, as an administrator may set one): the game goes on, the player is told once, with
// the key and the system's reason, and the exit code says that the settings were not saved.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "BrikkonFrm.h"
#include "BrikkonHighScore.h"
#include "../../support/windows/KeyAccess.h"
#include "../GameEndFixture.h"

namespace {

constexpr const wchar_t* GameKey = L"Software\\Velmoc\\Brikkon";

// What the system says of an error, as a player reads it.
std::string SystemReason(DWORD Code) {
  char Text[512] = {};
  const DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                                      Text, sizeof Text, nullptr);
  std::string Reason(Text, Length);
  while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == '\r' || Reason.back() == ' ')) Reason.pop_back();
  return Reason;
}

class GameEndDeniedKey : public GameEnd {
 protected:
  void SetUp() override {
    GameEnd::SetUp();
    HKEY Key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, GameKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(Key);
    ASSERT_EQ(test_system::SetWritesDenied(GameKey, true), ERROR_SUCCESS);
  }
  void TearDown() override {
    test_system::SetWritesDenied(GameKey, false);
    GameEnd::TearDown();
  }
};

TEST_F(GameEndDeniedKey, TheGameGoesOnThePlayerIsToldOnceWithTheKeyAndTheReason) {
  Start();
  Game->SetScore(5);
  EndOnTick();
  ASSERT_EQ(Prompts.size(), 1u);
  ASSERT_EQ(Errors.size(), 1u);
  const std::string Reason = SystemReason(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(Reason.empty());
  EXPECT_NE(Errors[0].find("'HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon'"), std::string::npos) << Errors[0];
  EXPECT_NE(Errors[0].find(Reason), std::string::npos) << Errors[0] << " / " << Reason;
  EXPECT_EQ(Form->HighScoreTable->Count, 1);
  EXPECT_TRUE(Form->HighScoreTable->Modified);

  // The next game plays; its end fails to save for the same reason: no second box.
  Key(SDLK_n, KMOD_LCTRL);
  ASSERT_FALSE(Game->GameOver);
  const int Row = Game->Current[0].Y;
  Tick();
  EXPECT_EQ(Game->Current[0].Y, Row + 1) << "the clock is running";
  Key(SDLK_n, KMOD_LCTRL);
  Game->SetScore(7);
  EndOnTick();
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Form->HighScoreTable->Count, 2);

  // The way out: what could not be saved is on standard error and in the exit code.
  testing::internal::CaptureStderr();
  delete Form;
  Form = nullptr;
  const std::string Stderr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(App->ExitCode, 1);
  EXPECT_NE(Stderr.find("the options could not be saved"), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("the high scores could not be saved"), std::string::npos) << Stderr;
  App->ExitCode = 0;
}

}  // namespace
