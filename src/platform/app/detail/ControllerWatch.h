// Watches the controllers' device nodes on a thread of its own, so that an untouched
// controller costs the loop nothing. Platform-internal.
//
// A controller's device node (an evdev node on Linux) becomes readable only when the
// controller has something to say. The thread sleeps on the nodes, and when one speaks it
// drains its own copy of what was said (SDL reads its own), raises a signal and calls the
// wake function, which wakes the loop to read the controllers. After speaking, a node is left
// alone for the rest period, so a controller that never stops talking (a stick that
// jitters) wakes the loop no more often than the fixed pace would; one that is still talking
// every time its rest ends, RestsBeforeGivingUp times in a row, streams (some drivers send
// every report, changed or not) and is given up on: the loop then reads it at the fixed pace.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace detail {

class TControllerWatch {
 public:
  static constexpr int RestsBeforeGivingUp = 60;  // about a second of talk without a pause

  // Wake is called on the watch's thread, never after Forget or ForgetAll has returned for
  // the node that spoke.
  TControllerWatch(std::function<void()> Wake, std::uint64_t RestMs);
  ~TControllerWatch();
  TControllerWatch(const TControllerWatch&) = delete;
  TControllerWatch& operator=(const TControllerWatch&) = delete;

  // Starts watching the controller Id's node; false when it cannot be watched (no node, or
  // the node cannot be opened).
  bool Watch(std::int32_t Id, const std::string& Path);
  void Forget(std::int32_t Id);
  void ForgetAll();
  // Whether the controller Id's node is being watched: false once it was given up on, or
  // went away.
  bool Watching(std::int32_t Id) const;
  // Paused, no node is watched (what is said meanwhile waits in the node for the resumption).
  void Pause(bool Paused);
  // Whether a node spoke since the last call.
  bool TakeSignal() { return FSignal.exchange(false); }

 private:
  struct TNode {
    int Fd = -1;
    bool Lost = false;  // given up on, or gone
    int Streak = 0;     // rests in a row that ended with the node still talking
  };
  void Run();
  void Nudge();
  // Drains the node; false when it has gone away.
  static bool Drain(int Fd);

  std::function<void()> FWake;
  std::uint64_t FRestMs;
  mutable std::mutex FLock;
  std::map<std::int32_t, TNode> FNodes;
  std::vector<int> FClosing;  // descriptors the thread is to close: it may be in poll() on them
  bool FPaused = false;
  bool FStopping = false;
  bool FFailed = false;        // the thread could not wait and has ended
  int FControl[2] = {-1, -1};  // a pipe that wakes the thread for a change of the above
  std::thread FThread;
  std::atomic<bool> FSignal{false};
};

}  // namespace detail
