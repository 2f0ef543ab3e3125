// The sound component and the sound list of DXSounds.h. The voices playing are mixed by
// detail/VoiceMixer.h, and detail/RestScheduler.h decides when the device rests between cues and
// when it wakes; the device itself, when and on which thread it opens and how it rests, is the
// build's own (detail/SoundDevice.h). The main thread starts and stops voices under the voices'
// lock, whatever thread the device mixes them on.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DXSounds.h"
#include "Forms.h"
#include "detail/SoundDevice.h"
#include "detail/VoiceMixer.h"
#include "detail/WavDecoder.h"

namespace {

using detail::TDecodedSound;
using detail::TVoice;

}  // namespace

// A copy played before the device opened: started with the device, from where the time
// since AtMs has brought it, but never past the first sample that is heard.
struct TPendingStart {
  TWaveCollectionItem* Item = nullptr;
  bool Looped = false;
  int MaxPlayingCount = 0;
  std::uint64_t AtMs = 0;
};

struct TDXSoundNative final : detail::TSoundDeviceOwner {
  detail::TSoundVoices Voices;
  std::unique_ptr<detail::TSoundDevice> Device = detail::TSoundDevice::Create(Voices, *this);
  std::vector<TPendingStart> PendingStarts;
  // Asked to open when idle, and nothing played yet: with the game's sound switched off the
  // device (a sound server's connection, its thread and buffers) is never opened.
  bool OpenWanted = false;
  SDL_AudioSpec Spec{};
  std::vector<TDXWaveList*> WaveLists;
  // The form keeps its focus listeners for its whole life; ours reaches the component
  // through this cell, which is emptied when the component goes.
  std::shared_ptr<TDXSoundNative*> Cell = std::make_shared<TDXSoundNative*>(this);

  TDXSoundNative() = default;
  TDXSoundNative(const TDXSoundNative&) = delete;
  TDXSoundNative& operator=(const TDXSoundNative&) = delete;
  ~TDXSoundNative() { *Cell = nullptr; }

  bool Open() const { return Device->IsOpen(); }
  // A sound is played: the opening asked for starts now.
  void OpenIfWanted() {
    if (!OpenWanted) return;
    OpenWanted = false;
    Device->OpenWhenIdle();
  }
  std::uint64_t NowMs() const { return Voices.Clock.NowMs(); }
  static void Unbind(TDXWaveList& List);
  void ForgetPending(const std::function<bool(const TWaveCollectionItem*)>& Which) {
    std::erase_if(PendingStarts, [&Which](const TPendingStart& Start) { return Which(Start.Item); });
  }
  // On the device just opened, in the order they were played.
  void StartPending(const std::vector<TPendingStart>& Starts);

  // ---- the device's news ----

  void DeviceOpened(const SDL_AudioSpec& DeviceSpec) override {
    std::vector<TPendingStart> Pending;
    Pending.swap(PendingStarts);
    Spec = DeviceSpec;
    // The owner's focus listener has kept count since the component was made; the system's
    // focus may be ahead of a gain not yet dispatched, to the game window or to a dialog.
    if (SDL_GetKeyboardFocus() != nullptr) Voices.Heard = true;
    // Only what was played waiting for the device is decoded now; every other sound when it is
    // first played, so a game with the sound switched off never holds a decoded sample.
    StartPending(Pending);
  }

  void DeviceGone() override {
    PendingStarts.clear();
    StopWhere([](const TVoice&) { return true; });
    for (TDXWaveList* List : WaveLists) List->Unload();
  }

  // ---- the main thread ----

  // A copy starts: at once on a running device; on a resting one it keeps time from AtMs
  // and the device wakes in time for what it has to be heard.
  std::uint64_t Start(const TWaveCollectionItem& Item, std::shared_ptr<const TDecodedSound> Sound, bool Looped,
                      int MaxPlayingCount, std::uint64_t AtMs) {
    std::uint64_t Serial = 0;
    {
      std::lock_guard<std::mutex> Guard(Voices.Lock);
      TVoice& Voice = Voices.Mixer.Start(&Item, std::move(Sound), Looped, MaxPlayingCount);
      Voices.Rest.Started(Voice, AtMs);
      Serial = Voice.Serial;
    }
    Device->VoiceStarted();
    return Serial;
  }

  bool Playing(std::uint64_t Serial) const {
    std::lock_guard<std::mutex> Guard(Voices.Lock);
    return Voices.Mixer.Playing(Serial);
  }

  void StopWhere(const std::function<bool(const TVoice&)>& Which) {
    if (!Open()) return;
    std::lock_guard<std::mutex> Guard(Voices.Lock);
    Voices.Mixer.StopWhere(Which);
  }
};

// ---- TDXSound ----

TDXSound::TDXSound(TDXForm& Owner) : FOwner(Owner), FNative(std::make_unique<TDXSoundNative>()) {
  Owner.AddFocusListener([Cell = FNative->Cell](bool Focused) {
    if (*Cell != nullptr) (*Cell)->Voices.Heard = Focused;
  });
}

TDXSound::~TDXSound() {
  Finalize();
  for (TDXWaveList* List : FNative->WaveLists) TDXSoundNative::Unbind(*List);
}

void TDXSound::Initialize() {
  FNative->OpenWanted = false;
  FNative->Device->Open();
  // Opened, given up on or none opened: nothing waits for the device any more.
  FNative->PendingStarts.clear();
}

void TDXSound::InitializeWhenIdle() {
  if (!FNative->Open()) FNative->OpenWanted = true;
}

