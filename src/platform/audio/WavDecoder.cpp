#include "detail/WavDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "detail/VoiceMixer.h"

namespace detail {

namespace {

bool SameInAllChannels(const Uint8* Frame, std::size_t Channels) {
  for (std::size_t Channel = 1; Channel < Channels; ++Channel)
    if (std::memcmp(Frame, Frame + Channel * sizeof(Sint16), sizeof(Sint16)) != 0) return false;
  return true;
}

// Reads Limit bytes at most (whole frames of Channels 16-bit samples) of what the stream
// converted into Sound, a slice at a time. While every frame has the same sample in all its
// channels (a sound recorded in one channel), one sample a frame is kept; the first frame that
// differs has what was kept spread into whole frames, and whole frames are kept from there.
bool ReadConverted(SDL_AudioStream* Stream, std::size_t Limit, std::size_t Channels, TDecodedSound& Sound) {
  const std::size_t FrameBytes = sizeof(Sint16) * Channels;
  std::vector<Uint8> Slice(FrameBytes * 4096);
  bool OneSample = Channels > 1;
  Sound.Bytes.reserve(OneSample ? Limit / Channels : Limit);
  for (std::size_t Taken = 0; Taken < Limit;) {
    const int Got = SDL_AudioStreamGet(Stream, Slice.data(), static_cast<int>(std::min(Slice.size(), Limit - Taken)));
    if (Got < 0) return false;
    if (Got == 0) break;
    const std::size_t Frames = static_cast<std::size_t>(Got) / FrameBytes;
    for (std::size_t Frame = 0; Frame < Frames; ++Frame) {
      const Uint8* At = Slice.data() + Frame * FrameBytes;
      if (OneSample && !SameInAllChannels(At, Channels)) {
        std::vector<Uint8> Whole;
        Whole.reserve(Limit);
        for (std::size_t Kept = 0; Kept < Sound.Bytes.size(); Kept += sizeof(Sint16))
          for (std::size_t Channel = 0; Channel < Channels; ++Channel)
            Whole.insert(Whole.end(), Sound.Bytes.begin() + static_cast<std::ptrdiff_t>(Kept),
                         Sound.Bytes.begin() + static_cast<std::ptrdiff_t>(Kept + sizeof(Sint16)));
        Sound.Bytes.swap(Whole);
        OneSample = false;
      }
      Sound.Bytes.insert(Sound.Bytes.end(), At, At + (OneSample ? sizeof(Sint16) : FrameBytes));
    }
    Taken += static_cast<std::size_t>(Got);
  }
  Sound.Spread = OneSample ? Channels : 1;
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
  // Read in slices: the converted samples are held once, by the stream, until it is freed.
  if (Converted) Converted = ReadConverted(Stream, OutBytes, OutChannels, *Sound);
  if (Stream != nullptr) SDL_FreeAudioStream(Stream);
  if (!Converted) return nullptr;
  if (OutChannels == 1) Sound->Spread = Device.channels;
  Sound->FrameBytes = sizeof(Sint16) * Device.channels;
  Sound->Frequency = Device.freq;
  Sound->FindHeardStretch();
  return Sound;
}

}  // namespace detail
