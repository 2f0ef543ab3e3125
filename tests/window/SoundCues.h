// The sound cues the window starts, as the mixer holds them. The test opens the sound
// device itself before the window exists, with the format the window's sound component
// asks for, and pauses it: the component's own opening then shares that device (the mixer
// counts openings of a device already open in the same format), so nothing is ever played
// to the end. Every copy started stays on its mixer channel, and the mixer gives each new
// copy the lowest free channel, so the channels read in order are the cues in the order
// they were started.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "BrikkonFrm.h"
#include "WindowFixture.h"

class TCueRecorder {
 public:
  // Before the window is built.
  void Open() {
    ASSERT_EQ(Mix_OpenAudioDevice(48000, AUDIO_S16SYS, 2, 1024, nullptr,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE),
              0)
        << Mix_GetError();
    FOpen = true;
    for (SDL_AudioDeviceID Id = 1; Id < 64 && FDevice == 0; ++Id)
      if (SDL_GetAudioDeviceStatus(Id) == SDL_AUDIO_PLAYING) FDevice = Id;
    ASSERT_NE(FDevice, 0u);
    SDL_PauseAudioDevice(FDevice, 1);
  }
  // After the window is gone.
  void Close() {
    if (!FOpen) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    FOpen = false;
  }
  // The window must have taken the paused device rather than opened one of its own.
  ::testing::AssertionResult Shared() const {
    if (SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_PAUSED) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the sound component opened the device in another format; "
                                            "open it here as the component does";
  }

  // The cues started since the last call, oldest first, as sound indices (sndFall ...);
  // they are stopped, so the next call sees only what comes after.
  std::vector<int> Take(TDXWaveList& Sounds) {
    std::vector<Mix_Chunk*> Started = Playing();
    Mix_HaltChannel(-1);
    if (FIndex.empty()) Learn(Sounds);
    std::vector<int> Cues;
    for (Mix_Chunk* Chunk : Started) Cues.push_back(FIndex.count(Chunk) != 0 ? FIndex.at(Chunk) : -1);
    return Cues;
  }

 private:
  static std::vector<Mix_Chunk*> Playing() {
    std::vector<Mix_Chunk*> Chunks;
    const int Channels = Mix_AllocateChannels(-1);
    for (int Channel = 0; Channel < Channels; ++Channel)
      if (Mix_Playing(Channel) != 0) Chunks.push_back(Mix_GetChunk(Channel));
    return Chunks;
  }
  // Which decoded sound is which: each is started once, last first, which also shows that the
  // channels hold the copies in the order they were started.
  void Learn(TDXWaveList& Sounds) {
    for (int Index = Sounds.Count() - 1; Index >= 0; --Index) Sounds[Index].Play(false);
    const std::vector<Mix_Chunk*> Chunks = Playing();
    ASSERT_EQ(static_cast<int>(Chunks.size()), Sounds.Count());
    for (int Index = 0; Index < Sounds.Count(); ++Index)
      FIndex[Chunks[static_cast<std::size_t>(Sounds.Count() - 1 - Index)]] = Index;
    Mix_HaltChannel(-1);
  }

  bool FOpen = false;
  SDL_AudioDeviceID FDevice = 0;
  std::map<Mix_Chunk*, int> FIndex;
};
