// The sound device where the mixing runs on the program's one thread (a browser's page): the
// page's audio plays buffers the game mixes between the loop's turns, whenever the page's audio
// asks for more. The device opens on the main thread when the loop first goes idle, and its mixing
// never waits: a resting device hands out silence and looks, at every buffer, whether a voice is
// due, so a cue is late by a buffer at most and never loses its start. When nothing at all is due
// (only a start can end the rest), the page's audio is suspended, so that it asks for no buffer,
// and a start resumes it; the voices keep time by the clock meanwhile, as in any rest.
//
// The page's audio is played by an audio worklet, which keeps a short queue of mixed buffers and
// asks the page for the next ones by message before the queue runs out: the browser's audio
// thread never waits for the page's. SDL's own Emscripten audio (a script processor node) shares
// a lock with the page's thread instead, and when the audio thread finds it taken, as it does now
// and then on a busy machine, it plays a render quantum of silence and the rest of the sound a
// quantum later: a click in the middle of a cue. A page served without a secure context has no
// audio worklet: it plays through a script processor node of its own, as SDL would.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "Forms.h"
#include "detail/RestScheduler.h"
#include "detail/SoundDevice.h"

namespace detail {
class TMainThreadSoundDevice;
}

// The page's audio asks for the next buffer: mixed into the device's buffer, which the page reads.
extern "C" EMSCRIPTEN_KEEPALIVE void BrikkonMixPageSound(detail::TMainThreadSoundDevice* Device);

namespace detail {

namespace {

// How far ahead of what is playing the page's audio keeps mixed sound, in frames: a cue starts
// up to this late, and the page's thread may be this late with a buffer before the sound breaks.
// Browsers render in bursts (20 to 30 ms headless), and a busy page (the first frames, a loaded
// machine) answers late: two buffers were seen to run out there, three buffers (64 ms at 48 kHz)
// did not.
constexpr int LeadFrames = 3072;

// clang-format off
// Opens the page's audio for buffers of Frames stereo frames, mixed by BrikkonMixPageSound(Device)
// into Samples (16-bit, interleaved). Returns its sample rate, or 0 without audio.
EM_JS(int, BrikkonOpenPageAudio, (void* Device, const std::int16_t* Samples, int Frames, int Lead), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let context;
  try { context = new Context(); } catch (e) { return 0; }
  const sound = Module["brikkonSound"] = {context: context, node: null};
  // The next buffer, as floats, left and right interleaved.
  const mixed = () => {
    _BrikkonMixPageSound(Device);
    const out = new Float32Array(Frames * 2);
    const from = Samples >> 1;
    for (let i = 0; i < out.length; i++) out[i] = HEAP16[from + i] / 32768;
    return out;
  };
  // Runs on the audio thread: plays the queued buffers and asks for more before they run out.
  // Where the page is late, the output is silent until the next buffer comes.
  const player = () => {
    registerProcessor("brikkon-sound", class extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.frames = options.processorOptions.frames;
        this.lead = options.processorOptions.lead;
        this.queue = [];
        this.at = 0;
        this.queued = 0;
        this.asked = 0;
        this.port.onmessage = (e) => {
          this.queue.push(e.data);
          this.queued += e.data.length / 2;
          this.asked--;
        };
        this.ask();
      }
      ask() {
        let more = 0;
        while (this.queued + (this.asked + more) * this.frames < this.lead) more++;
        if (more === 0) return;
        this.asked += more;
        this.port.postMessage(more);
      }
      process(inputs, outputs) {
        const channels = outputs[0];
        const length = channels[0].length;
        for (let i = 0; i < length; i++) {
          const buffer = this.queue[0];
          for (let c = 0; c < channels.length; c++) channels[c][i] = buffer ? buffer[this.at + (c & 1)] : 0;
          if (!buffer) continue;
          this.queued--;
          this.at += 2;
          if (this.at >= buffer.length) {
            this.queue.shift();
            this.at = 0;
          }
        }
        this.ask();
        return true;
      }
    });
  };
  const playByScript = () => {
    const node = context.createScriptProcessor(Frames, 0, 2);
    node.onaudioprocess = (e) => {
      if (sound.node !== node) return;
      const out = mixed();
      const output = e.outputBuffer;
      for (let c = 0; c < output.numberOfChannels; c++) {
        const channel = output.getChannelData(c);
        for (let i = 0; i < Frames; i++) channel[i] = out[2 * i + (c & 1)];
      }
    };
    sound.node = node;
    node.connect(context.destination);
  };
  if (!context.audioWorklet || typeof AudioWorkletNode === "undefined") {
    playByScript();
  } else {
    const url = URL.createObjectURL(new Blob(["(" + player.toString() + ")();"], {type: "text/javascript"}));
    context.audioWorklet.addModule(url).then(() => {
      URL.revokeObjectURL(url);
      if (Module["brikkonSound"] !== sound) return;
      const node = new AudioWorkletNode(context, "brikkon-sound", {
        numberOfInputs: 0, outputChannelCount: [2], processorOptions: {frames: Frames, lead: Lead}});
      node.port.onmessage = (e) => {
        for (let n = 0; n < e.data && sound.node === node; n++) {
          const out = mixed();
          node.port.postMessage(out, [out.buffer]);
        }
      };
      sound.node = node;
      node.connect(context.destination);
    }, () => { if (Module["brikkonSound"] === sound) playByScript(); });
  }
  // Browsers start a page's audio only after a gesture: the game opens it after the first, and a
  // later one resumes what a browser still held back.
  if (context.state !== "running") context.resume();
  return context.sampleRate;
});

