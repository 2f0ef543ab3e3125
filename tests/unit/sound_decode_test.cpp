// The game's cues decoded for the device: a cue recorded in one channel is converted and kept one
// sample a frame and spread over the device's channels while mixing, and what is mixed is what
// SDL's converter makes of the cue in whole frames, at each rate a device may open at. (Converted
// in one channel or in two, SDL rounds the odd sample of an 8-bit cue one step apart: a handful
// in a second of sound.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "BrikkonAssets.h"
#include "audio/detail/VoiceMixer.h"
#include "audio/detail/WavDecoder.h"

namespace {

SDL_AudioSpec StereoDevice(int Frequency) {
  SDL_AudioSpec Device{};
  Device.freq = Frequency;
  Device.format = AUDIO_S16SYS;
  Device.channels = 2;
  return Device;
}

// SDL's converter on the whole file followed by a tenth of a second of silence (its resampler
// holds back its last few milliseconds), read out whole: the frames the cue is made of.
std::vector<std::uint8_t> ConvertedWhole(std::span<const std::uint8_t> WavFile, const SDL_AudioSpec& Device) {
  SDL_AudioSpec Wav{};
  Uint8* Samples = nullptr;
  Uint32 Length = 0;
  if (SDL_LoadWAV_RW(SDL_RWFromConstMem(WavFile.data(), static_cast<int>(WavFile.size())), 1, &Wav, &Samples,
                     &Length) == nullptr)
    return {};
  SDL_AudioStream* Stream =
      SDL_NewAudioStream(Wav.format, Wav.channels, Wav.freq, Device.format, Device.channels, Device.freq);
  const std::vector<std::uint8_t> Silence(
      static_cast<std::size_t>(SDL_AUDIO_BITSIZE(Wav.format) / 8 * Wav.channels * (Wav.freq / 10)),
      Wav.format == AUDIO_U8 ? 0x80 : 0x00);
  std::vector<std::uint8_t> Out;
  if (Stream != nullptr && SDL_AudioStreamPut(Stream, Samples, static_cast<int>(Length)) == 0 &&
      SDL_AudioStreamPut(Stream, Silence.data(), static_cast<int>(Silence.size())) == 0 &&
      SDL_AudioStreamFlush(Stream) == 0) {
    Out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(Stream)));
    Out.resize(
        static_cast<std::size_t>(std::max(0, SDL_AudioStreamGet(Stream, Out.data(), static_cast<int>(Out.size())))));
  }
  if (Stream != nullptr) SDL_FreeAudioStream(Stream);
  SDL_FreeWAV(Samples);
  return Out;
}

int SampleAt(const std::vector<std::uint8_t>& Bytes, std::size_t At) {
  std::int16_t Sample = 0;
  std::memcpy(&Sample, Bytes.data() + At, sizeof Sample);
  return Sample;
}

// What a voice of Sound mixes, heard, over Bytes of the device's buffers, a few frames at a time.
std::vector<std::uint8_t> Mixed(const std::shared_ptr<const detail::TDecodedSound>& Sound, std::size_t Bytes) {
  detail::TVoiceMixer Mixer;
  Mixer.Start(Sound.get(), Sound, false, 0);
  std::vector<std::uint8_t> Out(Bytes);
  for (std::size_t At = 0; At < Bytes;) {
    const std::size_t Slice = std::min<std::size_t>(Bytes - At, 4 * 333);
    Mixer.Mix(std::span<std::uint8_t>(Out.data() + At, Slice), true);
    At += Slice;
  }
  return Out;
}

