// The sound device's own thread: SDL's audio driver is started, the default device opened
// and, at the end, closed and the driver stopped, all on a thread that does nothing else.
// A sound server can take a connection or a stream and never start it; SDL then waits for it
// without end, in the driver's start, in the opening or in the device's first buffer. Such a
// wait holds up only this thread: the game waits for it a bounded time and then plays on
// without sound, leaving the thread to itself. Platform-internal.
//
// Only SDL's audio driver is started here (SDL_AudioInit), not the audio subsystem through
// SDL_InitSubSystem: that also starts and counts SDL's event subsystem, D-Bus connection and
// log, which the main thread starts and stops too, unguarded. The driver's own state is used
// only by this thread, the device's thread, and the main thread's pausing of the open device,
// which comes after the opening and before the closing.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace detail {

// How long the game waits for the device to open and take its first buffer before it goes
// on without sound. A sound server on the same machine takes tens of milliseconds.
inline constexpr std::chrono::milliseconds AudioStartTimeout{5000};
// How long the end of the program waits for the device to close.
inline constexpr std::chrono::milliseconds AudioCloseTimeout{2000};

class TAudioDeviceThread {
 public:
  // What the main thread is told, on the opening thread or the watch's: the opening ended
  // (the device is open, or none opened), or the time ran out before the first buffer. Both
  // may be called after the component that asked has gone, and must only pass a note on.
  struct TNotes {
    std::function<void()> Opened;
    std::function<void()> Late;
  };

  // Starts the thread, which starts the driver and opens the default device for Want, paused
  // (its callback and user data as given). With Notes, a watch tells Late when the device has
  // not taken its first buffer after AudioStartTimeout. nullptr when SDL's audio was left to a
  // thread that never came back: nothing may start it again in this process.
  static std::shared_ptr<TAudioDeviceThread> Start(const SDL_AudioSpec& Want, TNotes Notes);

  // Waits up to the start's deadline for the opening to end; false when it has not.
  bool WaitOpened();
  // The device opened (0: none did, and the driver is stopped again) and its format, once
  // the opening has ended.
  SDL_AudioDeviceID Device() const;
  SDL_AudioSpec Spec() const;
  // Called by the device's callback on its first buffer: the sound server runs the stream.
  void NoteRunning();
  bool Running() const;
  // Waits up to the start's deadline for the first buffer; false when it has not come.
  bool WaitRunning();

  // Stops the watch: Late is not called from now on.
  void CancelWatch();
  // Has the thread close the device and stop the driver, and waits up to Timeout for that to
  // end. False when it has not: the thread is then left to itself, and SDL's audio with it.
  // Pause the device first: a device whose thread is stuck in the sound server is then never
  // called back again, whenever it comes back.
  bool Close(std::chrono::milliseconds Timeout);

  struct TShared;
  explicit TAudioDeviceThread(std::shared_ptr<TShared> Shared) : FShared(std::move(Shared)) {}

 private:
  std::shared_ptr<TShared> FShared;
};

}  // namespace detail
