// The sound device and the sound list on SDL's own audio. The voices playing are mixed by
// detail/VoiceMixer.h, and detail/RestScheduler.h decides when the device rests between cues
// and when it wakes; this file drives both from the device's callback, which runs on the
// device's thread, while the main thread starts and stops voices under a lock of our own.
//
// A resting device's thread waits inside its callback, holding back the next buffer, so the
// sound server has nothing to ask for and neither thread wakes until a sound is due. The
// main thread's loop has no part in it.
//
// The device is opened on a thread of its own (detail/AudioDeviceThread.h): a sound server
// that never starts the stream holds up that thread only, and the game goes on without sound.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "DXSounds.h"
#include "Forms.h"
#include "detail/AudioDeviceThread.h"
#include "detail/RestScheduler.h"
#include "detail/VoiceMixer.h"
#include "detail/WavDecoder.h"

namespace {

using detail::TDecodedSound;
using detail::TVoice;

// 16-bit stereo with a buffer of 1024 frames (about 21 ms at 48 kHz), so that a cue
// sounds with the move that caused it. The device may choose another rate or channel
// count; the sounds are then decoded for what it chose.
constexpr int DeviceFrequency = 48000;
constexpr int DeviceChannels = 2;
constexpr Uint16 DeviceBufferFrames = 1024;

}  // namespace

// A copy played before the device opened: started with the device, from where the time
// since AtMs has brought it, but never past the first sample that is heard.
struct TPendingStart {
  TWaveCollectionItem* Item = nullptr;
  bool Looped = false;
  int MaxPlayingCount = 0;
  std::uint64_t AtMs = 0;
};

struct TDXSoundNative {
  SDL_AudioDeviceID Device = 0;
  // Between InitializeWhenIdle and the opening.
  bool OpenPending = false;
  // The thread the device is opened and closed on, from the start of an opening to the end
  // of the closing.
  std::shared_ptr<detail::TAudioDeviceThread> Opener;
  // The device's thread has mixed its first buffer.
  std::atomic<bool> FirstBuffer{false};
  // The sound server did not start the sound in time: silent for the rest of the run.
  bool GaveUp = false;
  std::vector<TPendingStart> PendingStarts;
  SDL_AudioSpec Spec{};
  std::atomic<bool> Focused{false};
  // Where the voices keep time while the device rests; starts are stamped on it too.
  TSystemClock Clock;
  // The voices and the rest, shared by the main thread and the device's thread. The device's
  // thread rests inside its own callback, waiting on Wakeup; SDL holds the device's lock
  // around the callback, so nothing here takes that lock.
  mutable std::mutex Lock;
  std::condition_variable Wakeup;
  detail::TVoiceMixer Mixer;
  detail::TRestScheduler Rest{Clock};
  bool Closing = false;  // the device is being closed: its thread must not rest any more
  std::vector<TDXWaveList*> WaveLists;
  // The form keeps its focus listeners for its whole life; ours reaches the component
  // through this cell, which is emptied when the component goes.
  std::shared_ptr<TDXSoundNative*> Cell = std::make_shared<TDXSoundNative*>(this);

  TDXSoundNative() = default;
  TDXSoundNative(const TDXSoundNative&) = delete;
  TDXSoundNative& operator=(const TDXSoundNative&) = delete;
  ~TDXSoundNative() { *Cell = nullptr; }

  bool Open() const { return Device != 0; }
  std::uint64_t NowMs() const { return Clock.NowMs(); }
  static void Unbind(TDXWaveList& List);
  void ForgetPending(const std::function<bool(const TWaveCollectionItem*)>& Which) {
    std::erase_if(PendingStarts, [&Which](const TPendingStart& Start) { return Which(Start.Item); });
  }
  // On the device just opened, in the order they were played.
  void StartPending(const std::vector<TPendingStart>& Starts);

  // ---- the device's thread ----

  static void SDLCALL Mix(void* User, Uint8* Stream, int Length) {
    static_cast<TDXSoundNative*>(User)->MixInto(Stream, static_cast<std::size_t>(Length));
  }
  void MixInto(Uint8* Stream, std::size_t Length) {
    if (!FirstBuffer.exchange(true)) Opener->NoteRunning();
    std::unique_lock<std::mutex> Guard(Lock);
    if (!Closing && detail::TRestScheduler::MayRest(Mixer)) RestUntilDue(Guard);
    Mixer.Mix(std::span<std::uint8_t>(Stream, Length), Focused.load(std::memory_order_relaxed));
  }

  // Waits, under Guard, until a voice has something to be heard within the wake lead (a start
  // wakes it to look again), or the device closes.
  void RestUntilDue(std::unique_lock<std::mutex>& Guard) {
    Rest.Rest(Mixer);
    while (!Closing) {
      const std::optional<std::uint64_t> WakeIn = Rest.WakeInMs(Mixer);
      if (WakeIn && *WakeIn == 0) break;
      if (!WakeIn) {
        Wakeup.wait(Guard);
      } else {
        Wakeup.wait_for(Guard, std::chrono::milliseconds(*WakeIn));
      }
    }
    Rest.Wake(Mixer);
  }

