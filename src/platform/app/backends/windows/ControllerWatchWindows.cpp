// Windows offers no device node that becomes readable when a controller speaks: no controller
// can be watched, and the loop reads connected controllers at its fixed pace, as it does on
// Linux for a node it cannot watch.
#include <cstdint>
#include <functional>
#include <string>

#include "detail/ControllerWatch.h"

namespace detail {

struct TControllerWatch::TImpl {};

TControllerWatch::TControllerWatch(std::function<void()> /*Wake*/, std::uint64_t /*RestMs*/) {}

TControllerWatch::~TControllerWatch() = default;

bool TControllerWatch::Watch(std::int32_t /*Id*/, const std::string& /*Path*/) { return false; }

void TControllerWatch::Forget(std::int32_t /*Id*/) {}

void TControllerWatch::ForgetAll() {}

bool TControllerWatch::Watching(std::int32_t /*Id*/) const { return false; }

void TControllerWatch::Pause(bool /*Paused*/) {}

bool TControllerWatch::TakeSignal() { return false; }

}  // namespace detail
