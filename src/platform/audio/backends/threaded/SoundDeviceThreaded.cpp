// The sound device on a thread of its own, as SDL's desktop audio drivers run it. The device is
// opened on a thread that does nothing else (AudioDeviceThread.h): a sound server that never starts
// the stream holds up that thread only, and after AudioStartTimeout the game goes on without sound.
//
// The device's callback runs on the device's thread. A resting device's thread waits inside its
// callback, holding back the next buffer, so the sound server has nothing to ask for and neither
// thread wakes until a sound is due; a start wakes it to look again. The main thread's loop has
// no part in it.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "AudioDeviceThread.h"
#include "Forms.h"
#include "detail/RestScheduler.h"
#include "detail/SoundDevice.h"

namespace detail {

namespace {

class TThreadedSoundDevice final : public TSoundDevice {
 public:
  TThreadedSoundDevice(TSoundVoices& Voices, TSoundDeviceOwner& Owner) : FVoices(Voices), FOwner(Owner) {}
  ~TThreadedSoundDevice() override { *FCell = nullptr; }
  TThreadedSoundDevice(const TThreadedSoundDevice&) = delete;
  TThreadedSoundDevice& operator=(const TThreadedSoundDevice&) = delete;

  void Open() override;
  void OpenWhenIdle() override;
  bool OpenPending() const override { return FOpenPending; }
  bool IsOpen() const override { return FDevice != 0; }
  void VoiceStarted() override { FWakeup.notify_one(); }
  void Close() override;

 private:
  SDL_AudioSpec Wanted();
  // The opening's end and its running late, on the main thread.
  void OpeningEnded();
  void OpeningLate();
  // Takes the device the opening ended with into use; false when there is none.
  bool FinishOpening();
  // The sound server did not start the sound in time: says so once, and the game goes on
  // without sound for the rest of the run.
  void GiveUp();
  // Stops and pauses the open device for good, before it is closed.
  void ReleaseDevice();

  // ---- the device's thread ----
  static void SDLCALL Mix(void* User, Uint8* Stream, int Length) {
    static_cast<TThreadedSoundDevice*>(User)->MixInto(Stream, static_cast<std::size_t>(Length));
  }
  void MixInto(Uint8* Stream, std::size_t Length);
  // Waits, under Guard, until a voice has something to be heard within the wake lead (a start
  // wakes it to look again), or the device closes.
  void RestUntilDue(std::unique_lock<std::mutex>& Guard);

