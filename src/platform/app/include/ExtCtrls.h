// The message timer. Ticks are delivered by the application's message loop (also
// inside nested loops of modal dialogs), one at a time, never in parallel with
// input or drawing, and at most one tick is pending per timer.
//  1. Setting Enabled to its current value does nothing; True starts the period afresh; False stops the ticks.
//  2. Setting Interval to its current value does nothing; another value restarts the period when enabled.
//  3. With Interval 0 the timer does not tick, even while enabled.
#pragma once

#include <cstdint>

#include "Classes.h"

class TTimer : public TObject {
 public:
  TTimer();
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t Value);

  TObjectEvent OnTimer;

  // For the message loop: the moment of the next tick, or 0 when none is due.
  std::uint64_t Deadline() const { return FDeadline; }
  // Delivers one tick (the loop calls it when the deadline has passed) and schedules the next.
  void Tick();

 private:
  void Restart();
  bool FEnabled = true;
  std::uint32_t FInterval = 1000;
  std::uint64_t FDeadline = 0;
};
