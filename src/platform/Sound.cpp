// The sound device and the sound list on SDL's mixer. Each sound is decoded once per
// opening of the device into the device format; each start takes a mixer channel of
// its own, and channels are added whenever all are busy, so copies of a sound overlap
// freely and share the decoded samples.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "DXSounds.h"
#include "Forms.h"

namespace {

// 16-bit stereo with a buffer of 1024 frames (about 21 ms at 48 kHz), so that a cue
// sounds with the move that caused it. The device may choose another rate or channel
// count; the sounds are then decoded for what it chose.
constexpr int DeviceFrequency = 48000;
constexpr int DeviceChannels = 2;
constexpr int DeviceBufferFrames = 1024;
// Mixer channels to start with; more are added whenever every one is busy.
constexpr int InitialChannels = 8;

}  // namespace

struct TDXSoundNative {
  bool Open = false;
  bool Focused = false;
  std::vector<TDXWaveList*> WaveLists;
  // The form keeps its focus listeners for its whole life; ours reaches the component
  // through this cell, which is emptied when the component goes.
  std::shared_ptr<TDXSoundNative*> Cell = std::make_shared<TDXSoundNative*>(this);

  TDXSoundNative() = default;
  TDXSoundNative(const TDXSoundNative&) = delete;
  TDXSoundNative& operator=(const TDXSoundNative&) = delete;
  ~TDXSoundNative() { *Cell = nullptr; }

  // Every channel follows the focus, including those added later: sounds are heard
  // only while the game window is the active one, and a sound started in the
  // background plays on muted, to be heard from where it is once the focus returns.
  void ApplyVolume() const {
    if (Open) Mix_Volume(-1, Focused ? MIX_MAX_VOLUME : 0);
  }
  void SetFocused(bool Value) {
    Focused = Value;
    ApplyVolume();
  }
  static void Unbind(TDXWaveList& List) { List.FDXSound = nullptr; }
};

// ---- TDXSound ----

TDXSound::TDXSound(TDXForm& Owner) : FOwner(Owner), FNative(std::make_unique<TDXSoundNative>()) {
  Owner.AddFocusListener([Cell = FNative->Cell](bool Focused) {
    if (*Cell != nullptr) (*Cell)->SetFocused(Focused);
  });
}

TDXSound::~TDXSound() {
  Finalize();
  for (TDXWaveList* List : FNative->WaveLists) TDXSoundNative::Unbind(*List);
}

void TDXSound::Initialize() {
  if (FNative->Open) return;
  // Audio is a subsystem of its own, so a missing or broken device leaves the video alone.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudioDevice(DeviceFrequency, AUDIO_S16SYS, DeviceChannels, DeviceBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    // No device: the game runs silent and says nothing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(InitialChannels);
  FNative->Open = true;
  FNative->Focused = FOwner.Focused();
  FNative->ApplyVolume();
  for (TDXWaveList* List : FNative->WaveLists) List->Restore();
}

void TDXSound::Finalize() {
  if (!FNative->Open) return;
  Mix_HaltChannel(-1);
  for (TDXWaveList* List : FNative->WaveLists) List->Unload();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  FNative->Open = false;
}

bool TDXSound::Initialized() const { return FNative->Open; }

// ---- TWaveCollectionItem ----

struct TWaveCollectionItem::TNative {
  Mix_Chunk* Chunk = nullptr;  // the decoded samples, shared by every copy playing
  TDXSound* Sound = nullptr;   // whose device they were decoded for
  // Channels of the copies started, oldest first; kept only under a MaxPlayingCount.
  std::deque<int> Channels;

  bool PlayingOn(int Channel) const { return Mix_Playing(Channel) != 0 && Mix_GetChunk(Channel) == Chunk; }
};

TWaveCollectionItem::TWaveCollectionItem(std::string AName, std::span<const std::uint8_t> WavFile)
    : Name(std::move(AName)), FWavFile(WavFile), FNative(std::make_unique<TNative>()) {}

TWaveCollectionItem::~TWaveCollectionItem() { Unload(); }

void TWaveCollectionItem::Restore(TDXSound& Sound) {
  if (!Sound.Initialized() || FNative->Chunk != nullptr || FWavFile.empty()) return;
  SDL_RWops* Source = SDL_RWFromConstMem(FWavFile.data(), static_cast<int>(FWavFile.size()));
  if (Source == nullptr) return;
  // Converts to the device's rate, format and channels; a file that cannot be read stays silent.
  FNative->Chunk = Mix_LoadWAV_RW(Source, 1);
  if (FNative->Chunk != nullptr) FNative->Sound = &Sound;
}

void TWaveCollectionItem::Unload() {
  // Freeing the samples stops every copy still playing them.
  if (FNative->Chunk != nullptr) Mix_FreeChunk(FNative->Chunk);
  FNative->Chunk = nullptr;
  FNative->Sound = nullptr;
  FNative->Channels.clear();
}

void TWaveCollectionItem::Play(bool Wait) {
  TNative& N = *FNative;
  if (N.Chunk == nullptr || N.Sound == nullptr || !N.Sound->Initialized()) return;
  const int Loops = Looped ? -1 : 0;

  if (MaxPlayingCount > 0) {
    std::erase_if(N.Channels, [&N](int Channel) { return !N.PlayingOn(Channel); });
    while (N.Channels.size() >= static_cast<std::size_t>(MaxPlayingCount)) {
      Mix_HaltChannel(N.Channels.front());
      N.Channels.pop_front();
    }
  }

  // A channel whose copy has ended is free and is taken again; when every channel is
  // busy the mixer gets more, so no copy is ever cut off to make room.
  int Channel = Mix_PlayChannel(-1, N.Chunk, Loops);
  if (Channel < 0) {
    const int Count = Mix_AllocateChannels(-1);
    Mix_AllocateChannels(std::max(Count * 2, InitialChannels));
    N.Sound->Native()->ApplyVolume();  // new channels start at full volume
    Channel = Mix_PlayChannel(Count, N.Chunk, Loops);
  }
  if (Channel < 0) return;

  if (MaxPlayingCount > 0) {
    std::erase(N.Channels, Channel);
    N.Channels.push_back(Channel);
  }
  if (Wait && !Looped) {
    while (N.PlayingOn(Channel)) SDL_Delay(5);
  }
}

// ---- TDXWaveList ----

TDXWaveList::TDXWaveList(TDXSound& DXSound) : FDXSound(&DXSound) { DXSound.Native()->WaveLists.push_back(this); }

TDXWaveList::~TDXWaveList() {
  if (FDXSound != nullptr) std::erase(FDXSound->Native()->WaveLists, this);
}

TWaveCollectionItem& TDXWaveList::Add(std::string Name, std::span<const std::uint8_t> WavFile) {
  FItems.push_back(std::make_unique<TWaveCollectionItem>(std::move(Name), WavFile));
  TWaveCollectionItem& Item = *FItems.back();
  if (FDXSound != nullptr) Item.Restore(*FDXSound);
  return Item;
}

void TDXWaveList::Restore() {
  if (FDXSound == nullptr) return;
  for (auto& Item : FItems) Item->Restore(*FDXSound);
}

void TDXWaveList::Unload() {
  for (auto& Item : FItems) Item->Unload();
}