  TSoundVoices& FVoices;
  TSoundDeviceOwner& FOwner;
  SDL_AudioDeviceID FDevice = 0;
  // Between OpenWhenIdle and the opening.
  bool FOpenPending = false;
  // The thread the device is opened and closed on, from the start of an opening to the end
  // of the closing.
  std::shared_ptr<TAudioDeviceThread> FOpener;
  // The device's thread has mixed its first buffer.
  std::atomic<bool> FFirstBuffer{false};
  // The sound server did not start the sound in time: silent for the rest of the run.
  bool FGaveUp = false;
  // The device's thread rests inside its own callback, waiting on this under the voices' lock.
  // SDL holds the device's lock around the callback, so nothing here takes that lock.
  std::condition_variable FWakeup;
  bool FClosing = false;  // under the voices' lock: the device is being closed, its thread must not rest any more
  // The loop's calls reach the device through this cell, which is emptied when the device goes.
  std::shared_ptr<TThreadedSoundDevice*> FCell = std::make_shared<TThreadedSoundDevice*>(this);
};

SDL_AudioSpec TThreadedSoundDevice::Wanted() { return WantedDeviceSpec(Mix, this); }

void TThreadedSoundDevice::Open() {
  FOpenPending = false;
  if (IsOpen() || FGaveUp) return;
  // An opening started when the loop went idle may be on its way: it is waited for.
  if (FOpener == nullptr) FOpener = TAudioDeviceThread::Start(Wanted(), {});
  if (FOpener == nullptr || !FOpener->WaitOpened()) {
    GiveUp();
    return;
  }
  if (FinishOpening() && !FOpener->WaitRunning()) GiveUp();
}

void TThreadedSoundDevice::OpenWhenIdle() {
  if (IsOpen() || FOpenPending || FOpener != nullptr || FGaveUp) return;
  if (Application == nullptr) {
    Open();
    return;
  }
  FOpenPending = true;
  Application->WhenIdle([Cell = FCell] {
    // Gone, closed or opened meanwhile: nothing left to do.
    if (*Cell == nullptr || !(*Cell)->FOpenPending || (*Cell)->FOpener != nullptr) return;
    // The opening starts from a message of its own, after the rest of this idle pass: the
    // loop's own start-up work then (the game controllers') changes SDL's hints and
    // subsystems, which the opening thread reads.
    TApplication::Post([Cell] {
      TThreadedSoundDevice* Device = *Cell;
      if (Device == nullptr || !Device->FOpenPending || Device->FOpener != nullptr) return;
      TAudioDeviceThread::TNotes Notes;
      // Passed on from the opening's threads; the device may be gone by the time they run.
      Notes.Opened = [Cell] {
        TApplication::Post([Cell] {
          if (*Cell != nullptr) (*Cell)->OpeningEnded();
        });
      };
      Notes.Late = [Cell] {
        TApplication::Post([Cell] {
          if (*Cell != nullptr) (*Cell)->OpeningLate();
        });
      };
      Device->FOpener = TAudioDeviceThread::Start(Device->Wanted(), std::move(Notes));
      if (Device->FOpener == nullptr) Device->GiveUp();
    });
  });
}

void TThreadedSoundDevice::OpeningEnded() {
  if (FOpener == nullptr || IsOpen() || FGaveUp || !FOpenPending) return;
  FOpenPending = false;
  FinishOpening();
}

void TThreadedSoundDevice::OpeningLate() {
  if (FOpener != nullptr && !FOpener->Running()) GiveUp();
}

bool TThreadedSoundDevice::FinishOpening() {
  FDevice = FOpener->Device();
  if (FDevice == 0) {
    // No device: the game runs silent and says nothing.
    FOpener.reset();
    FOwner.DeviceGone();
    return false;
  }
  FFirstBuffer = false;
  FOwner.DeviceOpened(FOpener->Spec());
  // A device opens paused. Its thread runs from now on, and rests in its first buffer until
  // something is to be heard.
  SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

void TThreadedSoundDevice::GiveUp() {
  if (!FGaveUp)
    std::fprintf(stderr,
                 "Brikkon: the sound server did not start the sound within %d seconds; playing on without "
                 "sound\n",
                 static_cast<int>(AudioStartTimeout.count() / 1000));
  FGaveUp = true;
  FOpenPending = false;
  FOwner.DeviceGone();
  if (FOpener == nullptr) return;
  FOpener->CancelWatch();
  if (IsOpen()) ReleaseDevice();
  // Its thread may never come back from the sound server: it is not waited for.
  FOpener->Close(std::chrono::milliseconds(0));
  FOpener.reset();
}

void TThreadedSoundDevice::ReleaseDevice() {
  // The device's thread must not be left resting in its callback, and is never called back
  // again once paused, even when it is stuck in the sound server and comes back later.
  {
    std::lock_guard<std::mutex> Guard(FVoices.Lock);
    FClosing = true;
  }
  FWakeup.notify_all();
  SDL_PauseAudioDevice(FDevice, 1);
  FDevice = 0;
  std::lock_guard<std::mutex> Guard(FVoices.Lock);
  FClosing = false;
  FVoices.Rest.Reset();
  FVoices.Mixer.StopAll();
}

void TThreadedSoundDevice::Close() {
  FOpenPending = false;
  if (FOpener == nullptr) return;
  FOpener->CancelWatch();
  if (IsOpen()) {
    FOwner.DeviceGone();
    ReleaseDevice();
  }
  // A closing that does not end in time is left to its thread: the program must end.
  FOpener->Close(AudioCloseTimeout);
  FOpener.reset();
}

void TThreadedSoundDevice::MixInto(Uint8* Stream, std::size_t Length) {
  if (!FFirstBuffer.exchange(true)) FOpener->NoteRunning();
  std::unique_lock<std::mutex> Guard(FVoices.Lock);
  if (!FClosing && TRestScheduler::MayRest(FVoices.Mixer)) RestUntilDue(Guard);
  FVoices.Mixer.Mix(std::span<std::uint8_t>(Stream, Length), FVoices.Heard.load(std::memory_order_relaxed));
}

void TThreadedSoundDevice::RestUntilDue(std::unique_lock<std::mutex>& Guard) {
  FVoices.Rest.Rest(FVoices.Mixer);
  while (!FClosing) {
    const std::optional<std::uint64_t> WakeIn = FVoices.Rest.WakeInMs(FVoices.Mixer);
    if (WakeIn && *WakeIn == 0) break;
    if (!WakeIn) {
      FWakeup.wait(Guard);
    } else {
      FWakeup.wait_for(Guard, std::chrono::milliseconds(*WakeIn));
    }
  }
  FVoices.Rest.Wake(FVoices.Mixer);
}

}  // namespace

std::unique_ptr<TSoundDevice> TSoundDevice::Create(TSoundVoices& Voices, TSoundDeviceOwner& Owner) {
  return std::make_unique<TThreadedSoundDevice>(Voices, Owner);
}

}  // namespace detail
