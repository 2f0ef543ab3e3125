// The sound device and the sound list on SDL's own audio: each sound is decoded once per
// opening of the device into the device format, and every start adds a voice that plays
// a copy of it, sharing the decoded samples, so copies overlap freely. The device's thread
// mixes the voices; the main thread starts and stops them under a lock of our own.
//
// The game's cues are short sounds with long silent stretches around them, started a
// few times a second. A running device costs its thread and the sound server's client
// several wake-ups per buffer, so the device rests whenever no voice has anything to be
// heard soon: its thread waits inside its callback, holding back the next buffer, and
// wakes by itself a little before the first sample that is heard, or when a sound starts.
// While resting, voices keep time by the clock and take up where the time has brought
// them; a voice that has not reached what is heard yet never skips any of it, so no cue
// loses its start. The main thread's loop has no part in it.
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
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DXSounds.h"
#include "Forms.h"
#include "detail/AudioDeviceThread.h"

namespace {

// 16-bit stereo with a buffer of 1024 frames (about 21 ms at 48 kHz), so that a cue
// sounds with the move that caused it. The device may choose another rate or channel
// count; the sounds are then decoded for what it chose.
constexpr int DeviceFrequency = 48000;
constexpr int DeviceChannels = 2;
constexpr Uint16 DeviceBufferFrames = 1024;
// A resting device wakes this long before a voice's first sample that is heard, so the
// first buffer it mixes already carries the start of the sound; every buffer costs the
// device's thread wake-ups from the sound server. A late wake delays a sound by as much;
// it never cuts its start.
constexpr Uint64 WakeLeadMs = 10;
// The device rests only when nothing is heard for at least this long: resting and waking
// cost wake-ups of their own, and a device woken in time for a sound must not be sent to
// rest again in the silence just before it.
constexpr Uint64 RestLeadMs = 100;
// Decoded samples of at most this magnitude count as silence: what resampling leaves
// around a sound's edges is far below hearing.
constexpr int SilenceLevel = 16;

Uint64 NowMs() { return SDL_GetTicks64(); }

}  // namespace

// One sound decoded for the device, with the stretch of it that can be heard.
struct TDecodedSound {
  std::vector<Uint8> Bytes;
  std::size_t HeardFrom = 0;  // byte offsets, whole frames
  std::size_t HeardTo = 0;    // HeardFrom == HeardTo: nothing is heard
  std::size_t FrameBytes = 4;
  int Frequency = DeviceFrequency;

  Uint64 MsOf(std::size_t Offset) const {
    return static_cast<Uint64>(Offset / FrameBytes) * 1000 / static_cast<Uint64>(Frequency);
  }
  std::size_t OffsetOfMs(Uint64 Ms) const {
    return static_cast<std::size_t>(Ms * static_cast<Uint64>(Frequency) / 1000) * FrameBytes;
  }
};

// A copy playing.
struct TVoice {
  const TWaveCollectionItem* Item = nullptr;
  std::shared_ptr<const TDecodedSound> Sound;
  std::size_t Position = 0;  // bytes mixed so far
  bool Looped = false;
  std::uint64_t Serial = 0;
  // While the device rests: the clock reading at which this copy would have been at its
  // start, so it resumes at the right place when the device wakes.
  Uint64 StartedAtMs = 0;
  bool KeepingTime = false;

  bool Ended() const { return !Looped && Position >= Sound->Bytes.size(); }
  // Nothing of it is heard within Lead bytes from its position.
  bool QuietFor(std::size_t Lead) const {
    if (Looped) return Sound->HeardFrom == Sound->HeardTo;
    return Position >= Sound->HeardTo || Position + Lead <= Sound->HeardFrom;
  }
};

