// The copies of sounds playing, and their adding up into the device's buffers. Each sound is
// decoded once into the device format (signed 16-bit samples in the machine's byte order,
// whole frames); every start adds a voice that plays a copy of it, sharing the decoded
// samples, so copies overlap without limit. Plain arithmetic, no device and no clock: the
// device's thread calls Mix under the lock the main thread starts and stops voices under.
// Platform-internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace detail {

// Decoded samples of at most this magnitude count as silence: what resampling leaves
// around a sound's edges is far below hearing.
inline constexpr int SilenceLevel = 16;

// One sound decoded for the device, with the stretch of it that can be heard. Offsets and sizes
// are the device's bytes, whole frames, however the samples are kept.
struct TDecodedSound {
  // The samples: whole frames, or with Spread above 1 one sample a frame, heard alike in each of
  // the frame's Spread channels (a sound recorded in one channel, played on a stereo device, at
  // half the memory).
  std::vector<std::uint8_t> Bytes;
  std::size_t Spread = 1;
  std::size_t HeardFrom = 0;  // HeardFrom == HeardTo: nothing is heard
  std::size_t HeardTo = 0;
  std::size_t FrameBytes = 4;
  int Frequency = 48000;

  // Its length in the device's bytes.
  std::size_t Size() const { return Bytes.size() * Spread; }
  // Adds Count bytes of it, from device byte offset From, onto Out, each sum held within the
  // 16-bit range.
  void AddTo(std::uint8_t* Out, std::size_t From, std::size_t Count) const;

  std::uint64_t MsOf(std::size_t Offset) const {
    return static_cast<std::uint64_t>(Offset / FrameBytes) * 1000 / static_cast<std::uint64_t>(Frequency);
  }
  std::size_t OffsetOfMs(std::uint64_t Ms) const {
    return static_cast<std::size_t>(Ms * static_cast<std::uint64_t>(Frequency) / 1000) * FrameBytes;
  }
  // Sets the stretch that is heard, from the first frame above silence to just past the
  // last, once Bytes, FrameBytes and Frequency are set.
  void FindHeardStretch();
};

// A copy playing.
struct TVoice {
  // What the copy was played from: copies of one source count together against its limit.
  // Only compared, never followed.
  const void* Source = nullptr;
  std::shared_ptr<const TDecodedSound> Sound;
  std::size_t Position = 0;  // bytes mixed so far
  bool Looped = false;
  std::uint64_t Serial = 0;
  // While the device rests: the clock reading at which this copy would have been at its
  // start, so it resumes at the right place when the device wakes.
  std::uint64_t StartedAtMs = 0;
  bool KeepingTime = false;

  bool Ended() const { return !Looped && Position >= Sound->Size(); }
  // Nothing of it is heard within Lead bytes from its position.
  bool QuietFor(std::size_t Lead) const {
    if (Looped) return Sound->HeardFrom == Sound->HeardTo;
    return Position >= Sound->HeardTo || Position + Lead <= Sound->HeardFrom;
  }
};

// Adds Bytes of samples from In onto Out, each sum held within the 16-bit range (what
// SDL_MixAudioFormat does for the device format at full volume).
void AddSaturated(std::uint8_t* Out, const std::uint8_t* In, std::size_t Bytes);

class TVoiceMixer {
 public:
  // Adds a copy of Sound, played from Source, at its beginning. With MaxPlayingCount above 0
  // the oldest copies of the same source give way first, so that no more than that many
  // play together.
  TVoice& Start(const void* Source, std::shared_ptr<const TDecodedSound> Sound, bool Looped, int MaxPlayingCount);

  // Fills Buffer (whole frames) with what every voice plays next, added together in the order
  // they started; voices that reach their end are dropped. Unheard, every voice still moves on
  // and the buffer is silence: a copy started in the background plays on muted, to be heard
  // from where it is once the focus returns.
  void Mix(std::span<std::uint8_t> Buffer, bool Heard);

  bool Playing(std::uint64_t Serial) const;
  void StopWhere(const std::function<bool(const TVoice&)>& Which);
  void StopAll() { FVoices.clear(); }

  // Oldest first.
  std::span<TVoice> Voices() { return FVoices; }
  std::span<const TVoice> Voices() const { return FVoices; }

 private:
  std::vector<TVoice> FVoices;
  std::uint64_t FNextSerial = 1;
};

}  // namespace detail