TEST(SoundDecodeTest, EachCueIsKeptInOneChannelAndMixedAsTheConverterMadeItInWholeFrames) {
  for (const int Frequency : {48000, 44100, 22050}) {
    const SDL_AudioSpec Device = StereoDevice(Frequency);
    for (int Index = 0; Index < BrikkonAssets::SoundCount; ++Index) {
      const auto File = BrikkonAssets::Sound(Index);
      const auto Decoded = detail::DecodeWav(File, Device);
      ASSERT_NE(Decoded, nullptr) << BrikkonAssets::SoundName(Index);
      EXPECT_EQ(Decoded->Spread, 2u) << BrikkonAssets::SoundName(Index) << " at " << Frequency;
      EXPECT_EQ(Decoded->Bytes.size() * 2, Decoded->Size());
      const std::vector<std::uint8_t> Whole = ConvertedWhole(File, Device);
      const std::size_t Compared = Decoded->Size();
      ASSERT_GE(Whole.size(), Compared) << BrikkonAssets::SoundName(Index);
      std::vector<std::uint8_t> Expected(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Compared));
      std::vector<std::uint8_t> Heard = Mixed(Decoded, Compared);
      // Only the stretch heard is mixed; what lies outside it is silence to within the level.
      for (std::size_t At = 0; At < Compared; ++At)
        if (At < Decoded->HeardFrom || At >= Decoded->HeardTo) Expected[At] = Heard[At] = 0;
      std::size_t Apart = 0;
      for (std::size_t At = 0; At + 1 < Compared; At += 2) {
        const int Difference = std::abs(SampleAt(Heard, At) - SampleAt(Expected, At));
        ASSERT_LE(Difference, 1) << BrikkonAssets::SoundName(Index) << " at " << Frequency << ", byte " << At;
        Apart += Difference != 0 ? 1 : 0;
      }
      EXPECT_LE(Apart * 1000, Compared / 2) << BrikkonAssets::SoundName(Index) << " at " << Frequency;
    }
  }
}

TEST(SoundDecodeTest, ASoundWhoseChannelsDifferKeepsWholeFrames) {
  // A stereo WAV, 16-bit at 48 kHz: the left channel rises, the right one falls.
  constexpr int Frames = 4800;
  std::vector<std::int16_t> Samples;
  for (int Frame = 0; Frame < Frames; ++Frame) {
    Samples.push_back(static_cast<std::int16_t>(Frame * 6));
    Samples.push_back(static_cast<std::int16_t>(-Frame * 6));
  }
  const auto Put32 = [](std::vector<std::uint8_t>& To, std::uint32_t Value) {
    for (int Byte = 0; Byte < 4; ++Byte) To.push_back(static_cast<std::uint8_t>(Value >> (8 * Byte)));
  };
  const auto Put16 = [](std::vector<std::uint8_t>& To, std::uint16_t Value) {
    To.push_back(static_cast<std::uint8_t>(Value));
    To.push_back(static_cast<std::uint8_t>(Value >> 8));
  };
  const auto DataBytes = static_cast<std::uint32_t>(Samples.size() * 2);
  std::vector<std::uint8_t> Wav = {'R', 'I', 'F', 'F'};
  Put32(Wav, 36 + DataBytes);
  Wav.insert(Wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(Wav, 16);
  Put16(Wav, 1);
  Put16(Wav, 2);
  Put32(Wav, 48000);
  Put32(Wav, 48000 * 4);
  Put16(Wav, 4);
  Put16(Wav, 16);
  Wav.insert(Wav.end(), {'d', 'a', 't', 'a'});
  Put32(Wav, DataBytes);
  for (const std::int16_t Sample : Samples) Put16(Wav, static_cast<std::uint16_t>(Sample));

  const auto Decoded = detail::DecodeWav(Wav, StereoDevice(48000));
  ASSERT_NE(Decoded, nullptr);
  EXPECT_EQ(Decoded->Spread, 1u);
  EXPECT_EQ(Decoded->Size(), Decoded->Bytes.size());
  EXPECT_EQ(Decoded->Size(), std::size_t{Frames} * 4);
  std::int16_t Right = 0;
  std::memcpy(&Right, Decoded->Bytes.data() + 2000 * 4 + 2, sizeof Right);
  EXPECT_EQ(Right, -12000);
}

}  // namespace
