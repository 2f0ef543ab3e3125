/*
 * Supplies the clock and the pause for lock waiting: a waiter that really sleeps, unless another
 * is installed.
 */
#include "StoreLockWaiter.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace Store {

namespace {

class TSleepingWaiter final : public TLockWaiter {
 public:
  std::uint64_t NowMs() override {
    // The steady clock does not jump when the system time is set.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  void Pause(unsigned Ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }
};

TLockWaiter* InstalledWaiter = nullptr;

}  // namespace

// Keeps only the pointer, so the waiter must outlive its installation; null brings back the
// sleeping one.
void SetLockWaiter(TLockWaiter* Waiter) { InstalledWaiter = Waiter; }

TLockWaiter& SleepingWaiter() {
  static TSleepingWaiter Sleeping;
  return Sleeping;
}

TLockWaiter& LockWaiter() { return InstalledWaiter != nullptr ? *InstalledWaiter : SleepingWaiter(); }

}  // namespace Store
