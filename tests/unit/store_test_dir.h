// A settings store of each store test's own, empty at its start and gone at its end, so that
// nothing of the user's own settings is touched. On Linux it lives in a fresh temporary
// directory that XDG_CONFIG_HOME points at: the store file is <Dir>/Velmoc/Brikkon.reg.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/TestSystem.h"

class TStoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = std::make_unique<test_system::TFreshSettingsStore>();
    Dir = Settings->Folder();
  }

  void TearDown() override { Settings.reset(); }

  std::string StoreDir() const { return Dir + "/Velmoc"; }
  std::string StorePath() const { return StoreDir() + "/Brikkon.reg"; }

  // The store's content as the bytes of the settings file (a registry export on Windows).
  void WriteStoreFile(const std::string& Bytes) const { Settings->Write(Bytes); }
  std::string ReadStoreFile() const { return Settings->Read(); }

  bool StoreFileExists() const { return std::filesystem::exists(StorePath()); }
  // Anything of the game's settings stored at all.
  bool StoreExists() const { return Settings->Exists(); }
  void ClearStore() const { Settings->Clear(); }

  // Identity of the file on disk: changes whenever the file is replaced.
  ino_t StoreInode() const {
    struct stat Info {};
    return ::stat(StorePath().c_str(), &Info) == 0 ? Info.st_ino : 0;
  }

  std::unique_ptr<test_system::TFreshSettingsStore> Settings;
  std::string Dir;
};

// UTF-16LE bytes with a BOM, as a Windows export is stored.
inline std::string Utf16LeFile(const std::u16string& Text) {
  std::string Bytes = "\xFF\xFE";
  for (const char16_t Unit : Text) {
    Bytes.push_back(static_cast<char>(Unit & 0xFF));
    Bytes.push_back(static_cast<char>(Unit >> 8));
  }
  return Bytes;
}
