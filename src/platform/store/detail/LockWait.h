// How a writer of the settings file waits while another copy of the game holds the file's lock:
// the same on every system that keeps the key in a file, whatever call takes the lock there.
#pragma once

#include <functional>
#include <string>

#include "RegStoreError.h"

namespace Store {

// One attempt at the lock.
enum class TLockTry { Got, Held, Failed };

// Calls TryOnce until it answers Got or Failed, pausing RetryMs between attempts while another
// holds the lock, for TimeoutMs of the installed waiter's time (LockWaiter) and never more than
// five times that in real time. Returns the last answer: Held when the wait ran out.
TLockTry WaitForLock(const std::function<TLockTry()>& TryOnce, unsigned TimeoutMs, unsigned RetryMs);

// The error of a wait that ran out: LockPath, held for more than TimeoutMs by another program.
EStoreError LockHeldTooLong(const std::string& LockPath, unsigned TimeoutMs, int Error);

}  // namespace Store
