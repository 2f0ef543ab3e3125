// Where time comes from. The message loop and the timers read a clock object, so
// window-level tests can replace it with one they step by hand.
#pragma once

#include <cstdint>

class TClock {
 public:
  virtual ~TClock() = default;
  // Milliseconds on a monotonic scale.
  virtual std::uint64_t NowMs() const = 0;
  // Milliseconds since midnight of the current UTC time (the random generator's seed).
  virtual std::uint32_t UtcMillisecondsOfDay() const = 0;
  // True for a clock that only moves when told to: the loop then never sleeps on it.
  virtual bool IsManual() const { return false; }
};

class TSystemClock final : public TClock {
 public:
  std::uint64_t NowMs() const override;
  std::uint32_t UtcMillisecondsOfDay() const override;
};

class TManualClock final : public TClock {
 public:
  std::uint64_t NowMs() const override { return FNow; }
  std::uint32_t UtcMillisecondsOfDay() const override { return FTimeOfDay; }
  bool IsManual() const override { return true; }
  void Advance(std::uint64_t Ms) { FNow += Ms; }
  void SetTimeOfDay(std::uint32_t Ms) { FTimeOfDay = Ms; }

 private:
  std::uint64_t FNow = 1000;
  std::uint32_t FTimeOfDay = 0;
};
