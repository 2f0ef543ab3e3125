/*
 * Lets a sound device pause while nothing is audible, without voices losing their place. Rest
 * turns each voice's position into a start time on the clock, WakeInMs tells how long the device
 * may sleep, and Wake turns the times back into positions. Callers hold the lock that guards the
 * mixer.
 */
#include "detail/RestScheduler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "detail/VoiceMixer.h"

namespace detail {

bool TRestScheduler::MayRest(const TVoiceMixer& Mixer) {
  // The sounds are decoded for the device, so the lead in bytes is the same for every voice.
  const std::span<const TVoice> Voices = Mixer.Voices();
  // With no voices this is true, so an idle device rests.
  return std::all_of(Voices.begin(), Voices.end(),
                     [](const TVoice& Voice) { return Voice.QuietFor(Voice.Sound->OffsetOfMs(RestLeadMs)); });
}

void TRestScheduler::Rest(TVoiceMixer& Mixer) {
  Mixer.StopWhere([](const TVoice& Voice) { return !Voice.Looped && Voice.Position >= Voice.Sound->HeardTo; });
  const std::uint64_t Since = FClock->NowMs();
  for (TVoice& Voice : Mixer.Voices()) {
    const std::uint64_t Elapsed = Voice.Sound->MsOf(Voice.Position);
    // A voice 300 ms in at clock 1000 gets 700; the test keeps the unsigned difference from
    // wrapping.
    Voice.StartedAtMs = Since > Elapsed ? Since - Elapsed : 0;
    Voice.KeepingTime = true;
  }
  FResting = true;
}

void TRestScheduler::Started(TVoice& Voice, std::uint64_t AtMs) const {
  Voice.StartedAtMs = AtMs;
  Voice.KeepingTime = FResting;
}

// No value means nothing is due, so the wait has no limit; 0 means wake now.
std::optional<std::uint64_t> TRestScheduler::WakeInMs(const TVoiceMixer& Mixer) const {
  const std::optional<std::uint64_t> Next = NextHeardMs(Mixer);
  if (!Next) return std::nullopt;
  const std::uint64_t Now = FClock->NowMs();
  // Catches overdue times too, which would wrap in the subtraction below.
  if (*Next <= Now + WakeLeadMs) return 0;
  return *Next - WakeLeadMs - Now;
}

void TRestScheduler::Wake(TVoiceMixer& Mixer) {
  FResting = false;
  const std::uint64_t Now = FClock->NowMs();
  for (TVoice& Voice : Mixer.Voices()) {
    if (!Voice.KeepingTime) continue;
    const TDecodedSound& Sound = *Voice.Sound;
    const std::size_t Reached = Sound.OffsetOfMs(Now > Voice.StartedAtMs ? Now - Voice.StartedAtMs : 0);
    // A late wake must not cut off the beginning, so the position stops at the first heard sample.
    Voice.Position = std::min(Reached, Sound.HeardFrom);
    Voice.KeepingTime = false;
  }
}

std::optional<std::uint64_t> TRestScheduler::NextHeardMs(const TVoiceMixer& Mixer) {
  std::optional<std::uint64_t> Next;
  for (const TVoice& Voice : Mixer.Voices()) {
    // A looped voice lets the device rest only when nothing of it is ever heard.
    if (Voice.Looped || Voice.Sound->HeardFrom == Voice.Sound->HeardTo) continue;
    const std::uint64_t At = Voice.StartedAtMs + Voice.Sound->MsOf(Voice.Sound->HeardFrom);
    if (!Next || At < *Next) Next = At;
  }
  return Next;
}

}  // namespace detail
