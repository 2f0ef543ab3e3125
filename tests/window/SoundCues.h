// The sound cues the window starts, as its sound list holds them: the copies started and
// not ended, oldest first. Each is read right after the action that started it, long before
// any cue's first 180 ms have passed, so none has ended yet; reading stops them, so the next
// reading sees only what comes after.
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
  void Close() {}
  // Once the window is up: it must have opened a sound device.
  static ::testing::AssertionResult Shared() {
    for (SDL_AudioDeviceID Id = 1; Id <= 16; ++Id)
      if (SDL_GetAudioDeviceStatus(Id) != SDL_AUDIO_STOPPED) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window opened no sound device";
  }

  // The cues started since the last call, oldest first, as sound indices (sndFall ...).
  static std::vector<int> Take(TDXWaveList& Sounds) {
    std::vector<int> Cues = Sounds.Playing();
    Sounds.Stop();
    return Cues;
  }
};
