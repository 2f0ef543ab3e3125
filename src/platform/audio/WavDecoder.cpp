#include "detail/WavDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "detail/VoiceMixer.h"

namespace detail {

std::shared_ptr<TDecodedSound> DecodeWav(std::span<const std::uint8_t> WavFile, const SDL_AudioSpec& Device) {
  SDL_RWops* Source = SDL_RWFromConstMem(WavFile.data(), static_cast<int>(WavFile.size()));
  if (Source == nullptr) return nullptr;
  SDL_AudioSpec Wav{};
  Uint8* Samples = nullptr;
  Uint32 Length = 0;
  if (SDL_LoadWAV_RW(Source, 1, &Wav, &Samples, &Length) == nullptr) return nullptr;
  // Converted in one pass through an audio stream, which resamples any length of input.
  SDL_AudioStream* Stream =
      SDL_NewAudioStream(Wav.format, Wav.channels, Wav.freq, Device.format, Device.channels, Device.freq);
  auto Sound = std::make_shared<TDecodedSound>();
  // The stream's resampler holds back the last few milliseconds even when flushed, so
  // silence follows the samples through it and the result is cut to the converted length.
  const std::size_t InFrameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(Wav.format) / 8) * Wav.channels;
  const std::size_t OutFrameBytes = sizeof(Sint16) * Device.channels;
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
  if (Converted) {
    Sound->Bytes.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(Stream)));
    const int Got = SDL_AudioStreamGet(Stream, Sound->Bytes.data(), static_cast<int>(Sound->Bytes.size()));
    Converted = Got >= 0;
    Sound->Bytes.resize(Converted ? std::min(static_cast<std::size_t>(Got), OutBytes) : 0);
  }
  if (Stream != nullptr) SDL_FreeAudioStream(Stream);
  if (!Converted) return nullptr;
  Sound->FrameBytes = sizeof(Sint16) * Device.channels;
  Sound->Frequency = Device.freq;
  Sound->Bytes.resize(Sound->Bytes.size() / Sound->FrameBytes * Sound->FrameBytes);
  Sound->FindHeardStretch();
  return Sound;
}

}  // namespace detail