  // ---- the main thread ----

  // A copy starts: at once on a running device; on a resting one it keeps time from AtMs
  // and the device wakes in time for what it has to be heard.
  std::uint64_t Start(const TWaveCollectionItem& Item, std::shared_ptr<const TDecodedSound> Sound, bool Looped,
                      int MaxPlayingCount, std::uint64_t AtMs) {
    std::uint64_t Serial = 0;
    {
      std::lock_guard<std::mutex> Guard(Lock);
      TVoice& Voice = Mixer.Start(&Item, std::move(Sound), Looped, MaxPlayingCount);
      Rest.Started(Voice, AtMs);
      Serial = Voice.Serial;
    }
    Wakeup.notify_one();
    return Serial;
  }

  bool Playing(std::uint64_t Serial) const {
    std::lock_guard<std::mutex> Guard(Lock);
    return Mixer.Playing(Serial);
  }

  void StopWhere(const std::function<bool(const TVoice&)>& Which) {
    if (!Open()) return;
    std::lock_guard<std::mutex> Guard(Lock);
    Mixer.StopWhere(Which);
  }
};

// ---- TDXSound ----

TDXSound::TDXSound(TDXForm& Owner) : FOwner(Owner), FNative(std::make_unique<TDXSoundNative>()) {
  Owner.AddFocusListener([Cell = FNative->Cell](bool Focused) {
    if (*Cell != nullptr) (*Cell)->Focused = Focused;
  });
}

TDXSound::~TDXSound() {
  Finalize();
  for (TDXWaveList* List : FNative->WaveLists) TDXSoundNative::Unbind(*List);
}

namespace {

SDL_AudioSpec DeviceWanted(TDXSoundNative& N) {
  SDL_AudioSpec Want{};
  Want.freq = DeviceFrequency;
  Want.format = AUDIO_S16SYS;
  Want.channels = DeviceChannels;
  Want.samples = DeviceBufferFrames;
  Want.callback = TDXSoundNative::Mix;
  Want.userdata = &N;
  return Want;
}

}  // namespace

void TDXSound::Initialize() {
  TDXSoundNative& N = *FNative;
  N.OpenPending = false;
  if (N.Open() || N.GaveUp) {
    N.PendingStarts.clear();
    return;
  }
  // An opening started when the loop went idle may be on its way: it is waited for.
  if (N.Opener == nullptr) N.Opener = detail::TAudioDeviceThread::Start(DeviceWanted(N), {});
  if (N.Opener == nullptr || !N.Opener->WaitOpened()) {
    GiveUp();
    return;
  }
  if (FinishOpening() && !N.Opener->WaitRunning()) GiveUp();
}

void TDXSound::InitializeWhenIdle() {
  TDXSoundNative& N = *FNative;
  if (N.Open() || N.OpenPending || N.Opener != nullptr || N.GaveUp) return;
  if (Application == nullptr) {
    Initialize();
    return;
  }
  N.OpenPending = true;
  Application->WhenIdle([this, Cell = N.Cell] {
    // Gone, finalized or opened meanwhile: nothing left to do.
    if (*Cell == nullptr || !(*Cell)->OpenPending || (*Cell)->Opener != nullptr) return;
    // The opening starts from a message of its own, after the rest of this idle pass: the
    // loop's own start-up work then (the game controllers') changes SDL's hints and
    // subsystems, which the opening thread reads.
    TApplication::Post([this, Cell] {
      TDXSoundNative* Native = *Cell;
      if (Native == nullptr || !Native->OpenPending || Native->Opener != nullptr) return;
      detail::TAudioDeviceThread::TNotes Notes;
      // Passed on from the opening's threads; the component may be gone by the time they run.
      Notes.Opened = [this, Cell] {
        TApplication::Post([this, Cell] {
          if (*Cell != nullptr) OpeningEnded();
        });
      };
      Notes.Late = [this, Cell] {
        TApplication::Post([this, Cell] {
          if (*Cell != nullptr) OpeningLate();
        });
      };
      Native->Opener = detail::TAudioDeviceThread::Start(DeviceWanted(*Native), std::move(Notes));
      if (Native->Opener == nullptr) GiveUp();
    });
  });
}

void TDXSound::OpeningEnded() {
  TDXSoundNative& N = *FNative;
  if (N.Opener == nullptr || N.Open() || N.GaveUp || !N.OpenPending) return;
  N.OpenPending = false;
  FinishOpening();
}

