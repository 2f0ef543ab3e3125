// The sound device and the sound list on SDL's mixer. Each sound is decoded once per
// opening of the device into the device format; each start takes a mixer channel of
// its own, and channels are added whenever all are busy, so copies of a sound overlap
// freely and share the decoded samples. While nothing plays the device rests, so a
// game left alone (or played with sound off) costs the audio thread nothing.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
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
// SDL keeps at most this many devices open, numbered from 1.
constexpr SDL_AudioDeviceID MaxDeviceId = 16;

// The devices open now, by number.
std::vector<SDL_AudioDeviceID> OpenDevices() {
  std::vector<SDL_AudioDeviceID> Devices;
  for (SDL_AudioDeviceID Id = 1; Id <= MaxDeviceId; ++Id)
    if (SDL_GetAudioDeviceStatus(Id) != SDL_AUDIO_STOPPED) Devices.push_back(Id);
  return Devices;
}

}  // namespace

struct TDXSoundNative {
  bool Open = false;
  bool Focused = false;
  // The device this component opened itself, whose rests it manages; 0 when the mixer
  // was open already (another part of the program owns the device and its pauses).
  SDL_AudioDeviceID Device = 0;
  bool Resting = false;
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

  // A paused SDL device still has its thread hand a buffer of silence to the driver every
  // period (about 47 times a second); holding the device's lock parks that thread in the
  // wait for it until a sound starts. Paused first, so a driver that feeds the device from
  // a thread of its own sees the pause and writes silence without waiting for the lock.
  // Main thread only: the lock belongs to the thread that took it.
  void Rest() {
    if (Device == 0 || Resting) return;
    SDL_PauseAudioDevice(Device, 1);
    SDL_LockAudioDevice(Device);
    Resting = true;
  }
  void Wake() {
    if (!Resting) return;
    SDL_UnlockAudioDevice(Device);
    SDL_PauseAudioDevice(Device, 0);
    Resting = false;
  }
  void RestIfQuiet() {
    if (Mix_Playing(-1) == 0) Rest();
  }

  // The component whose device follows the channels (main thread only), and the copies
  // started on its device that have not ended yet.
  static TDXSoundNative* Managing;
  static std::atomic<int> Copies;
  // Counted before the mixer gets the copy, so that its end can never be seen first.
  void Starting() const {
    if (Device != 0) ++Copies;
  }
  void NotStarted() const {
    if (Device != 0) --Copies;
  }
  // The mixer calls this when a copy ends, on the audio thread with the device locked (or
  // on the main thread when a copy is stopped): the device cannot be paused from here, so
  // when the last copy has ended the main thread is asked to look once the current
  // messages are handled. A copy started meanwhile keeps the device awake.
  static void ChannelFinished(int) {
    if (Copies.fetch_sub(1) != 1) return;
    TApplication::Post([] {
      if (Managing != nullptr) Managing->RestIfQuiet();
    });
  }
};

TDXSoundNative* TDXSoundNative::Managing = nullptr;
std::atomic<int> TDXSoundNative::Copies{0};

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
  const std::vector<SDL_AudioDeviceID> Before = OpenDevices();
  if (Mix_OpenAudioDevice(DeviceFrequency, AUDIO_S16SYS, DeviceChannels, DeviceBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    // No device: the game runs silent and says nothing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The mixer names no device; the one that has just appeared is its own. When none did,
  // the mixer shares a device someone else opened, and its pauses stay theirs.
  std::vector<SDL_AudioDeviceID> New = OpenDevices();
  std::erase_if(New, [&Before](SDL_AudioDeviceID Id) { return std::ranges::find(Before, Id) != Before.end(); });
  if (New.size() == 1 && TDXSoundNative::Managing == nullptr) {
    FNative->Device = New.front();
    TDXSoundNative::Managing = FNative.get();
    TDXSoundNative::Copies = 0;
    Mix_ChannelFinished(TDXSoundNative::ChannelFinished);
    FNative->Rest();  // nothing plays yet
  }
  Mix_AllocateChannels(InitialChannels);
  FNative->Open = true;
  FNative->Focused = FOwner.Focused();
  FNative->ApplyVolume();
  for (TDXWaveList* List : FNative->WaveLists) List->Restore();
}

void TDXSound::Finalize() {
  if (!FNative->Open) return;
  if (TDXSoundNative::Managing == FNative.get()) {
    Mix_ChannelFinished(nullptr);
    TDXSoundNative::Managing = nullptr;
  }
  Mix_HaltChannel(-1);
  for (TDXWaveList* List : FNative->WaveLists) List->Unload();
  // Closing waits for the device's thread, which must not be left parked on the lock.
  FNative->Wake();
  FNative->Device = 0;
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
  TDXSoundNative& Mixer = *N.Sound->Native();
  Mixer.Starting();  // before any copy is stopped below, so the device is not sent to rest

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
    Mixer.ApplyVolume();  // new channels start at full volume
    Channel = Mix_PlayChannel(Count, N.Chunk, Loops);
  }
  if (Channel < 0) {
    Mixer.NotStarted();
    return;
  }
  // A resting device wakes with the copy already on its channel, so the first buffer it
  // mixes carries the sound's start.
  Mixer.Wake();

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
