// How a writer of the settings passes the time while another copy of the game holds the store.
// The program installs a waiter that keeps its clock ticking and its window drawing; without one
// the steady clock and a plain sleep serve. A store that never waits for another program (the
// registry) does not ask.
#pragma once

#include <cstdint>

namespace Store {

class TLockWaiter {
 public:
  virtual ~TLockWaiter() = default;
  virtual std::uint64_t NowMs() = 0;
  // Lets about Ms milliseconds pass.
  virtual void Pause(unsigned Ms) = 0;
};

void SetLockWaiter(TLockWaiter* Waiter);  // nullptr: the steady clock and a plain sleep
// The waiter installed, or the sleeping one.
TLockWaiter& LockWaiter();
// The sleeping waiter: real time, whatever is installed.
TLockWaiter& SleepingWaiter();

}  // namespace Store
