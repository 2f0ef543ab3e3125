// A controller's device node made by tests: a named pipe in a private directory, which
// speaks (has a byte to read) when the test says so, as an evdev node has a packet to read
// when its controller changes. Held open for reading and writing by the test, it never
// reports its writer gone.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace synthetic {

class TDeviceNode {
 public:
  TDeviceNode() {
    std::string Template = (std::filesystem::temp_directory_path() / "brikkon-node-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("no directory for a device node");
    FDir = Template;
    FPath = FDir + "/event0";
    if (::mkfifo(FPath.c_str(), 0600) != 0 || (FFd = ::open(FPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
      throw std::runtime_error("cannot make a device node");
    }
  }
  ~TDeviceNode() {
    if (FFd >= 0) ::close(FFd);
    std::error_code Ignored;
    std::filesystem::remove_all(FDir, Ignored);
  }
  TDeviceNode(const TDeviceNode&) = delete;
  TDeviceNode& operator=(const TDeviceNode&) = delete;

  const std::string& Path() const { return FPath; }
  // False when the pipe is full (nobody reads it).
  bool Speak() {
    const char Packet = 1;
    return ::write(FFd, &Packet, 1) == 1;
  }

 private:
  std::string FDir;
  std::string FPath;
  int FFd = -1;
};

// Waits, up to a bound that only a stuck machine reaches, for Done to hold; whether it did.
inline bool Eventually(const std::function<bool()>& Done) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= Limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace synthetic