// Suspends (Run 0) or resumes the page's audio.
EM_JS(void, BrikkonRunPageAudio, (int Run), {
  const sound = Module["brikkonSound"];
  if (!sound) return;
  if (Run) sound.context.resume(); else sound.context.suspend();
});

// Ends the page's audio: no buffer is asked for after it.
EM_JS(void, BrikkonClosePageAudio, (), {
  const sound = Module["brikkonSound"];
  if (!sound) return;
  delete Module["brikkonSound"];
  if (sound.node) sound.node.disconnect();
  sound.node = null;
  sound.context.close();
});
// clang-format on

}  // namespace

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
  bool IsOpen() const override { return FOpen; }
  // The next buffer looks again: the mixing is never waiting; a suspended device is resumed.
  void VoiceStarted() override;
  void Close() override;

  // The page's audio asks for the next buffer.
  void MixNext();

 private:
  TSoundVoices& FVoices;
  TSoundDeviceOwner& FOwner;
  // The buffer the page reads, 16-bit stereo as the sounds are decoded for.
  std::vector<std::int16_t> FSamples;
  bool FOpen = false;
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
  SDL_AudioSpec Spec = WantedDeviceSpec(nullptr, nullptr);
  FSamples.assign(static_cast<std::size_t>(Spec.samples) * Spec.channels, 0);
  const int Rate = BrikkonOpenPageAudio(this, FSamples.data(), Spec.samples, LeadFrames);
  if (Rate <= 0) {
    // No audio: the game runs silent and says nothing.
    FSamples = {};
    FOwner.DeviceGone();
    return;
  }
  // The page's audio plays at its own rate; the sounds are decoded for it.
  Spec.freq = Rate;
  Spec.size = static_cast<Uint32>(FSamples.size() * sizeof(std::int16_t));
  FOpen = true;
  FOwner.DeviceOpened(Spec);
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
  BrikkonClosePageAudio();
  FOpen = false;
  FSamples = {};
  const std::lock_guard<std::mutex> Guard(FVoices.Lock);
  FVoices.Rest.Reset();
  FVoices.Mixer.StopAll();
}

void TMainThreadSoundDevice::MixNext() {
  const std::lock_guard<std::mutex> Guard(FVoices.Lock);
  const std::span<std::uint8_t> Buffer(reinterpret_cast<std::uint8_t*>(FSamples.data()),
                                       FSamples.size() * sizeof(std::int16_t));
  TRestScheduler& Rest = FVoices.Rest;
  if (!Rest.Resting() && TRestScheduler::MayRest(FVoices.Mixer)) Rest.Rest(FVoices.Mixer);
  if (Rest.Resting()) {
    const std::optional<std::uint64_t> WakeIn = Rest.WakeInMs(FVoices.Mixer);
    if (!WakeIn || *WakeIn > 0) {
      std::fill(FSamples.begin(), FSamples.end(), std::int16_t{0});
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

std::unique_ptr<TSoundDevice> TSoundDevice::Create(TSoundVoices& Voices, TSoundDeviceOwner& Owner) {
  return std::make_unique<TMainThreadSoundDevice>(Voices, Owner);
}

}  // namespace detail

void BrikkonMixPageSound(detail::TMainThreadSoundDevice* Device) { Device->MixNext(); }
