#include "PlatformStartup.h"

#include <cstdint>
#include <memory>

#include "Dialogs.h"
#include "Forms.h"
#include "StoreLockWaiter.h"

namespace {

// A settings file locked by another copy of the game is waited for on the application's clock,
// with the loop going on meanwhile, so the window does not freeze during the wait. Without an
// application (before it, after it) the wait is a plain one.
class TLoopLockWaiter final : public Store::TLockWaiter {
 public:
  std::uint64_t NowMs() override {
    return Application != nullptr ? Application->Clock().NowMs() : Store::SleepingWaiter().NowMs();
  }
  void Pause(unsigned Ms) override {
    if (Application != nullptr) {
      Application->WaitBusy(Ms);
    } else {
      Store::SleepingWaiter().Pause(Ms);
    }
  }
};

}  // namespace

void JoinPlatform(TApplication& App) {
  App.ErrorBox = ShowErrorBox;
  static TLoopLockWaiter LoopLockWaiter;
  Store::SetLockWaiter(&LoopLockWaiter);
}

std::unique_ptr<TApplication> StartApplication() {
  auto App = std::make_unique<TApplication>();
  JoinPlatform(*App);
  return App;
}
