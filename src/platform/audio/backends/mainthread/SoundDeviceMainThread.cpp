// The sound device where SDL mixes on the program's one thread (a browser's page: SDL's
// Emscripten audio calls back from the page's audio processing, between the loop's turns). The
// device opens on the main thread when the loop first goes idle, and its callback never waits:
// a resting device hands out silence and looks, at every buffer, whether a voice is due, so a
// cue is late by a buffer at most and never loses its start. When nothing at all is due (only a
// start can end the rest), the page's audio is suspended, so that it asks for no buffer, and a
// start resumes it; the voices keep time by the clock meanwhile, as in any rest.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "Forms.h"
#include "detail/RestScheduler.h"
#include "detail/SoundDevice.h"

namespace detail {

namespace {

// clang-format off
// Suspends (Run 0) or resumes the page's audio, which SDL's Emscripten audio keeps in Module.SDL2.
EM_JS(void, BrikkonRunPageAudio, (int Run), {
  const audio = Module["SDL2"] && Module["SDL2"].audioContext;
  if (!audio) return;
  if (Run) audio.resume(); else audio.suspend();
});
// clang-format on

class TMainThreadSoundDevice final : public TSoundDevice {
 public:
  TMainThreadSoundDevice(TSoundVoices& Voices, TSoundDeviceOwner& Owner) : FVoices(Voices), FOwner(Owner) {}
  ~TMainThreadSoundDevice() override {
    *FCell = nullptr;
    Close();
  }
  TMainThreadSoundDevice(const TMainThreadSoundDevice&) = delete;
  TMainThreadSoundDevice& operator=(const TMainThreadSoundDevice&) = delete;

  void Open() override;
  void OpenWhenIdle() override;
  bool OpenPending() const override { return FOpenPending; }
  bool IsOpen() const override { return FDevice != 0; }
  // The next buffer looks again: the callback is never waiting; a suspended device is resumed.
  void VoiceStarted() override;
  void Close() override;

 private:
  static void SDLCALL Mix(void* User, Uint8* Stream, int Length) {
    static_cast<TMainThreadSoundDevice*>(User)->MixInto(Stream, static_cast<std::size_t>(Length));
  }
  void MixInto(Uint8* Stream, std::size_t Length);

  TSoundVoices& FVoices;
  TSoundDeviceOwner& FOwner;
  SDL_AudioDeviceID FDevice = 0;
  bool FOpenPending = false;
  // Tried once: a page whose sound does not open runs silent.
  bool FTried = false;
  // The page's audio is suspended, until a start.
  bool FSuspended = false;
  // The loop's idle call reaches the device through this cell, which is emptied when it goes.
  std::shared_ptr<TMainThreadSoundDevice*> FCell = std::make_shared<TMainThreadSoundDevice*>(this);
};

void TMainThreadSoundDevice::Open() {
  FOpenPending = false;
  if (IsOpen() || FTried) return;
  FTried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // No device: the game runs silent and says nothing.
    FOwner.DeviceGone();
    return;
  }
  const SDL_AudioSpec Want = WantedDeviceSpec(Mix, this);
  SDL_AudioSpec Spec{};
  FDevice =
      SDL_OpenAudioDevice(nullptr, 0, &Want, &Spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (FDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FOwner.DeviceGone();
    return;
  }
  FOwner.DeviceOpened(Spec);
  SDL_PauseAudioDevice(FDevice, 0);
}

void TMainThreadSoundDevice::OpenWhenIdle() {
  if (IsOpen() || FOpenPending || FTried) return;
  if (Application == nullptr) {
    Open();
    return;
  }
  FOpenPending = true;
  Application->WhenIdle([Cell = FCell] {
    if (*Cell != nullptr && (*Cell)->FOpenPending) (*Cell)->Open();
  });
}

void TMainThreadSoundDevice::VoiceStarted() {
  if (!FSuspended) return;
  FSuspended = false;
  BrikkonRunPageAudio(1);
}

void TMainThreadSoundDevice::Close() {
  FOpenPending = false;
  if (!IsOpen()) return;
  FSuspended = false;
  FOwner.DeviceGone();
  SDL_CloseAudioDevice(FDevice);
  FDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const std::lock_guard<std::mutex> Guard(FVoices.Lock);
  FVoices.Rest.Reset();
  FVoices.Mixer.StopAll();
}

void TMainThreadSoundDevice::MixInto(Uint8* Stream, std::size_t Length) {
  const std::lock_guard<std::mutex> Guard(FVoices.Lock);
  const std::span<std::uint8_t> Buffer(Stream, Length);
  TRestScheduler& Rest = FVoices.Rest;
  if (!Rest.Resting() && TRestScheduler::MayRest(FVoices.Mixer)) Rest.Rest(FVoices.Mixer);
  if (Rest.Resting()) {
    const std::optional<std::uint64_t> WakeIn = Rest.WakeInMs(FVoices.Mixer);
    if (!WakeIn || *WakeIn > 0) {
      // Signed 16-bit samples (the format is never changed): silence is zero.
      std::fill(Buffer.begin(), Buffer.end(), std::uint8_t{0});
      if (!WakeIn && !FSuspended) {
        FSuspended = true;
        BrikkonRunPageAudio(0);
      }
      return;
    }
    Rest.Wake(FVoices.Mixer);
  }
  FVoices.Mixer.Mix(Buffer, FVoices.Heard.load(std::memory_order_relaxed));
}

}  // namespace

std::unique_ptr<TSoundDevice> TSoundDevice::Create(TSoundVoices& Voices, TSoundDeviceOwner& Owner) {
  return std::make_unique<TMainThreadSoundDevice>(Voices, Owner);
}

}  // namespace detail
