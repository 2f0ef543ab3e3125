#include "detail/WavDecoder.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "detail/VoiceMixer.h"

namespace detail {

namespace {

// Reads Limit bytes at most (whole frames) of what the stream converted into Sound.
bool ReadConverted(SDL_AudioStream* Stream, std::size_t Limit, TDecodedSound& Sound) {
  Sound.Bytes.resize(Limit);
  std::size_t Taken = 0;
  while (Taken < Limit) {
    const int Got = SDL_AudioStreamGet(Stream, Sound.Bytes.data() + Taken, static_cast<int>(Limit - Taken));
    if (Got < 0) return false;
    if (Got == 0) break;
    Taken += static_cast<std::size_t>(Got);
  }
  Sound.Bytes.resize(Taken);
  return true;
}

}  // namespace

std::shared_ptr<TDecodedSound> DecodeWav(std::span<const std::uint8_t> WavFile, const SDL_AudioSpec& Device) {
  SDL_RWops* Source = SDL_RWFromConstMem(WavFile.data(), static_cast<int>(WavFile.size()));
  if (Source == nullptr) return nullptr;
  SDL_AudioSpec Wav{};
  Uint8* Samples = nullptr;
  Uint32 Length = 0;
  if (SDL_LoadWAV_RW(Source, 1, &Wav, &Samples, &Length) == nullptr) return nullptr;
  // Converted in one pass through an audio stream, which resamples any length of input. (In
  // slices it would resample each on its own, a little out of step.) A cue recorded in one channel
  // is converted in one channel: SDL would only copy it into the others, and the stream, which
  // holds the whole conversion at once, needs half the memory for it.
  const Uint8 OutChannels = Wav.channels == 1 ? Uint8{1} : Device.channels;
  SDL_AudioStream* Stream =
      SDL_NewAudioStream(Wav.format, Wav.channels, Wav.freq, Device.format, OutChannels, Device.freq);
  auto Sound = std::make_shared<TDecodedSound>();
  // The stream's resampler holds back the last few milliseconds even when flushed, so
  // silence follows the samples through it and the result is cut to the converted length.
  const std::size_t InFrameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(Wav.format) / 8) * Wav.channels;
  const std::size_t OutFrameBytes = sizeof(Sint16) * OutChannels;
  const std::size_t OutBytes =
      static_cast<std::size_t>(static_cast<std::uint64_t>(Length / InFrameBytes) *
                               static_cast<std::uint64_t>(Device.freq) / static_cast<std::uint64_t>(Wav.freq)) *
      OutFrameBytes;
  const std::vector<Uint8> Padding(InFrameBytes * static_cast<std::size_t>(Wav.freq / 10),
                                   Wav.format == AUDIO_U8 ? 0x80 : 0x00);
  bool Converted = Stream != nullptr && SDL_AudioStreamPut(Stream, Samples, static_cast<int>(Length)) == 0 &&
                   SDL_AudioStreamPut(Stream, Padding.data(), static_cast<int>(Padding.size())) == 0 &&
                   SDL_AudioStreamFlush(Stream) == 0;
  SDL_FreeWAV(Samples);
  if (Converted) Converted = ReadConverted(Stream, OutBytes, *Sound);
  if (Stream != nullptr) SDL_FreeAudioStream(Stream);
  if (!Converted) return nullptr;
  if (OutChannels == 1) Sound->Spread = Device.channels;
  Sound->FrameBytes = sizeof(Sint16) * Device.channels;
  Sound->Frequency = Device.freq;
  Sound->FindHeardStretch();
  return Sound;
}

}  // namespace detail
