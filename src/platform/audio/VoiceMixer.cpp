/*
 * Mixes playing voices of 16-bit sound into a device buffer. Start appends a voice to FVoices, Mix
 * adds each voice's next bytes to a zeroed buffer and then drops the ended ones, and Playing and
 * StopWhere work on that same list. Positions and lengths count bytes as the device plays them,
 * even where a sound keeps one sample per frame and AddTo spreads it. FindHeardStretch must run
 * before a sound is mixed, as Mix adds only the stretch it marks. Nothing here takes a lock.
 */
#include "detail/VoiceMixer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace detail {

namespace {

std::int16_t SampleAt(const std::uint8_t* Bytes) {
  std::int16_t Value = 0;
  std::memcpy(&Value, Bytes, sizeof Value);
  return Value;
}

}  // namespace

// FrameBytes and Spread must be set before this call, as the frame count and the kept size are
// worked out from them.
void TDecodedSound::FindHeardStretch() {
  const std::size_t Frames = Size() / FrameBytes;
  // The samples kept of one frame.
  const std::size_t Kept = FrameBytes / Spread;
  const auto Loud = [this, Kept](std::size_t Frame) {
    for (std::size_t At = 0; At < Kept; At += sizeof(std::int16_t)) {
      const int Value = SampleAt(Bytes.data() + Frame * Kept + At);
      if (Value > SilenceLevel || Value < -SilenceLevel) return true;
    }
    return false;
  };
  std::size_t First = 0;
  while (First < Frames && !Loud(First)) ++First;
  // Without a loud frame, First and Last both stay at Frames, so the stretch is empty and Mix adds
  // nothing.
  std::size_t Last = Frames;
  while (Last > First && !Loud(Last - 1)) --Last;
  HeardFrom = First * FrameBytes;
  HeardTo = Last * FrameBytes;
}

namespace {

void AddSample(std::uint8_t* Out, int Sample) {
  constexpr int Highest = std::numeric_limits<std::int16_t>::max();
  constexpr int Lowest = std::numeric_limits<std::int16_t>::min();
  // The sum is formed in int, so 30000 + 10000 reaches the clamp as 40000 and is stored as 32767
  // instead of wrapping to a negative sample.
  const auto Sum = static_cast<std::int16_t>(std::clamp(SampleAt(Out) + Sample, Lowest, Highest));
  std::memcpy(Out, &Sum, sizeof Sum);
}

}  // namespace

void AddSaturated(std::uint8_t* Out, const std::uint8_t* In, std::size_t Bytes) {
  // A trailing odd byte is no sample and is left alone, as SDL leaves it.
  for (std::size_t At = 0; At + sizeof(std::int16_t) <= Bytes; At += sizeof(std::int16_t))
    AddSample(Out + At, SampleAt(In + At));
}

// With FrameBytes 4 and Spread 2, device bytes 8 and 10 both lie in frame 2 and read the kept
// sample at byte 4.
void TDecodedSound::AddTo(std::uint8_t* Out, std::size_t From, std::size_t Count) const {
  if (Spread == 1) {
    AddSaturated(Out, Bytes.data() + From, Count);
    return;
  }
  // Each device sample of a frame takes the frame's one kept sample.
  for (std::size_t At = 0; At + sizeof(std::int16_t) <= Count; At += sizeof(std::int16_t))
    AddSample(Out + At, SampleAt(Bytes.data() + (From + At) / FrameBytes * sizeof(std::int16_t)));
}

TVoice& TVoiceMixer::Start(const void* Source, std::shared_ptr<const TDecodedSound> Sound, bool Looped,
                           int MaxPlayingCount) {
  if (MaxPlayingCount > 0) {
    auto Count =
        std::count_if(FVoices.begin(), FVoices.end(), [Source](const TVoice& V) { return V.Source == Source; });
    // New voices go to the back, so the oldest of this source are dropped first. At a limit of 2
    // with 2 playing, one goes and the new voice makes 2 again.
    for (auto It = FVoices.begin(); It != FVoices.end() && Count >= MaxPlayingCount;) {
      if (It->Source == Source) {
        It = FVoices.erase(It);
        --Count;
      } else {
        ++It;
      }
    }
  }
  TVoice& Voice = FVoices.emplace_back();
  Voice.Source = Source;
  Voice.Sound = std::move(Sound);
  Voice.Looped = Looped;
  Voice.Serial = FNextSerial++;
  return Voice;
}

void TVoiceMixer::Mix(std::span<std::uint8_t> Buffer, bool Heard) {
  // Signed samples: silence is zero.
  std::fill(Buffer.begin(), Buffer.end(), std::uint8_t{0});
  const std::size_t Length = Buffer.size();
  for (TVoice& Voice : FVoices) {
    const TDecodedSound& Sound = *Voice.Sound;
    std::size_t Done = 0;
    while (Done < Length && !Voice.Ended()) {
      if (Voice.Position >= Sound.Size()) Voice.Position = 0;  // looped
      const std::size_t Span = std::min(Length - Done, Sound.Size() - Voice.Position);
      // Only the stretch that is heard is added; the rest is silence already.
      const std::size_t From = std::max(Voice.Position, Sound.HeardFrom);
      const std::size_t To = std::min(Voice.Position + Span, Sound.HeardTo);
      if (Heard && From < To) Sound.AddTo(Buffer.data() + Done + (From - Voice.Position), From, To - From);
      // The position moves on even when Heard is false, so a muted voice keeps its time.
      Voice.Position += Span;
      Done += Span;
      // An empty sound gives a span of 0, so Done would never grow for a voice that has not ended.
      if (Sound.Size() == 0) break;
    }
  }
  std::erase_if(FVoices, [](const TVoice& Voice) { return Voice.Ended(); });
}

bool TVoiceMixer::Playing(std::uint64_t Serial) const {
  return std::any_of(FVoices.begin(), FVoices.end(), [Serial](const TVoice& V) { return V.Serial == Serial; });
}

void TVoiceMixer::StopWhere(const std::function<bool(const TVoice&)>& Which) { std::erase_if(FVoices, Which); }

}  // namespace detail
