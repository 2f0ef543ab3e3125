// The tests' system calls where the platform has nothing of its own: the environment through SDL,
// temporary folders through the standard library, and the settings store kept in memory.
#include "../TestSystem.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "store/backends/null/MemoryStore.h"

namespace test_system {

void SetEnvironment(const std::string& Name, const std::string& Value) { SDL_setenv(Name.c_str(), Value.c_str(), 1); }

// SDL 2 cannot remove a variable; for every variable SDL and the game read, empty is the same as
// unset.
void ClearEnvironment(const std::string& Name) { SDL_setenv(Name.c_str(), "", 1); }

std::string DummyFullScreenMissing() { return {}; }

std::string FontFallbackMissing() {
  return "no font is listed here but the shipped DejaVu Sans, which has no Chinese, Japanese or Korean letters";
}

std::string SoundDeviceMissing() { return "the null sound device never opens: the game plays silent"; }

std::string MakeTempFolder() {
  static std::mt19937_64 Random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::filesystem::path Temp = std::filesystem::temp_directory_path();
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    const std::filesystem::path Folder = Temp / ("brikkon-test-" + std::to_string(Random()));
    std::error_code Error;
    if (std::filesystem::create_directory(Folder, Error)) return Folder.string();
    if (Error) break;
  }
  throw std::runtime_error("no temporary folder for a test");
}

// The store has no folder: the test's temporary folder stands in for what a test writes beside it.
TFreshSettingsStore::TFreshSettingsStore() : FFolder(MakeTempFolder()) { MemoryStore::Clear(); }

TFreshSettingsStore::~TFreshSettingsStore() {
  MemoryStore::Clear();
  std::error_code Ignored;
  std::filesystem::remove_all(FFolder, Ignored);
}

void TFreshSettingsStore::Write(const std::string& ExportText) const { MemoryStore::Import(ExportText); }

std::string TFreshSettingsStore::Read() const { return MemoryStore::ExportText(); }

bool TFreshSettingsStore::Exists() const { return MemoryStore::Holds(); }

void TFreshSettingsStore::Clear() const { MemoryStore::Clear(); }

}  // namespace test_system
