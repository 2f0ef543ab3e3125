// The sound device behind TDXSound: when and on which thread it opens, how it rests through the
// silence between cues and wakes in time for the next, and when a sound server that does not start
// the sound is given up on. The build picks the strategy (backends/<strategy>/): on a desktop the
// device opens on a thread of its own and its callback rests on that thread; where the callback
// runs on the main thread, it must never wait there. What is played, and when the device may rest,
// is shared: the voices (VoiceMixer.h) and the rest's rules (RestScheduler.h). Platform-internal.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "Clock.h"
#include "RestScheduler.h"
#include "VoiceMixer.h"

namespace detail {

// The copies playing, shared by the main thread, which starts and stops them, and the thread the
// device mixes on: Mixer and Rest only under Lock.
struct TSoundVoices {
  // Where the voices keep time while the device rests; starts are stamped on it too.
  TSystemClock Clock;
  mutable std::mutex Lock;
  TVoiceMixer Mixer;
  TRestScheduler Rest{Clock};
  // A window of the program has the focus: what is mixed is heard.
  std::atomic<bool> Heard{false};
};

// What the game asks of every device: 16-bit stereo with a buffer of 1024 frames (about 21 ms at
// 48 kHz), so that a cue sounds with the move that caused it. The device may choose another rate
// or channel count; the sounds are then decoded for what it chose.
inline SDL_AudioSpec WantedDeviceSpec(SDL_AudioCallback Callback, void* User) {
  SDL_AudioSpec Want{};
  Want.freq = 48000;
  Want.format = AUDIO_S16SYS;
  Want.channels = 2;
  Want.samples = 1024;
  Want.callback = Callback;
  Want.userdata = User;
  return Want;
}

// What the device tells the sound component, always on the main thread.
class TSoundDeviceOwner {
 public:
  // The device has opened for Spec and does not run yet: the sounds are decoded for it and what
  // was played meanwhile starts. It runs once this returns.
  virtual void DeviceOpened(const SDL_AudioSpec& Spec) = 0;
  // No device is to play what was played meanwhile (none opened, or it is given up on or closes):
  // that is forgotten, and the copies playing stop and the decoded sounds are released while a
  // device that was open still reports itself open.
  virtual void DeviceGone() = 0;

 protected:
  ~TSoundDeviceOwner() = default;
};

class TSoundDevice {
 public:
  // The device plays Voices and tells Owner of its opening and its end; both outlive it.
  static std::unique_ptr<TSoundDevice> Create(TSoundVoices& Voices, TSoundDeviceOwner& Owner);
  virtual ~TSoundDevice() = default;

  // Opens the default device now, and returns once it runs, or when it is given up on or none
  // opened. An opening already under way is waited for. Does nothing once open or given up on.
  virtual void Open() = 0;
  // Opens the device when the game can best spare the time (once the window and its first frame
  // are on screen), or at once without an application. Does nothing once open, opening or given up on.
  virtual void OpenWhenIdle() = 0;
  // Between OpenWhenIdle and the end of that opening: what is played meanwhile waits for it.
  virtual bool OpenPending() const = 0;
  virtual bool IsOpen() const = 0;
  // A copy was just started: a resting device looks again at when it must wake.
  virtual void VoiceStarted() = 0;
  // Closes the device (Owner hears DeviceGone first while it is open); waits a bounded time at most.
  virtual void Close() = 0;
};

}  // namespace detail
