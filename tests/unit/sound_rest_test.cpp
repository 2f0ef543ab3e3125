// The sound device's rests, on a clock stepped by hand: when the device may rest, when it
// must wake, and where the voices take up when it does. A stepped device stands in for the
// device's thread (a buffer of 1024 frames at a time, the clock moved on by what it plays,
// and moved to the wake time instead of waiting), so what would be heard, and when, is read
// back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Clock.h"
#include "audio/detail/RestScheduler.h"
#include "audio/detail/VoiceMixer.h"

namespace {

using detail::TDecodedSound;
using detail::TRestScheduler;
using detail::TVoice;
using detail::TVoiceMixer;

constexpr int DeviceRate = 48000;
constexpr std::size_t DeviceFrameBytes = 4;  // 16-bit stereo
constexpr std::size_t FramesPerMs = DeviceRate / 1000;
constexpr std::int16_t ToneLevel = 8192;

// A cue as the game's are: silence, a tone at one level, silence (whole milliseconds).
std::shared_ptr<const TDecodedSound> Cue(int SilentMs, int ToneMs, int TailMs) {
  auto Sound = std::make_shared<TDecodedSound>();
  Sound->Frequency = DeviceRate;
  Sound->FrameBytes = DeviceFrameBytes;
  for (const auto& [Length, Level] :
       {std::pair{SilentMs, std::int16_t{0}}, std::pair{ToneMs, ToneLevel}, std::pair{TailMs, std::int16_t{0}}})
    for (std::size_t Sample = 0; Sample < static_cast<std::size_t>(Length) * FramesPerMs * 2; ++Sample) {
      std::uint8_t Bytes[2];
      std::memcpy(Bytes, &Level, sizeof Level);
      Sound->Bytes.insert(Sound->Bytes.end(), Bytes, Bytes + 2);
    }
  Sound->FindHeardStretch();
  return Sound;
}

std::size_t Ms(std::uint64_t Milliseconds) {
  return static_cast<std::size_t>(Milliseconds) * FramesPerMs * DeviceFrameBytes;
}

// A stretch of what was played at one level (in copies of the tone heard together).
struct TPlayedRun {
  int Level;
  std::size_t Frames;
  double StartMs;  // on the clock
};

// The device's thread, as its callback runs it, with the clock stepped instead of waited on.
class TSteppedDevice {
 public:
  static constexpr std::size_t BufferFrames = 1024;

  TManualClock Clock;
  TVoiceMixer Mixer;
  TRestScheduler Rest{Clock};
  std::vector<double> RestsAt;  // clock readings at which a rest began
  std::vector<double> WakesAt;
  // How much later than asked the thread comes back from a timed wait.
  std::uint64_t WakesLateMs = 0;

  std::uint64_t Play(const std::shared_ptr<const TDecodedSound>& Sound) {
    TVoice& Voice = Mixer.Start(this, Sound, false, 0);
    Rest.Started(Voice, Clock.NowMs());
    return Voice.Serial;
  }

  // Runs the device until the clock reads EndMs (or a little past, to the end of a buffer).
  void RunUntil(std::uint64_t EndMs) {
    while (Clock.NowMs() < EndMs) {
      if (!Rest.Resting() && TRestScheduler::MayRest(Mixer)) {
        Rest.Rest(Mixer);
        RestsAt.push_back(Now());
      }
      if (Rest.Resting()) {
        const std::optional<std::uint64_t> WakeIn = Rest.WakeInMs(Mixer);
        if (!WakeIn) {
          AdvanceTo(EndMs);  // only a start wakes it
          return;
        }
        if (*WakeIn > 0) {
          AdvanceTo(std::min(EndMs, Clock.NowMs() + *WakeIn + WakesLateMs));
          continue;
        }
        Rest.Wake(Mixer);
        WakesAt.push_back(Now());
        StreamFromMs = Clock.NowMs();
        Streamed = 0;
      }
      MixBuffer();
    }
  }

