#include "AudioDeviceThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace detail {

struct TAudioDeviceThread::TShared {
  std::mutex Lock;
  std::condition_variable Changed;
  SDL_AudioSpec Want{};
  TNotes Notes;
  std::chrono::steady_clock::time_point Deadline;
  bool Opened = false;  // the opening has ended
  SDL_AudioDeviceID Device = 0;
  SDL_AudioSpec Spec{};
  bool Running = false;  // the device has taken its first buffer
  bool Quiet = false;    // no note is passed on any more
  bool CloseAsked = false;
  bool Closed = false;  // nothing is open any more
};

namespace {

using TShared = TAudioDeviceThread::TShared;

// SDL's audio driver is one for the process: started by the first opening, stopped by the
// last closing. Openings and closings take turns; one that never comes back holds up only
// the threads of later ones, which are then given up too.
std::mutex DriverLock;
int DriverUsers = 0;
// A thread was left inside SDL's audio: no other may start it while it might come back.
std::atomic<bool> Abandoned{false};

void Pass(TShared& S, const std::function<void()>& Note) {
  if (!S.Quiet && Note) Note();
}

void Run(const std::shared_ptr<TShared>& S) {
  SDL_AudioDeviceID Device = 0;
  SDL_AudioSpec Spec{};
  {
    std::lock_guard<std::mutex> Driver(DriverLock);
    if (DriverUsers > 0 || SDL_AudioInit(nullptr) == 0) {
      ++DriverUsers;
      Device = SDL_OpenAudioDevice(nullptr, 0, &S->Want, &Spec,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
      if (Device == 0 && --DriverUsers == 0) SDL_AudioQuit();
    }
  }
  {
    std::lock_guard<std::mutex> Guard(S->Lock);
    S->Opened = true;
    S->Device = Device;
    S->Spec = Spec;
    S->Closed = Device == 0;
    // Under the lock: once the main thread has silenced the notes, none is passed any more.
    Pass(*S, S->Notes.Opened);
  }
  S->Changed.notify_all();
  if (Device == 0) return;

  std::unique_lock<std::mutex> Guard(S->Lock);
  S->Changed.wait(Guard, [&S] { return S->CloseAsked; });
  Guard.unlock();
  {
    std::lock_guard<std::mutex> Driver(DriverLock);
    SDL_CloseAudioDevice(Device);
    if (--DriverUsers == 0) SDL_AudioQuit();
  }
  Guard.lock();
  S->Closed = true;
  Guard.unlock();
  S->Changed.notify_all();
}

void Watch(const std::shared_ptr<TShared>& S) {
  std::unique_lock<std::mutex> Guard(S->Lock);
  const auto Settled = [&S] { return S->Running || S->Quiet || (S->Opened && S->Device == 0); };
  if (S->Changed.wait_until(Guard, S->Deadline, Settled)) return;
  Pass(*S, S->Notes.Late);
  S->Quiet = true;
}

// The opening runs on a thread of SDL's own: SDL keeps its error text per thread and frees it
// when one of its own threads ends, never for another thread (a failed opening sets it).
void StartOpening(const std::shared_ptr<TShared>& S) {
  auto Owned = std::make_unique<std::shared_ptr<TShared>>(S);
  const auto Body = [](void* Data) -> int {
    const std::unique_ptr<std::shared_ptr<TShared>> Shared(static_cast<std::shared_ptr<TShared>*>(Data));
    Run(*Shared);
    return 0;
  };
  if (SDL_Thread* Thread = SDL_CreateThread(Body, "brikkon-audio", Owned.get())) {
    static_cast<void>(Owned.release());
    SDL_DetachThread(Thread);
    return;
  }
  std::thread(Run, S).detach();
}

}  // namespace

std::shared_ptr<TAudioDeviceThread> TAudioDeviceThread::Start(const SDL_AudioSpec& Want, TNotes Notes) {
  if (Abandoned) return nullptr;
  auto S = std::make_shared<TShared>();
  S->Want = Want;
  S->Notes = std::move(Notes);
  S->Deadline = std::chrono::steady_clock::now() + AudioStartTimeout;
  // Neither thread is ever waited for: one that is stuck in the sound server must not hold up
  // the end of the program. Each keeps what it uses alive itself.
  StartOpening(S);
  if (S->Notes.Late) std::thread(Watch, S).detach();
  return std::make_shared<TAudioDeviceThread>(S);
}

bool TAudioDeviceThread::WaitOpened() {
  std::unique_lock<std::mutex> Guard(FShared->Lock);
  return FShared->Changed.wait_until(Guard, FShared->Deadline, [this] { return FShared->Opened; });
}

SDL_AudioDeviceID TAudioDeviceThread::Device() const {
  std::lock_guard<std::mutex> Guard(FShared->Lock);
  return FShared->Device;
}

SDL_AudioSpec TAudioDeviceThread::Spec() const {
  std::lock_guard<std::mutex> Guard(FShared->Lock);
  return FShared->Spec;
}

void TAudioDeviceThread::NoteRunning() {
  {
    std::lock_guard<std::mutex> Guard(FShared->Lock);
    FShared->Running = true;
  }
  FShared->Changed.notify_all();
}

bool TAudioDeviceThread::Running() const {
  std::lock_guard<std::mutex> Guard(FShared->Lock);
  return FShared->Running;
}

bool TAudioDeviceThread::WaitRunning() {
  std::unique_lock<std::mutex> Guard(FShared->Lock);
  return FShared->Changed.wait_until(Guard, FShared->Deadline, [this] { return FShared->Running; });
}

void TAudioDeviceThread::CancelWatch() {
  {
    std::lock_guard<std::mutex> Guard(FShared->Lock);
    FShared->Quiet = true;
  }
  FShared->Changed.notify_all();
}

bool TAudioDeviceThread::Close(std::chrono::milliseconds Timeout) {
  std::unique_lock<std::mutex> Guard(FShared->Lock);
  FShared->Quiet = true;
  FShared->CloseAsked = true;
  FShared->Changed.notify_all();
  if (FShared->Changed.wait_for(Guard, Timeout, [this] { return FShared->Closed; })) return true;
  Abandoned = true;
  return false;
}

}  // namespace detail
