// When the sound device may rest and when it must wake. The game's cues are short sounds
// with long silent stretches around them, started a few times a second, and a running device
// costs its thread and the sound server's client several wake-ups per buffer: so the device
// rests whenever no voice has anything to be heard soon, and wakes a little before the first
// sample that is heard. While it rests, voices keep time by the clock and take up where the
// time has brought them; a voice that has not reached what is heard yet never skips any of
// it, so no cue loses its start.
//
// Only decisions: the device's thread does the waiting, asks how long it may wait, and calls
// Wake when that time is up or a copy started. Everything runs under the lock the voices are
// kept under. Platform-internal.
#pragma once

#include <cstdint>
#include <optional>

#include "Clock.h"
#include "VoiceMixer.h"

namespace detail {

// A resting device wakes this long before a voice's first sample that is heard, so the
// first buffer it mixes already carries the start of the sound; every buffer costs the
// device's thread wake-ups from the sound server. A late wake delays a sound by as much;
// it never cuts its start.
inline constexpr std::uint64_t WakeLeadMs = 10;
// The device rests only when nothing is heard for at least this long: resting and waking
// cost wake-ups of their own, and a device woken in time for a sound must not be sent to
// rest again in the silence just before it.
inline constexpr std::uint64_t RestLeadMs = 100;

class TRestScheduler {
 public:
  // Clock is read on every decision and must outlive the scheduler.
  explicit TRestScheduler(const TClock& Clock) : FClock(&Clock) {}

  bool Resting() const { return FResting; }

  // No voice has anything to be heard within the rest lead.
  static bool MayRest(const TVoiceMixer& Mixer);

  // The device goes to rest. Voices past what they have to be heard have only silence left
  // and end here; the others keep time by the clock from now on.
  void Rest(TVoiceMixer& Mixer);
  // A copy just started: while the device rests it keeps time from AtMs, the clock reading
  // when it was played.
  void Started(TVoice& Voice, std::uint64_t AtMs) const;
  // How long the resting device may go on waiting: 0 when it must wake now, nothing when only
  // a start (or the device's closing) is to wake it.
  std::optional<std::uint64_t> WakeInMs(const TVoiceMixer& Mixer) const;
  // The device wakes: voices that kept time take up where the time has brought them, but
  // never past the start of what is heard.
  void Wake(TVoiceMixer& Mixer);
  // The device closes: whatever rest it was in is over.
  void Reset() { FResting = false; }

 private:
  // The clock reading at which the first voice has something to be heard.
  static std::optional<std::uint64_t> NextHeardMs(const TVoiceMixer& Mixer);

  const TClock* FClock;
  bool FResting = false;
};

}  // namespace detail
