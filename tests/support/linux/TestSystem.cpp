// The tests' system calls on Linux; the settings store is a file under XDG_CONFIG_HOME.
#include "../TestSystem.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_system {

void SetEnvironment(const std::string& Name, const std::string& Value) { ::setenv(Name.c_str(), Value.c_str(), 1); }

void ClearEnvironment(const std::string& Name) { ::unsetenv(Name.c_str()); }

std::string DummyFullScreenMissing() { return {}; }

std::string FontFallbackMissing() { return {}; }

std::string SoundDeviceMissing() { return {}; }

std::string MakeTempFolder() {
  std::string Template = (std::filesystem::temp_directory_path() / "brikkon-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
  // writable buffer; Template then holds the real path.
  if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("no temporary folder for a test");
  return Template;
}

namespace {
std::string StoreDir(const std::string& Folder) { return Folder + "/Velmoc"; }
std::string StorePath(const std::string& Folder) { return StoreDir(Folder) + "/Brikkon.reg"; }
}  // namespace

TFreshSettingsStore::TFreshSettingsStore() : FFolder(MakeTempFolder()) {
  const char* Old = std::getenv("XDG_CONFIG_HOME");
  // Unset and set-but-empty are kept apart, so the destructor can restore either state. The value
  // is copied before SetEnvironment because setenv may invalidate the pointer from getenv.
  FHadConfigHome = Old != nullptr;
  if (FHadConfigHome) FOldConfigHome = Old;
  SetEnvironment("XDG_CONFIG_HOME", FFolder);
}

TFreshSettingsStore::~TFreshSettingsStore() {
  if (FHadConfigHome)
    SetEnvironment("XDG_CONFIG_HOME", FOldConfigHome);
  else
    ClearEnvironment("XDG_CONFIG_HOME");
  std::error_code Ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FFolder, Ignored);
}

void TFreshSettingsStore::Write(const std::string& ExportText) const {
  // ofstream does not create parent folders, and this one is absent in a new store and after
  // Clear.
  std::filesystem::create_directories(StoreDir(FFolder));
  std::ofstream Out(StorePath(FFolder), std::ios::binary | std::ios::trunc);
  Out << ExportText;
}

std::string TFreshSettingsStore::Read() const {
  std::ifstream In(StorePath(FFolder), std::ios::binary);
  // A file that cannot be opened gives an empty string, not an error.
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The folder alone counts, even without Brikkon.reg in it.
bool TFreshSettingsStore::Exists() const { return std::filesystem::exists(StoreDir(FFolder)); }

void TFreshSettingsStore::Clear() const { std::filesystem::remove_all(StoreDir(FFolder)); }

}  // namespace test_system
