// The voices' mixing, buffer by buffer, without a device: copies add up sample for sample,
// each is heard to its end and then dropped, muted copies move on unheard, and sums are held
// within range exactly as SDL's own mixing holds them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "audio/detail/VoiceMixer.h"

namespace {

using detail::TDecodedSound;
using detail::TVoiceMixer;

constexpr std::size_t FrameBytes = 4;  // the game's device: 16-bit stereo

// A decoded sound of stretches of frames, each at one level on both channels.
std::shared_ptr<const TDecodedSound> Sound(std::initializer_list<std::pair<int, std::int16_t>> Stretches) {
  auto Result = std::make_shared<TDecodedSound>();
  for (const auto& [Frames, Level] : Stretches)
    for (int Sample = 0; Sample < Frames * 2; ++Sample) {
      std::uint8_t Bytes[2];
      std::memcpy(Bytes, &Level, sizeof Level);
      Result->Bytes.insert(Result->Bytes.end(), Bytes, Bytes + 2);
    }
  Result->FindHeardStretch();
  return Result;
}

// The left channel of what Frames more frames of the mixer sound like.
std::vector<int> MixFrames(TVoiceMixer& Mixer, std::size_t Frames, bool Heard = true) {
  std::vector<std::uint8_t> Buffer(Frames * FrameBytes, 0xAB);
  Mixer.Mix(Buffer, Heard);
  std::vector<int> Left;
  for (std::size_t Frame = 0; Frame < Frames; ++Frame) {
    std::int16_t Value = 0;
    std::memcpy(&Value, Buffer.data() + Frame * FrameBytes, sizeof Value);
    Left.push_back(Value);
  }
  return Left;
}

void Append(std::vector<int>& To, const std::vector<int>& More) { To.insert(To.end(), More.begin(), More.end()); }

TEST(SoundMixerTest, SumsAreHeldInRangeExactlyAsSDLMixesTheDeviceFormatAtFullVolume) {
  constexpr std::int16_t Max = std::numeric_limits<std::int16_t>::max();
  constexpr std::int16_t Min = std::numeric_limits<std::int16_t>::min();
  std::vector<std::int16_t> Out = {0, 1, Max, Max, Min, Min, Max, 20000, -20000, 16384, -16385, 7};
  std::vector<std::int16_t> In = {0, -1, 1, Max, -1, Min, Min, 20000, -20000, 16384, -16384, -7};
  std::mt19937 Random(12345);
  std::uniform_int_distribution<int> Any(Min, Max);
  for (int I = 0; I < 4096; ++I) {
    Out.push_back(static_cast<std::int16_t>(Any(Random)));
    In.push_back(static_cast<std::int16_t>(Any(Random)));
  }
  // An odd byte count too: the last byte is half a sample.
  for (const std::size_t Bytes : {Out.size() * 2, std::size_t{7}}) {
    std::vector<std::uint8_t> Ours(Out.size() * 2);
    std::memcpy(Ours.data(), Out.data(), Ours.size());
    std::vector<std::uint8_t> Theirs = Ours;
    std::vector<std::uint8_t> Added(In.size() * 2);
    std::memcpy(Added.data(), In.data(), Added.size());
    detail::AddSaturated(Ours.data(), Added.data(), Bytes);
    SDL_MixAudioFormat(Theirs.data(), Added.data(), AUDIO_S16SYS, static_cast<Uint32>(Bytes), SDL_MIX_MAXVOLUME);
    EXPECT_EQ(Ours, Theirs) << Bytes << " bytes";
  }
}

TEST(SoundMixerTest, TheStretchHeardRunsFromTheFirstFrameAboveSilenceToJustPastTheLast) {
  struct TCase {
    std::vector<std::int16_t> Left, Right;  // one value per frame
    std::size_t From, To;                   // in frames
  };
  const TCase Cases[] = {
      {{0, 16, -16, 17, 0, -17, 16, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 3, 6},  // 16 is silence, 17 is not
      {{0, 0, 0, 0}, {0, 0, -300, 0}, 2, 3},                              // either channel is heard
      {{5, -5, 16}, {0, 0, 0}, 3, 3},                                     // nothing heard: an empty stretch
      {{}, {}, 0, 0},
  };
  for (const TCase& Case : Cases) {
    TDecodedSound Decoded;
    for (std::size_t Frame = 0; Frame < Case.Left.size(); ++Frame)
      for (const std::int16_t Value : {Case.Left[Frame], Case.Right[Frame]}) {
        std::uint8_t Bytes[2];
        std::memcpy(Bytes, &Value, sizeof Value);
        Decoded.Bytes.insert(Decoded.Bytes.end(), Bytes, Bytes + 2);
      }
    Decoded.FindHeardStretch();
    EXPECT_EQ(Decoded.HeardFrom, Case.From * FrameBytes) << "case of " << Case.Left.size() << " frames";
    EXPECT_EQ(Decoded.HeardTo, Case.To * FrameBytes) << "case of " << Case.Left.size() << " frames";
  }
}

// Three starts 30 frames apart, each well within the 100 frames of the one before, mixed in
// buffers that split the copies anywhere.
TEST(SoundMixerTest, OverlappingCopiesAddUpAndEachIsHeardWholeThenDropped) {
  const auto Tone = Sound({{100, 8192}});
  TVoiceMixer Mixer;
  int Marker = 0;
  std::vector<std::uint64_t> Serials;
  std::vector<int> Heard;
  for (int Copy = 0; Copy < 3; ++Copy) {
    Serials.push_back(Mixer.Start(&Marker, Tone, false, 0).Serial);
    Append(Heard, MixFrames(Mixer, 7));
    Append(Heard, MixFrames(Mixer, 23));
  }
  // The first copy's last frame is frame 99: the buffer that plays it lets the copy go.
  Append(Heard, MixFrames(Mixer, 10));
  EXPECT_FALSE(Mixer.Playing(Serials[0]));
  EXPECT_TRUE(Mixer.Playing(Serials[1]));
  while (Heard.size() < 200) Append(Heard, MixFrames(Mixer, 16));
  EXPECT_TRUE(Mixer.Voices().empty());

  std::vector<int> Expected(Heard.size(), 0);
  for (const std::size_t Start : {0, 30, 60})
    for (std::size_t Frame = Start; Frame < Start + 100; ++Frame) Expected[Frame] += 8192;
  EXPECT_EQ(Heard, Expected);
}

TEST(SoundMixerTest, VoicesAddInTheOrderTheyStartedEachSumHeldInRange) {
  TVoiceMixer Mixer;
  int Marker = 0;
  for (const std::int16_t Level : std::initializer_list<std::int16_t>{30000, 30000, -30000})
    Mixer.Start(&Marker, Sound({{4, Level}}), false, 0);
  // 30000 + 30000 is held at 32767 before the third copy is added.
  EXPECT_EQ(MixFrames(Mixer, 4), std::vector<int>(4, 32767 - 30000));
}

// Silent stretches are not added at all: what resampling leaves there is dropped.
TEST(SoundMixerTest, OnlyTheStretchThatIsHeardIsAdded) {
  TVoiceMixer Mixer;
  int Marker = 0;
  Mixer.Start(&Marker, Sound({{3, 9}, {2, 1000}, {3, -12}}), false, 0);
  EXPECT_EQ(MixFrames(Mixer, 10), (std::vector<int>{0, 0, 0, 1000, 1000, 0, 0, 0, 0, 0}));
}

// A copy started while no window of the program has the focus plays on muted, and is heard
// from where it has got to once the focus returns.
TEST(SoundMixerTest, AMutedCopyMovesOnUnheardAndIsHeardFromWhereItIs) {
  TVoiceMixer Mixer;
  int Marker = 0;
  Mixer.Start(&Marker, Sound({{50, 8192}}), false, 0);
  EXPECT_EQ(MixFrames(Mixer, 30, false), std::vector<int>(30, 0));
  std::vector<int> Expected(20, 8192);
  Expected.resize(30, 0);
  EXPECT_EQ(MixFrames(Mixer, 30), Expected);
  EXPECT_TRUE(Mixer.Voices().empty());
  // Many copies at once, all muted, end as they would heard.
  for (int I = 0; I < 9; ++I) Mixer.Start(&Marker, Sound({{50, 8192}}), false, 0);
  EXPECT_EQ(MixFrames(Mixer, 60, false), std::vector<int>(60, 0));
  EXPECT_TRUE(Mixer.Voices().empty());
}

TEST(SoundMixerTest, ALoopedCopyStartsOverUntilStopped) {
  TVoiceMixer Mixer;
  int Looped = 0;
  int Other = 0;
  // Shorter than a buffer: it starts over within the buffer, as often as it fits.
  Mixer.Start(&Looped, Sound({{2, 100}, {1, 0}}), true, 0);
  Mixer.Start(&Other, Sound({{4, 20}}), false, 0);
  EXPECT_EQ(MixFrames(Mixer, 8), (std::vector<int>{120, 120, 20, 120, 100, 0, 100, 100}));
  EXPECT_EQ(MixFrames(Mixer, 3), (std::vector<int>{0, 100, 100}));
  Mixer.StopWhere([&Looped](const detail::TVoice& Voice) { return Voice.Source == &Looped; });
  EXPECT_TRUE(Mixer.Voices().empty());
  // An empty looped sound neither hangs the mixing nor is heard.
  Mixer.Start(&Looped, std::make_shared<TDecodedSound>(), true, 0);
  EXPECT_EQ(MixFrames(Mixer, 4), std::vector<int>(4, 0));
}

// With a limit, a start beyond it stops the oldest copies of the same sound, and no other.
TEST(SoundMixerTest, ALimitOnCopiesStopsTheOldestOfTheSameSound) {
  struct TCase {
    int MaxPlayingCount;
    int Starts;
    std::vector<std::uint64_t> Left;  // serials of the limited sound's copies, oldest first
  };
  const TCase Cases[] = {{0, 20, {}}, {3, 5, {4, 5, 6}}, {1, 2, {3}}, {2, 1, {2}}};
  const auto Tone = Sound({{100, 1}});
  for (const TCase& Case : Cases) {
    TVoiceMixer Mixer;
    int Limited = 0;
    int Other = 0;
    Mixer.Start(&Other, Tone, false, 0);  // serial 1
    for (int I = 0; I < Case.Starts; ++I) Mixer.Start(&Limited, Tone, false, Case.MaxPlayingCount);
    std::vector<std::uint64_t> Left;
    for (const detail::TVoice& Voice : Mixer.Voices())
      if (Voice.Source == &Limited) Left.push_back(Voice.Serial);
    if (Case.MaxPlayingCount == 0) {
      EXPECT_EQ(Left.size(), static_cast<std::size_t>(Case.Starts));
    } else {
      EXPECT_EQ(Left, Case.Left) << "limit " << Case.MaxPlayingCount << ", starts " << Case.Starts;
    }
    EXPECT_TRUE(Mixer.Playing(1)) << "another sound's copy gave way";
  }
}

}  // namespace
