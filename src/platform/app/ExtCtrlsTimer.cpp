// The message timer. It owns no thread: the application's loop asks each timer for
// its deadline and calls Tick once it has passed, so ticks come between other
// messages, one at a time, and also inside nested loops of modal dialogs.
#include "Classes.h"
#include "Clock.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include <cstdint>

namespace {

std::uint64_t NowMs() {
  if (Application != nullptr) return Application->Clock().NowMs();
  static const TSystemClock Fallback;
  return Fallback.NowMs();
}

}  // namespace

TTimer::TTimer() {
  if (Application != nullptr) Application->AddTimer(this);
  Restart();
}

TTimer::~TTimer() {
  if (Application != nullptr) Application->RemoveTimer(this);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Restart();
}

void TTimer::SetInterval(std::uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  Restart();
}

// A fresh period of the full interval from now; no deadline while stopped or at interval 0.
void TTimer::Restart() { FDeadline = (FEnabled && FInterval > 0) ? NowMs() + FInterval : 0; }

void TTimer::Tick() {
  if (FDeadline == 0) return;
  // The next period starts when this tick is taken, before the handler runs: a handler
  // that opens a modal dialog keeps this timer ticking at its period inside the dialog's
  // loop, and a deadline the handler sets (a restart, a stop) is left as it set it.
  // However late the tick comes, the periods missed meanwhile collapse into this one.
  FDeadline = NowMs() + FInterval;
  // A copy, so a handler that destroys its own timer does not pull the code from under itself.
  const TObjectEvent Handler = OnTimer;
  if (Handler) Handler(this);
}
