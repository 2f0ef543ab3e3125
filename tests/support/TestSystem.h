// What the tests need of the system they run on, the same call on each: the environment the
// game and SDL read, temporary folders, and a settings store of the test's own.
#pragma once

#include <string>

namespace test_system {

// Sets or removes a variable of the process's environment, as the C library and SDL see it.
void SetEnvironment(const std::string& Name, const std::string& Value);
void ClearEnvironment(const std::string& Name);

// A new empty folder in the system's temporary folder; the caller removes it.
std::string MakeTempFolder();

// Why the window tests' video driver (SDL's dummy) cannot show full screen here, or empty when it
// can. SDL built for Windows leaves the resize to full screen to the system's own video driver,
// so on the dummy driver the window keeps its size; the end-to-end test under Wine checks full
// screen on the real driver.
std::string DummyFullScreenMissing();

// Why letters the interface font lacks (Chinese, Japanese, Korean) cannot be drawn with another
// font here, or empty when they can: a platform that lists no fonts has only the one it ships.
std::string FontFallbackMissing();

// Why no sound device opens here, or empty when one does: a platform whose sound device never
// opens plays silent, and what is heard cannot be checked.
std::string SoundDeviceMissing();

// The game's settings store, empty while one test runs and removed after it, so that nothing of
// the player's own settings is read or touched.
class TFreshSettingsStore {
 public:
  TFreshSettingsStore();
  ~TFreshSettingsStore();
  TFreshSettingsStore(const TFreshSettingsStore&) = delete;
  TFreshSettingsStore& operator=(const TFreshSettingsStore&) = delete;

  // Replaces what is stored by the keys and values of a registry export (UTF-8 text).
  void Write(const std::string& ExportText) const;
  // What is stored, as the bytes of the settings file (Linux) or a registry export (Windows, and
  // the store kept in memory where the platform has none).
  std::string Read() const;
  // True when anything of the game's settings exists: on Linux the settings folder, even empty;
  // on Windows a value or subkey in the game's key (opening the key creates it).
  bool Exists() const;
  // Back to nothing stored.
  void Clear() const;
  // The folder the store's files go under: the settings folder of the test on Linux (the store
  // is <folder>/Velmoc/Brikkon.reg), a temporary folder of the test on Windows.
  const std::string& Folder() const { return FFolder; }

 private:
  std::string FFolder;
  bool FHadConfigHome = false;
  std::string FOldConfigHome;
};

}  // namespace test_system