  // What was played, buffer after buffer (the rests leave nothing, as on a real device).
  std::vector<TPlayedRun> Runs() const {
    std::vector<TPlayedRun> Result;
    for (const auto& [AtMs, Left] : Played)
      for (std::size_t Frame = 0; Frame < Left.size(); ++Frame) {
        const int Level = Left[Frame] / ToneLevel;
        if (Result.empty() || Result.back().Level != Level)
          Result.push_back({Level, 0, AtMs + static_cast<double>(Frame) * 1000.0 / DeviceRate});
        ++Result.back().Frames;
      }
    return Result;
  }

 private:
  double Now() const { return static_cast<double>(Clock.NowMs()); }
  void AdvanceTo(std::uint64_t Ms) {
    if (Ms > Clock.NowMs()) Clock.Advance(Ms - Clock.NowMs());
  }
  void MixBuffer() {
    std::vector<std::uint8_t> Buffer(BufferFrames * DeviceFrameBytes);
    Mixer.Mix(Buffer, true);
    std::vector<int> Left;
    for (std::size_t Frame = 0; Frame < BufferFrames; ++Frame) {
      std::int16_t Value = 0;
      std::memcpy(&Value, Buffer.data() + Frame * DeviceFrameBytes, sizeof Value);
      Left.push_back(Value);
    }
    Played.push_back({static_cast<double>(StreamFromMs) + static_cast<double>(Streamed) * 1000.0 / DeviceRate, Left});
    Streamed += BufferFrames;
    AdvanceTo(StreamFromMs + Streamed * 1000 / DeviceRate);
  }

