// The sound list on a real device: SDL's disk driver records what would be heard, so
// overlapping copies, their lengths, the muting while unfocused and the device resting
// between sounds can be read back. The mixing and the rests' rules are tested on their own,
// without a device or real time, in sound_mixer_test.cpp and sound_rest_test.cpp.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ios>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DXSounds.h"
#include "Forms.h"
#include "FormNative.h"
#include "../support/TestSystem.h"

namespace {

using namespace std::chrono_literals;

// A stand-in for "SetCurrentBlock": 8-bit mono at 22050 samples per second, 11026
// samples (0.500 s), every sample 160. A constant level rather than a waveform, so
// that copies playing together add up exactly: 160 is 32 steps above the 8-bit
// midpoint 128, a quarter of full scale, about 8192 in 16-bit output per copy.
constexpr int ToneRate = 22050;
constexpr int ToneSamples = 11026;
constexpr std::uint8_t ToneSample = 160;
constexpr double OneCopyLevel = 32767.0 / 4.0;
constexpr double ToneSeconds = static_cast<double>(ToneSamples) / ToneRate;

void PutLE(std::vector<std::uint8_t>& Out, std::uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
}

// The tone, with Before and After samples of silence around it (as the game's cues have).
std::vector<std::uint8_t> ConstantToneWav(int Before = 0, int After = 0) {
  const int Samples = Before + ToneSamples + After;
  std::vector<std::uint8_t> Wav;
  Wav.reserve(static_cast<std::size_t>(44 + Samples));
  const auto Put = [&Wav](const char* Tag) { Wav.insert(Wav.end(), Tag, Tag + 4); };
  Put("RIFF");
  PutLE(Wav, static_cast<std::uint32_t>(36 + Samples), 4);
  Put("WAVE");
  Put("fmt ");
  PutLE(Wav, 16, 4);
  PutLE(Wav, 1, 2);  // PCM
  PutLE(Wav, 1, 2);  // one channel
  PutLE(Wav, ToneRate, 4);
  PutLE(Wav, ToneRate, 4);  // bytes per second
  PutLE(Wav, 1, 2);         // bytes per frame
  PutLE(Wav, 8, 2);         // bits per sample
  Put("data");
  PutLE(Wav, static_cast<std::uint32_t>(Samples), 4);
  Wav.insert(Wav.end(), static_cast<std::size_t>(Before), 128);
  Wav.insert(Wav.end(), ToneSamples, ToneSample);
  Wav.insert(Wav.end(), static_cast<std::size_t>(After), 128);
  return Wav;
}

// A stretch of the output at one level: the number of copies heard together.
struct TRun {
  long Level;
  double Start;  // seconds from the start of the recording
  double End;
};

// Splits the left channel into 1 ms blocks, reads each block's level in copies of the
// tone, and joins equal neighbours. Blocks that straddle a step match no whole number
// of copies and are left out.
std::vector<TRun> LevelRuns(const std::vector<std::int16_t>& Samples, int Rate, int Channels) {
  const std::size_t Block = static_cast<std::size_t>(Rate / 1000);
  const std::size_t Frames = Samples.size() / static_cast<std::size_t>(Channels);
  std::vector<TRun> Runs;
  for (std::size_t First = 0; First + Block <= Frames; First += Block) {
    double Sum = 0;
    for (std::size_t F = First; F < First + Block; ++F) Sum += Samples[F * static_cast<std::size_t>(Channels)];
    const double Copies = Sum / static_cast<double>(Block) / OneCopyLevel;
    const long Level = std::lround(Copies);
    if (std::fabs(Copies - static_cast<double>(Level)) > 0.1) continue;
    const double Start = static_cast<double>(First) / Rate;
    const double End = static_cast<double>(First + Block) / Rate;
    if (Runs.empty() || Runs.back().Level != Level) Runs.push_back({Level, Start, End});
    Runs.back().End = End;
  }
  // What came before the first sound is not of interest.
  while (!Runs.empty() && Runs.front().Level == 0) Runs.erase(Runs.begin());
  return Runs;
}

std::vector<long> Levels(const std::vector<TRun>& Runs) {
  std::vector<long> Result;
  for (const TRun& Run : Runs) Result.push_back(Run.Level);
  return Result;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_VIDEODRIVER"}) {
      const char* Value = std::getenv(Name);
      SavedEnvironment.push_back({Name, Value ? std::optional<std::string>(Value) : std::nullopt});
    }
    Wav = ConstantToneWav();
  }

  void TearDown() override {
    for (const auto& [Name, Value] : SavedEnvironment) {
      if (Value) {
        test_system::SetEnvironment(Name, *Value);
      } else {
        test_system::ClearEnvironment(Name);
      }
    }
    if (!CaptureFile.empty()) std::remove(CaptureFile.c_str());
  }

  // Routes the device into a file of raw samples, paced in real time.
  void RecordToDisk() {
    CaptureFile = ::testing::TempDir() + "brikkon_sound_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    test_system::SetEnvironment("SDL_AUDIODRIVER", "disk");
    test_system::SetEnvironment("SDL_DISKAUDIOFILE", CaptureFile);
  }

  // Returns once every copy has ended and some silence after it has been recorded; runs
  // the application's calls meanwhile, when there is an application.
  static void WaitUntilQuiet(const TDXWaveList& List, TApplication* App = nullptr) {
    const auto Deadline = std::chrono::steady_clock::now() + 3s;
    while (!List.Playing().empty() && std::chrono::steady_clock::now() < Deadline) {
      if (App != nullptr) App->ProcessMessages();
      std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(100ms);
  }

  // Whether Holds becomes true within Limit (looked at every millisecond).
  template <typename TPredicate>
  static bool Within(std::chrono::milliseconds Limit, TPredicate Holds) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Holds()) {
      if (std::chrono::steady_clock::now() >= Deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Bytes the device has written to the recording so far.
  std::uintmax_t RecordedBytes() const { return std::filesystem::file_size(CaptureFile); }

  // Call after the device closed.
  std::vector<TRun> RecordedRuns() const {
    std::ifstream In(CaptureFile, std::ios::binary);
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> Samples(Bytes.size() / 2);
    std::memcpy(Samples.data(), Bytes.data(), Samples.size() * 2);
    // A device that goes to rest right after a sound may have written little or none of
    // the silence after it; resting is silence, so the recording ends with some.
    Samples.resize(Samples.size() + static_cast<std::size_t>(Rate / 100 * Channels), 0);
    return LevelRuns(Samples, Rate, Channels);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> SavedEnvironment;
  std::vector<std::uint8_t> Wav;
  std::string CaptureFile;
  // The disk driver takes the format the component asks for.
  int Rate = 48000;
  int Channels = 2;
  TDXForm Form;  // never shown, so it starts without the focus
};

// The tests that hear what the device plays: a platform whose device never opens skips them.
class SoundDeviceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    if (const std::string Missing = test_system::SoundDeviceMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  }
};

TEST_F(SoundDeviceTest, ThreeStartsOverlapAndEachCopyIsHeardToItsEnd) {
  RecordToDisk();
  TDXSound Sound(Form);
  TDXWaveList List(Sound);
  List.Add("SetCurrentBlock", Wav);
  Sound.Initialize();
  ASSERT_TRUE(Sound.Initialized());
  Form.NotifyFocus(true);

  // Three moves 0.1 s apart, each well within the 0.5 s of the one before.
  List[0].Play(false);
  std::this_thread::sleep_for(100ms);
  List[0].Play(false);
  std::this_thread::sleep_for(100ms);
  List[0].Play(false);
  WaitUntilQuiet(List);
  Sound.Finalize();

  // One copy, two, three together (amplitudes add), then the first, second and third
  // end in turn and silence follows.
  const std::vector<TRun> Runs = RecordedRuns();
  ASSERT_EQ(Levels(Runs), (std::vector<long>{1, 2, 3, 2, 1, 0}));
  // Copy k starts where the level rises for the k-th time and ends where it falls for
  // the k-th time; none is cut short or held back.
  for (int Copy = 0; Copy < 3; ++Copy) {
    const double Start = Runs[static_cast<std::size_t>(Copy)].Start;
    const double End = Runs[static_cast<std::size_t>(Copy + 3)].Start;
    EXPECT_NEAR(End - Start, ToneSeconds, 0.003) << "copy " << Copy + 1;
  }
}

// Muted while no window of the program has the focus: started before the window ever had
// it, no copy is heard, however many start at once; once it has the focus, a start is heard
// whole. (A copy playing when the focus comes is heard from where it has got to:
// sound_mixer_test.cpp.)
TEST_F(SoundDeviceTest, SoundsAreHeardOnlyWhileTheWindowHasTheFocus) {
  RecordToDisk();
  TDXSound Sound(Form);
  TDXWaveList List(Sound);
  List.Add("SetCurrentBlock", Wav);
  Sound.Initialize();
  ASSERT_TRUE(Sound.Initialized());

  for (int I = 0; I < 9; ++I) List[0].Play(false);
  WaitUntilQuiet(List);
  Form.NotifyFocus(true);
  List[0].Play(false);
  WaitUntilQuiet(List);
  Form.NotifyFocus(false);
  for (int I = 0; I < 9; ++I) List[0].Play(false);
  WaitUntilQuiet(List);
  Sound.Finalize();

  const std::vector<TRun> Runs = RecordedRuns();
  ASSERT_EQ(Levels(Runs), (std::vector<long>{1, 0}));
  EXPECT_NEAR(Runs[0].End - Runs[0].Start, ToneSeconds, 0.003);
  EXPECT_GT(Runs[1].End - Runs[1].Start, ToneSeconds) << "the muted copies did not play on";
}

// The name prompt and the error box are the program's own windows: a cue playing when one of
// them takes the focus from the game window goes on to its end. Once another program has the
// focus, a cue is not heard.
TEST_F(SoundDeviceTest, ACueGoesOnWhenADialogOfTheProgramTakesTheFocus) {
  test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  TApplication App;
  RecordToDisk();
  TDXForm* GameWindow = App.CreateForm<TDXForm>();
  TDXForm* Dialog = App.CreateForm<TDXForm>();
  GameWindow->HandleNeeded();
  Dialog->HandleNeeded();
  auto Focus = [&App](std::initializer_list<std::pair<TDXForm*, Uint8>> Events) {
    for (const auto& [Window, What] : Events) {
      SDL_Event Event{};
      Event.type = SDL_WINDOWEVENT;
      Event.window.windowID = Window->Native()->WindowID;
      Event.window.event = What;
      SDL_PushEvent(&Event);
    }
    App.ProcessMessages();
  };
  TDXSound Sound(*GameWindow);
  TDXWaveList List(Sound);
  List.Add("SetCurrentBlock", Wav);
  Sound.Initialize();
  ASSERT_TRUE(Sound.Initialized());
  Focus({{GameWindow, SDL_WINDOWEVENT_FOCUS_GAINED}});

  List[0].Play(false);
  std::this_thread::sleep_for(100ms);
  Focus({{GameWindow, SDL_WINDOWEVENT_FOCUS_LOST}, {Dialog, SDL_WINDOWEVENT_FOCUS_GAINED}});
  WaitUntilQuiet(List, &App);
  Focus({{Dialog, SDL_WINDOWEVENT_FOCUS_LOST}});
  List[0].Play(false);
  WaitUntilQuiet(List, &App);
  Sound.Finalize();

  const std::vector<TRun> Runs = RecordedRuns();
  ASSERT_EQ(Levels(Runs), (std::vector<long>{1, 0}));
  EXPECT_NEAR(Runs[0].End - Runs[0].Start, ToneSeconds, 0.003) << "cut when the dialog took the focus";
}

// The device's thread rests for real: while nothing is to be heard it writes nothing at all
// (a merely paused device goes on writing silence every period), and a start wakes it, at once
// for a tone, in time for a cue that begins with silence; each is heard whole from its first
// sample. When it rests and wakes, to the millisecond, is worked out on a stepped clock in
// sound_rest_test.cpp; here the waits are only bounded.
TEST_F(SoundDeviceTest, TheDevicesThreadRestsBetweenSoundsAndWakesForEach) {
  RecordToDisk();
  TDXSound Sound(Form);
  TDXWaveList List(Sound);
  List.Add("SetCurrentBlock", Wav);
  // 0.3 s of silence before the tone and 0.4 s after it (even lengths); the list keeps no copy.
  const std::vector<std::uint8_t> Padded = ConstantToneWav(6614, 8820);
  List.Add("Padded", Padded);
  Sound.Initialize();
  ASSERT_TRUE(Sound.Initialized());
  Form.NotifyFocus(true);
  const auto Rests = [this, &Sound](const char* When) {
    ASSERT_TRUE(Within(5s, [&Sound] { return Sound.Resting(); })) << When;
    const std::uintmax_t Written = RecordedBytes();
    std::this_thread::sleep_for(100ms);  // about five periods of the device
    EXPECT_EQ(RecordedBytes(), Written) << "the device's thread went on writing while resting, " << When;
  };

  Rests("before any sound");
  List[0].Play(false);
  WaitUntilQuiet(List);
  Rests("after the tone");
  List[1].Play(false);
  EXPECT_EQ(List.Playing(), std::vector<int>{1}) << "a copy in its silent start counts as playing";
  WaitUntilQuiet(List);
  Rests("after the cue with silence around it");
  Sound.Finalize();

  const std::vector<TRun> Runs = RecordedRuns();
  ASSERT_EQ(Levels(Runs), (std::vector<long>{1, 0, 1, 0}));
  EXPECT_NEAR(Runs[0].End - Runs[0].Start, ToneSeconds, 0.003);
  EXPECT_NEAR(Runs[2].End - Runs[2].Start, ToneSeconds, 0.003);
}

// The game's start: the device opens only once the loop goes idle, after the first frame;
// a sound played before is heard whole from its first sample (the tone starts at once), and
// the stop of everything before the opening leaves nothing to start.
TEST_F(SoundDeviceTest, ASoundPlayedBeforeTheDeviceOpensWhenIdleIsHeardWholeFromItsStart) {
  test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  TApplication App;
  RecordToDisk();
  TDXSound Sound(Form);
  TDXWaveList List(Sound);
  List.Add("Startup", Wav);
  List.Add("Other", Wav);
  Form.NotifyFocus(true);
  Sound.InitializeWhenIdle();
  EXPECT_FALSE(Sound.Initialized()) << "opened before the first frame";
  List[1].Play(false);
  List.Stop();
  List[0].Play(false);
  EXPECT_EQ(List.Playing(), std::vector<int>{0}) << "a copy waiting for the device counts as playing";
  std::this_thread::sleep_for(50ms);  // the first frame takes its time
  App.ProcessMessages();
  EXPECT_FALSE(Sound.Initialized()) << "messages alone open it";
  EXPECT_TRUE(App.Idle());
  // It opens on a thread of its own, and the loop hears of it.
  for (int Pass = 0; Pass < 2000 && !Sound.Initialized(); ++Pass) {
    App.ProcessMessages();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(Sound.Initialized());
  EXPECT_EQ(List.Playing(), std::vector<int>{0});
  WaitUntilQuiet(List, &App);
  Sound.Finalize();

  const std::vector<TRun> Runs = RecordedRuns();
  ASSERT_EQ(Levels(Runs), (std::vector<long>{1, 0}));
  EXPECT_NEAR(Runs[0].End - Runs[0].Start, ToneSeconds, 0.003) << "the start was cut";
}

TEST_F(SoundTest, WithoutADeviceTheGameIsSilentAndVideoStaysUp) {
  test_system::SetEnvironment("SDL_AUDIODRIVER", "brikkon-no-such-driver");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    TDXSound Sound(Form);
    TDXWaveList List(Sound);
    List.Add("SetCurrentBlock", Wav);
    EXPECT_NO_THROW(Sound.Initialize());
    EXPECT_FALSE(Sound.Initialized());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_NO_THROW(List[0].Play(false));
    EXPECT_NO_THROW(List[0].Play(true));  // nothing to wait for
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Many starts at once: with no limit each start gets a voice of its own; with a limit the
// oldest copies give way.
TEST_F(SoundDeviceTest, CopiesPlayingAtOnce) {
  struct TCase {
    int MaxPlayingCount;
    int Starts;
    int Playing;
  };
  test_system::SetEnvironment("SDL_AUDIODRIVER", "dummy");
  for (const TCase& Case : {TCase{0, 20, 20}, TCase{3, 5, 3}, TCase{1, 2, 1}}) {
    TDXSound Sound(Form);
    TDXWaveList List(Sound);
    TWaveCollectionItem& Item = List.Add("SetCurrentBlock", Wav);
    Item.MaxPlayingCount = Case.MaxPlayingCount;
    Sound.Initialize();
    ASSERT_TRUE(Sound.Initialized());
    for (int I = 0; I < Case.Starts; ++I) Item.Play(false);
    EXPECT_EQ(List.Playing().size(), static_cast<std::size_t>(Case.Playing))
        << "limit " << Case.MaxPlayingCount << ", starts " << Case.Starts;
  }
}

TEST_F(SoundDeviceTest, ReopeningTheDeviceDecodesTheSoundsAgain) {
  test_system::SetEnvironment("SDL_AUDIODRIVER", "dummy");
  auto Sound = std::make_unique<TDXSound>(Form);
  TDXWaveList List(*Sound);
  List.Add("SetCurrentBlock", Wav);
  Sound->Initialize();
  List[0].Play(false);
  EXPECT_EQ(List.Playing(), std::vector<int>{0});
  Sound->Finalize();
  EXPECT_FALSE(Sound->Initialized());
  List[0].Play(false);  // closed: nothing, and nothing breaks

  Sound->Initialize();
  ASSERT_TRUE(Sound->Initialized());
  EXPECT_EQ(List.Playing(), std::vector<int>{});
  List[0].Play(false);
  EXPECT_EQ(List.Playing(), std::vector<int>{0});
  // The component may go before its list; the list then only forgets it.
  Sound.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  List[0].Play(false);
}

}  // namespace
