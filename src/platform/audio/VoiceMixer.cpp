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

void TDecodedSound::FindHeardStretch() {
  const std::size_t Frames = Bytes.size() / FrameBytes;
  const auto Loud = [this](std::size_t Frame) {
    for (std::size_t Channel = 0; Channel < FrameBytes / sizeof(std::int16_t); ++Channel) {
      const int Value = SampleAt(Bytes.data() + Frame * FrameBytes + Channel * sizeof(std::int16_t));
      if (Value > SilenceLevel || Value < -SilenceLevel) return true;
    }
    return false;
  };
  std::size_t First = 0;
  while (First < Frames && !Loud(First)) ++First;
  std::size_t Last = Frames;
  while (Last > First && !Loud(Last - 1)) --Last;
  HeardFrom = First * FrameBytes;
  HeardTo = Last * FrameBytes;
}

void AddSaturated(std::uint8_t* Out, const std::uint8_t* In, std::size_t Bytes) {
  constexpr int Highest = std::numeric_limits<std::int16_t>::max();
  constexpr int Lowest = std::numeric_limits<std::int16_t>::min();
  // A trailing odd byte is no sample and is left alone, as SDL leaves it.
  for (std::size_t At = 0; At + sizeof(std::int16_t) <= Bytes; At += sizeof(std::int16_t)) {
    const auto Sum = static_cast<std::int16_t>(std::clamp(SampleAt(Out + At) + SampleAt(In + At), Lowest, Highest));
    std::memcpy(Out + At, &Sum, sizeof Sum);
  }
}

TVoice& TVoiceMixer::Start(const void* Source, std::shared_ptr<const TDecodedSound> Sound, bool Looped,
                           int MaxPlayingCount) {
  if (MaxPlayingCount > 0) {
    auto Count =
        std::count_if(FVoices.begin(), FVoices.end(), [Source](const TVoice& V) { return V.Source == Source; });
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
      if (Voice.Position >= Sound.Bytes.size()) Voice.Position = 0;  // looped
      const std::size_t Span = std::min(Length - Done, Sound.Bytes.size() - Voice.Position);
      // Only the stretch that is heard is added; the rest is silence already.
      const std::size_t From = std::max(Voice.Position, Sound.HeardFrom);
      const std::size_t To = std::min(Voice.Position + Span, Sound.HeardTo);
      if (Heard && From < To)
        AddSaturated(Buffer.data() + Done + (From - Voice.Position), Sound.Bytes.data() + From, To - From);
      Voice.Position += Span;
      Done += Span;
      if (Sound.Bytes.empty()) break;
    }
  }
  std::erase_if(FVoices, [](const TVoice& Voice) { return Voice.Ended(); });
}

bool TVoiceMixer::Playing(std::uint64_t Serial) const {
  return std::any_of(FVoices.begin(), FVoices.end(), [Serial](const TVoice& V) { return V.Serial == Serial; });
}

void TVoiceMixer::StopWhere(const std::function<bool(const TVoice&)>& Which) { std::erase_if(FVoices, Which); }

}  // namespace detail