  struct TBuffer {
    double AtMs;
    std::vector<int> Left;
  };
  std::vector<TBuffer> Played;
  std::uint64_t StreamFromMs = 0;  // the clock when the device last woke
  std::uint64_t Streamed = 0;      // frames played since
};

std::vector<int> PlayedLevels(const std::vector<TPlayedRun>& Runs) {
  std::vector<int> Result;
  for (const TPlayedRun& Run : Runs) Result.push_back(Run.Level);
  return Result;
}

// The device may rest only when no voice has anything to be heard within 100 ms.
TEST(SoundRestTest, TheDeviceMayRestOnlyWhenNothingIsHeardSoon) {
  const auto Padded = Cue(300, 200, 300);  // heard from 300 ms to 500 ms
  struct TCase {
    std::uint64_t PositionMs;
    bool MayRest;
  };
  const TCase Cases[] = {{0, true},    {199, true},  {200, true}, {201, false},
                         {350, false}, {499, false}, {500, true}, {700, true}};
  for (const TCase& Case : Cases) {
    TVoiceMixer Mixer;
    Mixer.Start(nullptr, Padded, false, 0).Position = Ms(Case.PositionMs);
    EXPECT_EQ(TRestScheduler::MayRest(Mixer), Case.MayRest) << "at " << Case.PositionMs << " ms";
    // One voice with something to be heard soon keeps the device awake for every other.
    Mixer.Start(nullptr, Cue(0, 10, 0), false, 0);
    EXPECT_FALSE(TRestScheduler::MayRest(Mixer)) << "at " << Case.PositionMs << " ms";
  }

  TVoiceMixer Mixer;
  EXPECT_TRUE(TRestScheduler::MayRest(Mixer)) << "nothing plays";
  Mixer.Start(nullptr, Cue(300, 0, 300), true, 0);
  EXPECT_TRUE(TRestScheduler::MayRest(Mixer)) << "a looped sound of silence";
  Mixer.Start(nullptr, Padded, true, 0).Position = Ms(700);
  EXPECT_FALSE(TRestScheduler::MayRest(Mixer)) << "a looped sound with something to be heard";
}

// A copy played while the device rests keeps time from when it was played; the device wakes
// 10 ms before the first sample that is heard, and the copy takes up where the time has
// brought it, but never past that sample, however late the wake.
TEST(SoundRestTest, AWakeTakesACopyUpWhereTheTimeHasBroughtItButNeverPastWhatIsHeard) {
  struct TCase {
    std::uint64_t WokenAfterMs;
    std::uint64_t PositionMs;
  };
  for (const TCase Case : {TCase{290, 290}, TCase{300, 300}, TCase{350, 300}, TCase{5000, 300}}) {
    TManualClock Clock;
    TVoiceMixer Mixer;
    TRestScheduler Rest(Clock);
    Rest.Rest(Mixer);
    EXPECT_EQ(Rest.WakeInMs(Mixer), std::nullopt) << "nothing plays: only a start wakes it";
    TVoice& Voice = Mixer.Start(nullptr, Cue(300, 500, 400), false, 0);
    Rest.Started(Voice, Clock.NowMs());
    const std::uint64_t Serial = Voice.Serial;
    EXPECT_EQ(Rest.WakeInMs(Mixer), 290u);
    Clock.Advance(100);
    EXPECT_EQ(Rest.WakeInMs(Mixer), 190u);
    Clock.Advance(Case.WokenAfterMs - 100);
    EXPECT_EQ(Rest.WakeInMs(Mixer), 0u) << "woken after " << Case.WokenAfterMs << " ms";
    Rest.Wake(Mixer);
    EXPECT_FALSE(Rest.Resting());
    ASSERT_TRUE(Mixer.Playing(Serial));
    EXPECT_EQ(Mixer.Voices()[0].Position, Ms(Case.PositionMs)) << "woken after " << Case.WokenAfterMs << " ms";
    // Woken in time for a sound, it is not sent back to rest in the silence just before it.
    EXPECT_FALSE(TRestScheduler::MayRest(Mixer));
  }
}

// A rest lets go of copies that have only silence left, and the others keep time from where
// they are: the earliest of them to be heard sets the wake.
TEST(SoundRestTest, ARestEndsCopiesWithOnlySilenceLeftAndTheEarliestSoundToBeHeardWakesIt) {
  TManualClock Clock;
  TVoiceMixer Mixer;
  TRestScheduler Rest(Clock);
  const auto Padded = Cue(300, 500, 400);
  const std::uint64_t InItsTail = Mixer.Start(nullptr, Padded, false, 0).Serial;
  Mixer.Voices()[0].Position = Ms(850);
  const std::uint64_t Waiting = Mixer.Start(nullptr, Padded, false, 0).Serial;
  Mixer.Voices()[1].Position = Ms(100);
  // Started on a running device: it plays from its start, whatever the clock.
  TVoice& Running = Mixer.Start(nullptr, Cue(400, 10, 0), false, 0);
  Rest.Started(Running, 0);
  EXPECT_FALSE(Running.KeepingTime);

  ASSERT_TRUE(TRestScheduler::MayRest(Mixer));
  Rest.Rest(Mixer);
  EXPECT_TRUE(Rest.Resting());
  EXPECT_FALSE(Mixer.Playing(InItsTail));
  EXPECT_TRUE(Mixer.Playing(Waiting));
  EXPECT_EQ(Rest.WakeInMs(Mixer), 190u);  // 200 ms before the tone, less the wake's lead
  Clock.Advance(50);
  // A copy played now whose tone comes sooner moves the wake forward.
  TVoice& Sooner = Mixer.Start(nullptr, Cue(120, 10, 0), false, 0);
  Rest.Started(Sooner, Clock.NowMs());
  EXPECT_TRUE(Sooner.KeepingTime);
  EXPECT_EQ(Rest.WakeInMs(Mixer), 110u);
  Clock.Advance(110);
  Rest.Wake(Mixer);
  const std::vector<std::size_t> Expected = {Ms(260), Ms(160), Ms(110)};
  std::vector<std::size_t> Positions;
  for (const TVoice& Voice : Mixer.Voices()) Positions.push_back(Voice.Position);
  EXPECT_EQ(Positions, Expected);
  Rest.Reset();
  EXPECT_FALSE(Rest.Resting());
}

// While no copy plays the device rests. A start wakes it at once for a sound heard from its
// first sample, each copy is heard whole, and the device rests again only once the last of
// overlapping copies has ended.
TEST(SoundRestTest, TheDeviceRestsWhileNothingPlaysAndWakesForAStart) {
  TSteppedDevice Device;
  Device.RunUntil(1050);
  EXPECT_TRUE(Device.Rest.Resting()) << "nothing started yet";
  const auto Tone = Cue(0, 500, 0);
  Device.Play(Tone);
  Device.RunUntil(2000);
  EXPECT_TRUE(Device.Rest.Resting()) << "after the lone copy";
  Device.Play(Tone);
  Device.RunUntil(2100);  // the second 0.1 s after the first
  Device.Play(Tone);
  Device.RunUntil(4000);
  EXPECT_TRUE(Device.Rest.Resting()) << "after the pair";
  EXPECT_TRUE(Device.Mixer.Voices().empty());

  // The lone copy, silence, then the pair (one, both, the second alone).
  const std::vector<TPlayedRun> Runs = Device.Runs();
  ASSERT_EQ(PlayedLevels(Runs), (std::vector<int>{1, 0, 1, 2, 1, 0}));
  EXPECT_EQ(Runs[0].Frames, 500 * FramesPerMs);
  EXPECT_DOUBLE_EQ(Runs[0].StartMs, 1050.0) << "heard from when it was played";
  EXPECT_EQ(Runs[2].Frames + Runs[3].Frames, 500 * FramesPerMs);  // the first of the pair
  EXPECT_EQ(Runs[3].Frames + Runs[4].Frames, 500 * FramesPerMs);  // the second
  EXPECT_NEAR(Runs[3].StartMs - Runs[2].StartMs, 100.0, 1000.0 * TSteppedDevice::BufferFrames / DeviceRate);
  // At the start, after the lone copy and after the pair: never between the two of the pair.
  ASSERT_EQ(Device.RestsAt.size(), 3u);
  EXPECT_GE(Device.RestsAt[2], Runs[4].StartMs + static_cast<double>(Runs[4].Frames) * 1000.0 / DeviceRate);
}

// The game's cues begin and end with silence. A resting device stays at rest through a cue's
// silent start and wakes just in time for the tone, which is heard whole from its first
// sample; the silent end is not waited for. A wake that comes late delays the tone by as
// much, and never cuts its start.
TEST(SoundRestTest, ADeviceRestsThroughTheSilenceAroundACueAndWakesInTimeForIt) {
  for (const std::uint64_t Late : {0, 40}) {
    TSteppedDevice Device;
    Device.WakesLateMs = Late;
    Device.RunUntil(1050);
    ASSERT_TRUE(Device.Rest.Resting());
    const std::uint64_t Serial = Device.Play(Cue(300, 500, 400));
    Device.RunUntil(3000);

    ASSERT_EQ(Device.WakesAt.size(), 1u);
    EXPECT_DOUBLE_EQ(Device.WakesAt[0], 1340.0 + static_cast<double>(Late));
    const std::vector<TPlayedRun> Runs = Device.Runs();
    // Woken in time, the first buffer starts with the last 10 ms of the silence; woken late,
    // with the tone's first sample.
    ASSERT_EQ(PlayedLevels(Runs), Late == 0 ? (std::vector<int>{0, 1, 0}) : (std::vector<int>{1, 0}));
    const TPlayedRun& Tone = Runs[Late == 0 ? 1 : 0];
    EXPECT_EQ(Tone.Frames, 500 * FramesPerMs) << "late by " << Late << " ms";
    EXPECT_DOUBLE_EQ(Tone.StartMs, 1350.0 + static_cast<double>(Late > 10 ? Late - 10 : 0));
    // Back to rest within a buffer of the tone's end, the silent end dropped with the copy.
    ASSERT_EQ(Device.RestsAt.size(), 2u);
    const double ToneEnd = Tone.StartMs + 500.0;
    EXPECT_GE(Device.RestsAt[1], ToneEnd);
    EXPECT_LT(Device.RestsAt[1], ToneEnd + 1000.0 * TSteppedDevice::BufferFrames / DeviceRate);
    EXPECT_FALSE(Device.Mixer.Playing(Serial));
  }
}

}  // namespace