// A copy played before the device opened: started with the device, from where the time
// since AtMs has brought it, but never past the first sample that is heard.
struct TPendingStart {
  TWaveCollectionItem* Item = nullptr;
  bool Looped = false;
  int MaxPlayingCount = 0;
  Uint64 AtMs = 0;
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
  // The voices and the rest, shared by the main thread and the device's thread. The device's
  // thread rests inside its own callback, waiting on Wakeup; SDL holds the device's lock
  // around the callback, so nothing here takes that lock.
  mutable std::mutex Lock;
  std::condition_variable Wakeup;
  std::vector<TVoice> Voices;
  std::uint64_t NextSerial = 1;
  bool Resting = false;  // the device's thread waits for the next sound to be heard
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
  std::size_t BytesOfMs(Uint64 Ms) const {
    const std::size_t Frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(Spec.format) / 8) * Spec.channels;
    return static_cast<std::size_t>(Ms * static_cast<Uint64>(Spec.freq) / 1000) * Frame;
  }
  std::size_t RestLead() const { return BytesOfMs(RestLeadMs); }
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
    // Nothing to be heard soon: the buffer is held back, so the sound server has nothing to
    // ask for and neither thread wakes until a sound is due.
    if (!Closing && QuietAhead()) Rest(Guard);
    SDL_memset(Stream, Spec.silence, Length);
    // A copy started in the background plays on muted, to be heard from where it is once
    // the focus returns.
    const bool Heard = Focused.load(std::memory_order_relaxed);
    for (TVoice& Voice : Voices) {
      const TDecodedSound& Sound = *Voice.Sound;
      std::size_t Done = 0;
      while (Done < Length && !Voice.Ended()) {
        if (Voice.Position >= Sound.Bytes.size()) Voice.Position = 0;  // looped
        const std::size_t Span = std::min(Length - Done, Sound.Bytes.size() - Voice.Position);
        // Only the stretch that is heard is added; the rest is silence already.
        const std::size_t From = std::max(Voice.Position, Sound.HeardFrom);
        const std::size_t To = std::min(Voice.Position + Span, Sound.HeardTo);
        if (Heard && From < To)
          SDL_MixAudioFormat(Stream + Done + (From - Voice.Position), Sound.Bytes.data() + From, Spec.format,
                             static_cast<Uint32>(To - From), SDL_MIX_MAXVOLUME);
        Voice.Position += Span;
        Done += Span;
        if (Sound.Bytes.empty()) break;
      }
    }
    std::erase_if(Voices, [](const TVoice& Voice) { return Voice.Ended(); });
  }
  bool QuietAhead() const {
    const std::size_t Lead = RestLead();
    return std::ranges::all_of(Voices, [Lead](const TVoice& Voice) { return Voice.QuietFor(Lead); });
  }

  // Waits, under Guard, until a voice has something to be heard within the wake lead (or the
  // device closes). Voices still before what they have to be heard keep time by the clock
  // meanwhile and take up where the time has brought them, but never past the start of what
  // is heard; those past it have only silence left and end here.
  void Rest(std::unique_lock<std::mutex>& Guard) {
    std::erase_if(Voices, [](const TVoice& Voice) { return !Voice.Looped && Voice.Position >= Voice.Sound->HeardTo; });
    const Uint64 Since = NowMs();
    for (TVoice& Voice : Voices) {
      const Uint64 Elapsed = Voice.Sound->MsOf(Voice.Position);
      Voice.StartedAtMs = Since > Elapsed ? Since - Elapsed : 0;
      Voice.KeepingTime = true;
    }
    Resting = true;
    while (!Closing) {
      const Uint64 Next = NextHeardMs();
      const Uint64 Now = NowMs();
      if (Next != 0 && Next <= Now + WakeLeadMs) break;
      if (Next == 0) {
        Wakeup.wait(Guard);
      } else {
        Wakeup.wait_for(Guard, std::chrono::milliseconds(Next - WakeLeadMs - Now));
      }
    }
    Resting = false;
    const Uint64 Now = NowMs();
    for (TVoice& Voice : Voices) {
      if (!Voice.KeepingTime) continue;
      const TDecodedSound& Sound = *Voice.Sound;
      const std::size_t Reached = Sound.OffsetOfMs(Now > Voice.StartedAtMs ? Now - Voice.StartedAtMs : 0);
      Voice.Position = std::min(Reached, Sound.HeardFrom);
      Voice.KeepingTime = false;
    }
  }

  // The clock reading at which the first voice has something to be heard, or 0.
  Uint64 NextHeardMs() const {
    Uint64 Next = 0;
    for (const TVoice& Voice : Voices) {
      if (Voice.Looped || Voice.Sound->HeardFrom == Voice.Sound->HeardTo) continue;
      const Uint64 At = Voice.StartedAtMs + Voice.Sound->MsOf(Voice.Sound->HeardFrom);
      if (Next == 0 || At < Next) Next = At;
    }
    return Next;
  }

  // ---- the main thread ----

  // A copy starts: at once on a running device; on a resting one it keeps time from AtMs
  // and the device wakes in time for what it has to be heard.
  std::uint64_t Start(const TWaveCollectionItem& Item, std::shared_ptr<const TDecodedSound> Sound, bool Looped,
                      int MaxPlayingCount, Uint64 AtMs) {
    std::uint64_t Serial = 0;
    {
      std::lock_guard<std::mutex> Guard(Lock);
      if (MaxPlayingCount > 0) {
        // The oldest copies of this sound give way.
        auto Count = std::ranges::count_if(Voices, [&Item](const TVoice& V) { return V.Item == &Item; });
        for (auto It = Voices.begin(); It != Voices.end() && Count >= MaxPlayingCount;) {
          if (It->Item == &Item) {
            It = Voices.erase(It);
            --Count;
          } else {
            ++It;
          }
        }
      }
      TVoice Voice;
      Voice.Item = &Item;
      Voice.Sound = std::move(Sound);
      Voice.Looped = Looped;
      Voice.Serial = NextSerial++;
      Voice.StartedAtMs = AtMs;
      Voice.KeepingTime = Resting;
      Serial = Voice.Serial;
      Voices.push_back(std::move(Voice));
    }
    Wakeup.notify_one();
    return Serial;
  }

  bool Playing(std::uint64_t Serial) const {
    std::lock_guard<std::mutex> Guard(Lock);
    return std::ranges::any_of(Voices, [Serial](const TVoice& V) { return V.Serial == Serial; });
  }

  void StopWhere(const std::function<bool(const TVoice&)>& Which) {
    if (!Open()) return;
    std::lock_guard<std::mutex> Guard(Lock);
    std::erase_if(Voices, Which);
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
  N.Resting = false;
  N.Voices.clear();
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
  return FNative->Resting;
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

namespace {

// The WAV file in the device's format, or nothing when it cannot be read or converted.
std::shared_ptr<TDecodedSound> Decode(std::span<const std::uint8_t> WavFile, const SDL_AudioSpec& Device) {
  SDL_RWops* Source = SDL_RWFromConstMem(WavFile.data(), static_cast<int>(WavFile.size()));
  if (Source == nullptr) return nullptr;
  SDL_AudioSpec Wav{};
  Uint8* Samples = nullptr;
  Uint32 Length = 0;
  if (SDL_LoadWAV_RW(Source, 1, &Wav, &Samples, &Length) == nullptr) return nullptr;
  // Converted in one pass through an audio stream, which resamples any length of input.
  SDL_AudioStream* Stream =
      SDL_NewAudioStream(Wav.format, Wav.channels, Wav.freq, Device.format, Device.channels, Device.freq);
  auto Sound = std::make_shared<TDecodedSound>();
  // The stream's resampler holds back the last few milliseconds even when flushed, so
  // silence follows the samples through it and the result is cut to the converted length.
  const std::size_t InFrameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(Wav.format) / 8) * Wav.channels;
  const std::size_t OutFrameBytes = sizeof(Sint16) * Device.channels;
  const std::size_t OutBytes =
      static_cast<std::size_t>(static_cast<std::uint64_t>(Length / InFrameBytes) *
                               static_cast<std::uint64_t>(Device.freq) / static_cast<std::uint64_t>(Wav.freq)) *
      OutFrameBytes;
  const std::vector<Uint8> Padding(InFrameBytes * static_cast<std::size_t>(Wav.freq / 10),
                                   Wav.format == AUDIO_U8 ? 0x80 : 0x00);
  bool Converted = Stream != nullptr && SDL_AudioStreamPut(Stream, Samples, static_cast<int>(Length)) == 0 &&
                   SDL_AudioStreamPut(Stream, Padding.data(), static_cast<int>(Padding.size())) == 0 &&
                   SDL_AudioStreamFlush(Stream) == 0;
  SDL_FreeWAV(Samples);
  if (Converted) {
    Sound->Bytes.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(Stream)));
    const int Got = SDL_AudioStreamGet(Stream, Sound->Bytes.data(), static_cast<int>(Sound->Bytes.size()));
    Converted = Got >= 0;
    Sound->Bytes.resize(Converted ? std::min(static_cast<std::size_t>(Got), OutBytes) : 0);
  }
  if (Stream != nullptr) SDL_FreeAudioStream(Stream);
  if (!Converted) return nullptr;
  Sound->FrameBytes = sizeof(Sint16) * Device.channels;
  Sound->Frequency = Device.freq;
  Sound->Bytes.resize(Sound->Bytes.size() / Sound->FrameBytes * Sound->FrameBytes);

  // The stretch that is heard, from the first frame above silence to just past the last.
  const std::size_t Frames = Sound->Bytes.size() / Sound->FrameBytes;
  const auto Loud = [&Sound](std::size_t Frame) {
    for (std::size_t Channel = 0; Channel < Sound->FrameBytes / sizeof(Sint16); ++Channel) {
      Sint16 Value = 0;
      SDL_memcpy(&Value, Sound->Bytes.data() + Frame * Sound->FrameBytes + Channel * sizeof(Sint16), sizeof Value);
      if (Value > SilenceLevel || Value < -SilenceLevel) return true;
    }
    return false;
  };
  std::size_t First = 0;
  while (First < Frames && !Loud(First)) ++First;
  std::size_t Last = Frames;
  while (Last > First && !Loud(Last - 1)) --Last;
  Sound->HeardFrom = First * Sound->FrameBytes;
  Sound->HeardTo = Last * Sound->FrameBytes;
  return Sound;
}

}  // namespace

