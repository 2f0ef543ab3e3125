// The watch on the controllers' device nodes (evdev): one thread asleep in poll() on them. A node
// becomes readable only when its controller has something to say; the thread drains its own copy
// of what was said (SDL reads its own).
#include "detail/ControllerWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace detail {

namespace {

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

struct TControllerWatch::TImpl {
  TImpl(std::function<void()> Wake, std::uint64_t RestMs) : FWake(std::move(Wake)), FRestMs(RestMs) {}
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  bool Watch(std::int32_t Id, const std::string& Path);
  void Forget(std::int32_t Id);
  void ForgetAll();
  bool Watching(std::int32_t Id) const;
  void Pause(bool Paused);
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

TControllerWatch::TControllerWatch(std::function<void()> Wake, std::uint64_t RestMs)
    : FImpl(std::make_unique<TImpl>(std::move(Wake), RestMs)) {}

TControllerWatch::~TControllerWatch() = default;

bool TControllerWatch::Watch(std::int32_t Id, const std::string& Path) { return FImpl->Watch(Id, Path); }

void TControllerWatch::Forget(std::int32_t Id) { FImpl->Forget(Id); }

void TControllerWatch::ForgetAll() { FImpl->ForgetAll(); }

bool TControllerWatch::Watching(std::int32_t Id) const { return FImpl->Watching(Id); }

void TControllerWatch::Pause(bool Paused) { FImpl->Pause(Paused); }

bool TControllerWatch::TakeSignal() { return FImpl->TakeSignal(); }

TControllerWatch::TImpl::~TImpl() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FStopping = true;
  }
  if (FThread.joinable()) {
    Nudge();
    FThread.join();
  }
  for (auto& Entry : FNodes) {
    if (Entry.second.Fd >= 0) close(Entry.second.Fd);
  }
  for (const int Fd : FClosing) close(Fd);
  for (const int Fd : FControl) {
    if (Fd >= 0) close(Fd);
  }
}

bool TControllerWatch::TImpl::Watch(std::int32_t Id, const std::string& Path) {
  if (Path.empty()) return false;
  // Its own reading of the node: what the thread drains is a copy, SDL's reading is untouched.
  const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  std::lock_guard<std::mutex> Guard(FLock);
  if (FFailed) {
    close(Fd);
    return false;
  }
  if (FControl[0] < 0 && pipe2(FControl, O_CLOEXEC | O_NONBLOCK) != 0) {
    FControl[0] = FControl[1] = -1;
    close(Fd);
    return false;
  }
  TNode& Node = FNodes[Id];
  // The thread may be in poll() on a node's descriptor: only the thread closes it.
  if (Node.Fd >= 0) FClosing.push_back(Node.Fd);
  Node = TNode{Fd};
  if (!FThread.joinable()) {
    FThread = std::thread([this] { Run(); });
  } else {
    Nudge();
  }
  return true;
}

void TControllerWatch::TImpl::Forget(std::int32_t Id) {
  std::lock_guard<std::mutex> Guard(FLock);
  const auto It = FNodes.find(Id);
  if (It == FNodes.end()) return;
  if (It->second.Fd >= 0) FClosing.push_back(It->second.Fd);
  FNodes.erase(It);
  Nudge();
}

void TControllerWatch::TImpl::ForgetAll() {
  std::lock_guard<std::mutex> Guard(FLock);
  for (auto& Entry : FNodes) {
    if (Entry.second.Fd >= 0) FClosing.push_back(Entry.second.Fd);
  }
  FNodes.clear();
  Nudge();
}

bool TControllerWatch::TImpl::Watching(std::int32_t Id) const {
  std::lock_guard<std::mutex> Guard(FLock);
  const auto It = FNodes.find(Id);
  return It != FNodes.end() && !It->second.Lost;
}

void TControllerWatch::TImpl::Pause(bool Paused) {
  std::lock_guard<std::mutex> Guard(FLock);
  if (FPaused == Paused) return;
  FPaused = Paused;
  Nudge();
}

void TControllerWatch::TImpl::Nudge() {
  if (FControl[1] < 0) return;
  const char Byte = 0;
  // A full pipe has a nudge in it already.
  [[maybe_unused]] const ssize_t Written = write(FControl[1], &Byte, 1);
}

bool TControllerWatch::TImpl::Drain(int Fd) {
  char Buffer[1024];
  for (;;) {
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
    if (Got > 0) continue;
    if (Got < 0 && errno == EINTR) continue;
    // Nothing more for now; end of file or any other failure: the device is gone.
    return Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void TControllerWatch::TImpl::Run() {
  std::vector<pollfd> Fds;
  std::vector<std::int32_t> Ids;
  std::uint64_t RestUntil = 0;
  bool AfterRest = false;  // the first look at the nodes once a rest is over
  for (;;) {
    int Timeout = -1;
    bool Immediate = false;
    {
      std::lock_guard<std::mutex> Guard(FLock);
      for (const int Fd : FClosing) close(Fd);
      FClosing.clear();
      if (FStopping) return;
      Fds.assign(1, pollfd{FControl[0], POLLIN, 0});
      Ids.clear();
      const std::uint64_t Now = NowMs();
      if (Now < RestUntil) {
        Timeout = static_cast<int>(RestUntil - Now);
      } else if (!FPaused) {
        for (const auto& [Id, Node] : FNodes) {
          if (Node.Lost) continue;
          Fds.push_back(pollfd{Node.Fd, POLLIN, 0});
          Ids.push_back(Id);
        }
        Immediate = AfterRest && Ids.size() > 0;
        AfterRest = false;
      }
    }
    if (Immediate) Timeout = 0;
    const int Ready = poll(Fds.data(), Fds.size(), Timeout);
    if (Ready < 0 && errno != EINTR) {
      // Nothing to wait on: the loop reads at the fixed pace, now and for any node to come.
      std::lock_guard<std::mutex> Guard(FLock);
      for (auto& Entry : FNodes) Entry.second.Lost = true;
      FFailed = true;
      return;
    }
    if (Ready <= 0 && !Immediate) continue;
    if (Fds[0].revents != 0) {
      char Buffer[64];
      while (read(FControl[0], Buffer, sizeof Buffer) > 0) {
      }
    }
    bool Spoke = false;
    {
      // Held through the wake as well: once a node is forgotten, nothing it said wakes anyone.
      std::lock_guard<std::mutex> Guard(FLock);
      // Paused while the poll was under way: what the nodes said stays unread until the resumption.
      if (FPaused) continue;
      for (std::size_t Index = 1; Index < Fds.size(); ++Index) {
        const auto It = FNodes.find(Ids[Index - 1]);
        // Forgotten or replaced meanwhile: the descriptor waits to be closed.
        if (It == FNodes.end() || It->second.Fd != Fds[Index].fd) continue;
        TNode& Node = It->second;
        if (Fds[Index].revents == 0) {
          if (Immediate) Node.Streak = 0;
          continue;
        }
        Spoke = true;
        const bool Gone = (Fds[Index].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 || !Drain(Node.Fd);
        Node.Streak = Immediate ? Node.Streak + 1 : 0;
        if (Gone || Node.Streak >= RestsBeforeGivingUp) {
          Node.Lost = true;
          FClosing.push_back(Node.Fd);
          Node.Fd = -1;
        }
      }
      if (Spoke) {
        FSignal = true;
        FWake();
      }
    }
    if (!Spoke) continue;
    RestUntil = NowMs() + FRestMs;
    AfterRest = true;
  }
}

}  // namespace detail
