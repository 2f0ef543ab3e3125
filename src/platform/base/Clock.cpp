// The real clock: a monotonic millisecond count for the message loop and its
// timers, and the UTC time of day that seeds the random generator.
#include "Clock.h"

#include <chrono>
#include <cstdint>

std::uint64_t TSystemClock::NowMs() const {
  const auto Since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Since).count());
}

std::uint32_t TSystemClock::UtcMillisecondsOfDay() const {
  // system_clock counts UTC without leap seconds, so a day is exactly 86 400 000 ms.
  const auto Since = std::chrono::system_clock::now().time_since_epoch();
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Since).count();
  constexpr long long MsPerDay = 24LL * 60 * 60 * 1000;
  long long OfDay = Ms % MsPerDay;
  if (OfDay < 0) OfDay += MsPerDay;
  return static_cast<std::uint32_t>(OfDay);
}
