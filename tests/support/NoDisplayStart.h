// What a start without a display says: a video driver SDL does not have stands for a session
// without one. The tests go on with SDL's dummy driver.
#pragma once

#include <exception>
#include <string>

#include "PlatformStartup.h"
#include "TestSystem.h"

inline std::string StartWithoutDisplayMessage() {
  test_system::SetEnvironment("SDL_VIDEODRIVER", "nosuchdriver");
  std::string Message;
  try {
    StartApplication();
  } catch (const std::exception& E) {
    Message = E.what();
  }
  test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
  return Message;
}
