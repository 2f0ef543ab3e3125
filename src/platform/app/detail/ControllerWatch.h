// Wakes the loop when a controller speaks, so that an untouched controller costs the loop
// nothing. Platform-internal.
//
// Where the system offers something to wait on (a controller's device node on Linux), the watch
// waits on it on a thread of its own and, when a controller speaks, raises a signal and calls the
// wake function, which wakes the loop to read the controllers. After speaking, a controller is
// left alone for the rest period, so one that never stops talking (a stick that jitters) wakes
// the loop no more often than the fixed pace would; one that is still talking every time its rest
// ends, RestsBeforeGivingUp times in a row, streams (some drivers send every report, changed or
// not) and is given up on. A controller that is not watched, or no longer, is read by the loop at
// the fixed pace. How the watch waits is the system's own (backends/<system>/).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace detail {

class TControllerWatch {
 public:
  static constexpr int RestsBeforeGivingUp = 60;  // about a second of talk without a pause

  // Wake is called on the watch's thread, never after Forget or ForgetAll has returned for
  // the controller that spoke.
  TControllerWatch(std::function<void()> Wake, std::uint64_t RestMs);
  ~TControllerWatch();
  TControllerWatch(const TControllerWatch&) = delete;
  TControllerWatch& operator=(const TControllerWatch&) = delete;

  // Starts watching the controller Id through its device node at Path; false when it cannot be
  // watched (no node, a node that cannot be opened, or nothing to watch on this system).
  bool Watch(std::int32_t Id, const std::string& Path);
  void Forget(std::int32_t Id);
  void ForgetAll();
  // Whether the controller Id is being watched: false once it was given up on, or went away.
  bool Watching(std::int32_t Id) const;
  // Paused, no controller is watched (what is said meanwhile waits for the resumption).
  void Pause(bool Paused);
  // Whether a controller spoke since the last call.
  bool TakeSignal();

 private:
  struct TImpl;  // the system's own
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace detail