void TDXSound::OpeningLate() {
  TDXSoundNative& N = *FNative;
  if (N.Opener != nullptr && !N.Opener->Running()) GiveUp();
}

bool TDXSound::FinishOpening() {
  TDXSoundNative& N = *FNative;
  std::vector<TPendingStart> Pending;
  Pending.swap(N.PendingStarts);
  N.Device = N.Opener->Device();
  if (N.Device == 0) {
    // No device: the game runs silent and says nothing.
    N.Opener.reset();
    return false;
  }
  N.Spec = N.Opener->Spec();
  N.FirstBuffer = false;
  // The owner's focus listener has kept count since the component was made; the system's
  // focus may be ahead of a gain not yet dispatched, to the game window or to a dialog.
  if (SDL_GetKeyboardFocus() != nullptr) N.Focused = true;
  for (TDXWaveList* List : N.WaveLists) List->Restore();
  N.StartPending(Pending);
  // A device opens paused. Its thread runs from now on, and rests in its first buffer until
  // something is to be heard.
  SDL_PauseAudioDevice(N.Device, 0);
  return true;
}

void TDXSound::GiveUp() {
  TDXSoundNative& N = *FNative;
  if (!N.GaveUp)
    std::fprintf(stderr,
                 "Brikkon: the sound server did not start the sound within %d seconds; playing on without "
                 "sound\n",
                 static_cast<int>(detail::AudioStartTimeout.count() / 1000));
  N.GaveUp = true;
  N.OpenPending = false;
  N.PendingStarts.clear();
  if (N.Opener == nullptr) return;
  N.Opener->CancelWatch();
  if (N.Open()) ReleaseDevice();
  // Its thread may never come back from the sound server: it is not waited for.
  N.Opener->Close(std::chrono::milliseconds(0));
  N.Opener.reset();
}

void TDXSound::ReleaseDevice() {
  TDXSoundNative& N = *FNative;
  Stop();
  for (TDXWaveList* List : N.WaveLists) List->Unload();
  // The device's thread must not be left resting in its callback, and is never called back
  // again once paused, even when it is stuck in the sound server and comes back later.
  {
    std::lock_guard<std::mutex> Guard(N.Lock);
    N.Closing = true;
  }
  N.Wakeup.notify_all();
  SDL_PauseAudioDevice(N.Device, 1);
  N.Device = 0;
  std::lock_guard<std::mutex> Guard(N.Lock);
  N.Closing = false;
  N.Rest.Reset();
  N.Mixer.StopAll();
}

void TDXSound::Finalize() {
  TDXSoundNative& N = *FNative;
  N.OpenPending = false;
  N.PendingStarts.clear();
  if (N.Opener == nullptr) return;
  N.Opener->CancelWatch();
  if (N.Open()) ReleaseDevice();
  // A closing that does not end in time is left to its thread: the program must end.
  N.Opener->Close(detail::AudioCloseTimeout);
  N.Opener.reset();
}

bool TDXSound::Initialized() const { return FNative->Open(); }

bool TDXSound::Resting() const {
  std::lock_guard<std::mutex> Guard(FNative->Lock);
  return FNative->Rest.Resting();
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
  if (N.Decoded == nullptr && N.Bound != nullptr && N.Bound->Native()->OpenPending) {
    if (!Wait) {
      N.Bound->Native()->PendingStarts.push_back({this, Looped, MaxPlayingCount, N.Bound->Native()->NowMs()});
      return;
    }
    // A start that is waited for cannot wait for the loop to go idle.
    N.Bound->Initialize();
  }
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

std::vector<int> TDXWaveList::Playing() const {
  std::vector<int> Indices;
  if (FDXSound == nullptr) return Indices;
  TDXSoundNative& N = *FDXSound->Native();
  // Played before the device opened: waiting to start with it.
  for (const TPendingStart& Pending : N.PendingStarts)
    for (std::size_t Index = 0; Index < FItems.size(); ++Index)
      if (FItems[Index].get() == Pending.Item) Indices.push_back(static_cast<int>(Index));
  if (!FDXSound->Initialized()) return Indices;
  std::lock_guard<std::mutex> Guard(N.Lock);
  for (const TVoice& Voice : N.Mixer.Voices())
    for (std::size_t Index = 0; Index < FItems.size(); ++Index)
      if (FItems[Index].get() == Voice.Source) Indices.push_back(static_cast<int>(Index));
  return Indices;
}

void TDXWaveList::Stop() {
  if (FDXSound == nullptr) return;
  FDXSound->Native()->ForgetPending([this](const TWaveCollectionItem* Item) {
    return std::ranges::any_of(FItems, [Item](const auto& Own) { return Own.get() == Item; });
  });
  FDXSound->Native()->StopWhere([this](const TVoice& Voice) {
    return std::ranges::any_of(FItems, [&Voice](const auto& Item) { return Item.get() == Voice.Source; });
  });
}
