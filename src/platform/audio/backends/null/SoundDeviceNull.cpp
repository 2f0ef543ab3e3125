// A sound device that never opens: the game runs silent, as it does wherever no device opens, and
// says nothing about it. For a system whose sound is not written yet.
#include <memory>

#include "detail/SoundDevice.h"

namespace detail {

namespace {

class TNullSoundDevice final : public TSoundDevice {
 public:
  void Open() override {}
  void OpenWhenIdle() override {}
  bool OpenPending() const override { return false; }
  bool IsOpen() const override { return false; }
  void VoiceStarted() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<TSoundDevice> TSoundDevice::Create(TSoundVoices& /*Voices*/, TSoundDeviceOwner& /*Owner*/) {
  return std::make_unique<TNullSoundDevice>();
}

}  // namespace detail
