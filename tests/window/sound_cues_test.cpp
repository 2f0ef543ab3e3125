// The sound cues each action starts, in order; with sound off none, though every cue
// still marks the menu for redrawing.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "BrikkonFrm.h"
#include "Classes.h"
#include "RedrawSet.h"
#include "SoundCues.h"
#include "WindowFixture.h"
#include "../support/TestSystem.h"

namespace {

using Cues = std::vector<int>;

class SoundCueTest : public BrikkonWindowTest {
 protected:
  void SetUp() override {
    BrikkonWindowTest::SetUp();
    if (const std::string Missing = test_system::SoundDeviceMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
    Recorder.Open();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Recorder.Close();
    BrikkonWindowTest::TearDown();
  }
  // With the sound switched off nothing is played, so no device is opened.
  void StartListening() {
    Start();
    if (Form->SoundEnabled->Checked)
      ASSERT_TRUE(Recorder.Shared());
    else
      ASSERT_FALSE(Recorder.Shared()) << "a device opened with the sound off";
  }
  Cues Heard() { return Recorder.Take(*Form->DXWaveList); }

  TCueRecorder Recorder;
};

TEST_F(SoundCueTest, StartUpSoundPlaysWhenSoundIsOn) {
  StartListening();
  EXPECT_EQ(Heard(), Cues{sndStartup});
}

TEST_F(SoundCueTest, StartUpIsSilentWithTheStoredSoundOptionOff) {
  WriteStore(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\r\n\"Sound\"=\"0\"\r\n");
  StartListening();
  EXPECT_FALSE(Form->SoundEnabled->Checked);
  EXPECT_EQ(Heard(), Cues{});
  EXPECT_TRUE(DrawnAs(imgSoundOff, Rect(CellSize, 7 * CellSize, 6 * CellSize, 8 * CellSize))) << "the menu is drawn";
  // Switched on, the click waits for the device, which opens when the loop next goes idle.
  Click(CellSize, 7 * CellSize);
  EXPECT_EQ(Heard(), Cues{sndButtonClick});
  Settle();
  WaitForSoundDevice();
  EXPECT_TRUE(Recorder.Shared());
}

// One game played through the actions that have cues, each followed by what it starts.
struct TAction {
  const char* Name;
  std::function<void()> Run;
  Cues Expected;  // with sound on
};

class SoundCuesOfActions : public SoundCueTest, public ::testing::WithParamInterface<bool> {
 public:
  void RunActions() {
    const int c = CellSize;
    const TAction Actions[] = {
        {"gravity step", [this] { Tick(); }, {sndSetCurrentBlock}},
        {"move", [this] { Key(SDLK_LEFT); }, {sndSetCurrentBlock}},
        {"hidden sequence", [this] { Type("moxtul"); }, {sndScoreChange}},
        {"landing that clears a row",
         [this] {
           PutBlock(7, {{{4, 19}, {3, 19}, {5, 19}, {6, 19}}});
           LandHere();
           for (int Col : {0, 1, 2, 7, 8, 9}) Game->Board[19][static_cast<std::size_t>(Col)] = 5;
           Tick();
           ASSERT_EQ(Game->Board[19][0], 0) << "the row was cleared";
         },
         {sndScoreChange, sndFall, sndSetCurrentBlock}},
        {"landing",
         [this] {
           while (Game->CanFall) Key(SDLK_DOWN);
           Heard();
           Tick();
         },
         {sndFall, sndSetCurrentBlock}},
        {"new game", [this] { Key(SDLK_n, KMOD_LCTRL); }, {sndButtonClick, sndScoreChange, sndSetCurrentBlock}},
        {"high scores", [this, c] { Click(c, 5 * c); }, {sndButtonClick}},
        {"back to the game", [this, c] { Click(c, 5 * c); }, {sndButtonClick}},
        {"new game by its button",
         [this, c] { Click(c, c); },
         {sndButtonClick, sndScoreChange, sndSetCurrentBlock}},  // the score is set, though 0 already
        {"game ends without a qualifying score",
         [this] {
           LandHere();
           Tick();
         },
         {sndFall}},
        {"banner slides", [this] { Tick(); }, {}},
        {"exit button", [this, c] { Click(c, 9 * c); }, {}},
    };
    for (const TAction& Action : Actions) {
      SCOPED_TRACE(Action.Name);
      Settle();
      Heard();
      Action.Run();
      const bool SoundOn = GetParam();
      EXPECT_EQ(Heard(), SoundOn ? Action.Expected : Cues{});
      // Every cue marks the menu, heard or not.
      EXPECT_EQ(Form->RedrawSet.FirstFrame(rrMenu), !Action.Expected.empty());
    }
    EXPECT_TRUE(App->Terminated());
  }
};

TEST_P(SoundCuesOfActions, EachActionStartsItsCuesInOrder) {
  if (!GetParam()) {
    WriteStore(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\r\n\"Sound\"=\"0\"\r\n");
  }
  StartListening();
  RunActions();
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundCuesOfActions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) { return Info.param ? "On" : "Off"; });

// Switching sound off is silent, switching it on plays the click: the click comes after
// the switch.
TEST_F(SoundCueTest, SoundButtonClicksOnlyWhenTurningSoundOn) {
  StartListening();
  Heard();
  const int c = CellSize;
  Click(c, 7 * c);
  EXPECT_FALSE(Form->SoundEnabled->Checked);
  EXPECT_EQ(Heard(), Cues{});
  EXPECT_TRUE(Form->RedrawSet.FirstFrame(rrMenu));
  Settle();
  Click(c, 7 * c);
  EXPECT_TRUE(Form->SoundEnabled->Checked);
  EXPECT_EQ(Heard(), Cues{sndButtonClick});
}

}  // namespace