void TWaveCollectionItem::Restore(TDXSound& Sound) {
  if (!Sound.Initialized() || FNative->Decoded != nullptr || FWavFile.empty()) return;
  // The device plays 16-bit samples only: it was opened without allowing another format.
  FNative->Decoded = Decode(FWavFile, Sound.Native()->Spec);
  if (FNative->Decoded != nullptr) FNative->Sound = &Sound;
}

void TWaveCollectionItem::Unload() {
  if (FNative->Bound != nullptr)
    FNative->Bound->Native()->ForgetPending([this](const auto* Item) { return Item == this; });
  // Released samples stop every copy still playing them.
  if (FNative->Sound != nullptr)
    FNative->Sound->Native()->StopWhere([this](const TVoice& V) { return V.Item == this; });
  FNative->Decoded = nullptr;
  FNative->Sound = nullptr;
}

void TWaveCollectionItem::Play(bool Wait) {
  TNative& N = *FNative;
  if (N.Decoded == nullptr && N.Bound != nullptr && N.Bound->Native()->OpenPending) {
    if (!Wait) {
      N.Bound->Native()->PendingStarts.push_back({this, Looped, MaxPlayingCount, NowMs()});
      return;
    }
    // A start that is waited for cannot wait for the loop to go idle.
    N.Bound->Initialize();
  }
  if (N.Decoded == nullptr || N.Sound == nullptr || !N.Sound->Initialized()) return;
  TDXSoundNative& Device = *N.Sound->Native();
  const std::uint64_t Serial = Device.Start(*this, N.Decoded, Looped, MaxPlayingCount, NowMs());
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
  for (const TVoice& Voice : N.Voices)
    for (std::size_t Index = 0; Index < FItems.size(); ++Index)
      if (FItems[Index].get() == Voice.Item) Indices.push_back(static_cast<int>(Index));
  return Indices;
}

void TDXWaveList::Stop() {
  if (FDXSound == nullptr) return;
  FDXSound->Native()->ForgetPending([this](const TWaveCollectionItem* Item) {
    return std::ranges::any_of(FItems, [Item](const auto& Own) { return Own.get() == Item; });
  });
  FDXSound->Native()->StopWhere([this](const TVoice& Voice) {
    return std::ranges::any_of(FItems, [&Voice](const auto& Item) { return Item.get() == Voice.Item; });
  });
}
