/*
 * Repeats a lock attempt until it gives an answer other than Held or the time runs out, pausing
 * through the installed waiter between tries.
 */
#include "detail/LockWait.h"

#include <cstdint>
#include <functional>
#include <string>

#include "RegStoreError.h"
#include "StoreLockWaiter.h"
#include "SysUtils.h"

namespace Store {

TLockTry WaitForLock(const std::function<TLockTry()>& TryOnce, unsigned TimeoutMs, unsigned RetryMs) {
  TLockWaiter& Sleeping = SleepingWaiter();
  TLockWaiter& Waiter = LockWaiter();
  std::uint64_t Deadline = 0;
  // However the installed waiter counts time, a wait never outlasts this in real time.
  const std::uint64_t RealDeadline = Sleeping.NowMs() + 5 * static_cast<std::uint64_t>(TimeoutMs);
  while (true) {
    const TLockTry Answer = TryOnce();
    if (Answer != TLockTry::Held) return Answer;
    const std::uint64_t Now = Waiter.NowMs();
    // Time runs from the first refusal, with 0 meaning not yet started: refused at 10000 with a
    // timeout of 3000, it gives up at the first refusal read at 13000 or later. One attempt is
    // made even with a timeout of 0.
    if (Deadline == 0) Deadline = Now + TimeoutMs;
    if (Now >= Deadline || Sleeping.NowMs() >= RealDeadline) return TLockTry::Held;
    Waiter.Pause(RetryMs);
  }
}

EStoreError LockHeldTooLong(const std::string& LockPath, unsigned TimeoutMs, int Error) {
  return EStoreError(Format("Cannot lock the settings file '%s': another program has held it for more than %u seconds",
                            LockPath.c_str(), TimeoutMs / 1000),
                     LockPath, Error);
}

}  // namespace Store