void TDXSound::Finalize() {
  FNative->OpenWanted = false;
  FNative->PendingStarts.clear();
  FNative->Device->Close();
}

bool TDXSound::Initialized() const { return FNative->Open(); }

bool TDXSound::Resting() const {
  std::lock_guard<std::mutex> Guard(FNative->Voices.Lock);
  return FNative->Voices.Rest.Resting();
}

void TDXSound::Stop() {
  FNative->PendingStarts.clear();
  FNative->StopWhere([](const TVoice&) { return true; });
}

// ---- TWaveCollectionItem ----

struct TWaveCollectionItem::TNative {
  std::shared_ptr<const TDecodedSound> Decoded;  // shared by every copy playing
  TDXSound* Sound = nullptr;                     // whose device it was decoded for
  TDXSound* Bound = nullptr;                     // its list's sound component
};

void TDXSoundNative::Unbind(TDXWaveList& List) {
  List.FDXSound = nullptr;
  for (auto& Item : List.FItems) Item->FNative->Bound = nullptr;
}

void TDXSoundNative::StartPending(const std::vector<TPendingStart>& Starts) {
  for (const TPendingStart& Pending : Starts) {
    if (Pending.Item->FNative->Bound != nullptr) Pending.Item->Restore(*Pending.Item->FNative->Bound);
    const auto& Decoded = Pending.Item->FNative->Decoded;
    if (Decoded != nullptr) Start(*Pending.Item, Decoded, Pending.Looped, Pending.MaxPlayingCount, Pending.AtMs);
  }
}

TWaveCollectionItem::TWaveCollectionItem(std::string AName, std::span<const std::uint8_t> WavFile)
    : Name(std::move(AName)), FWavFile(WavFile), FNative(std::make_unique<TNative>()) {}

TWaveCollectionItem::~TWaveCollectionItem() { Unload(); }

void TWaveCollectionItem::Restore(TDXSound& Sound) {
  if (!Sound.Initialized() || FNative->Decoded != nullptr || FWavFile.empty()) return;
  // The device plays 16-bit samples only: it was opened without allowing another format.
  FNative->Decoded = detail::DecodeWav(FWavFile, Sound.Native()->Spec);
  if (FNative->Decoded != nullptr) FNative->Sound = &Sound;
}

void TWaveCollectionItem::Unload() {
  if (FNative->Bound != nullptr)
    FNative->Bound->Native()->ForgetPending([this](const auto* Item) { return Item == this; });
  // Released samples stop every copy still playing them.
  if (FNative->Sound != nullptr)
    FNative->Sound->Native()->StopWhere([this](const TVoice& V) { return V.Source == this; });
  FNative->Decoded = nullptr;
  FNative->Sound = nullptr;
}

void TWaveCollectionItem::Play(bool Wait) {
  TNative& N = *FNative;
  if (N.Bound != nullptr) N.Bound->Native()->OpenIfWanted();
  if (N.Decoded == nullptr && N.Bound != nullptr && N.Bound->Native()->Device->OpenPending()) {
    if (!Wait) {
      N.Bound->Native()->PendingStarts.push_back({this, Looped, MaxPlayingCount, N.Bound->Native()->NowMs()});
      return;
    }
    // A start that is waited for cannot wait for the loop to go idle.
    N.Bound->Initialize();
  }
  if (N.Decoded == nullptr && N.Bound != nullptr) Restore(*N.Bound);
  if (N.Decoded == nullptr || N.Sound == nullptr || !N.Sound->Initialized()) return;
  TDXSoundNative& Device = *N.Sound->Native();
  const std::uint64_t Serial = Device.Start(*this, N.Decoded, Looped, MaxPlayingCount, Device.NowMs());
  if (Wait && !Looped) {
    while (Device.Playing(Serial)) SDL_Delay(5);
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
  Item.FNative->Bound = FDXSound;
  return Item;
}

void TDXWaveList::Restore() {
  if (FDXSound == nullptr) return;
  for (auto& Item : FItems) Item->Restore(*FDXSound);
}

void TDXWaveList::Unload() {
  for (auto& Item : FItems) Item->Unload();
}

std::vector<int> TDXWaveList::Playing() const {
  std::vector<int> Indices;
  if (FDXSound == nullptr) return Indices;
  TDXSoundNative& N = *FDXSound->Native();
  // Played before the device opened: waiting to start with it.
  for (const TPendingStart& Pending : N.PendingStarts)
    for (std::size_t Index = 0; Index < FItems.size(); ++Index)
      if (FItems[Index].get() == Pending.Item) Indices.push_back(static_cast<int>(Index));
  if (!FDXSound->Initialized()) return Indices;
  std::lock_guard<std::mutex> Guard(N.Voices.Lock);
  for (const TVoice& Voice : N.Voices.Mixer.Voices())
    for (std::size_t Index = 0; Index < FItems.size(); ++Index)
      if (FItems[Index].get() == Voice.Source) Indices.push_back(static_cast<int>(Index));
  return Indices;
}

void TDXWaveList::Stop() {
  if (FDXSound == nullptr) return;
  FDXSound->Native()->ForgetPending([this](const TWaveCollectionItem* Item) {
    return std::any_of(FItems.begin(), FItems.end(), [Item](const auto& Own) { return Own.get() == Item; });
  });
  FDXSound->Native()->StopWhere([this](const TVoice& Voice) {
    return std::any_of(FItems.begin(), FItems.end(), [&Voice](const auto& Item) { return Item.get() == Voice.Source; });
  });
}
