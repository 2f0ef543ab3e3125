// The sound cues the window starts, as its sound list holds them. Once the window is up,
// the recorder holds the sound device's lock, so the device mixes nothing and every copy
// started stays where it began; the list gives the copies in the order they were started.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "BrikkonFrm.h"
#include "WindowFixture.h"

class TCueRecorder {
 public:
  // Before the window is built.
  void Open() {}
  // After the window is gone.
  void Close() {
    if (FDevice != 0 && SDL_GetAudioDeviceStatus(FDevice) != SDL_AUDIO_STOPPED) SDL_UnlockAudioDevice(FDevice);
    FDevice = 0;
  }
  // Once the window is up: its device must be open; from here it holds still.
  ::testing::AssertionResult Shared() {
    for (SDL_AudioDeviceID Id = 1; Id <= 16 && FDevice == 0; ++Id)
      if (SDL_GetAudioDeviceStatus(Id) != SDL_AUDIO_STOPPED) FDevice = Id;
    if (FDevice == 0) return ::testing::AssertionFailure() << "the window opened no sound device";
    SDL_LockAudioDevice(FDevice);
    return ::testing::AssertionSuccess();
  }

  // The cues started since the last call, oldest first, as sound indices (sndFall ...);
  // they are stopped, so the next call sees only what comes after.
  static std::vector<int> Take(TDXWaveList& Sounds) {
    std::vector<int> Cues = Sounds.Playing();
    Sounds.Stop();
    return Cues;
  }

 private:
  SDL_AudioDeviceID FDevice = 0;
};
