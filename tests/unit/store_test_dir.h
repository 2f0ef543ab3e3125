// A private settings directory for each store test: XDG_CONFIG_HOME points at a fresh
// temporary directory for the test's lifetime, so the store file is
// <dir>/Velmoc/Brikkon.reg and nothing of the user's own settings is touched.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TStoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Template = (std::filesystem::temp_directory_path() / "brikkon-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Template.data()), nullptr);
    Dir = Template;
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    HadOld = Old != nullptr;
    if (HadOld) OldValue = Old;
    ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  }

  void TearDown() override {
    if (HadOld)
      ::setenv("XDG_CONFIG_HOME", OldValue.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }

  std::string StoreDir() const { return Dir + "/Velmoc"; }
  std::string StorePath() const { return StoreDir() + "/Brikkon.reg"; }

  void WriteStoreFile(const std::string& Bytes) const {
    std::filesystem::create_directories(StoreDir());
    std::ofstream Out(StorePath(), std::ios::binary | std::ios::trunc);
    Out << Bytes;
  }

  std::string ReadStoreFile() const {
    std::ifstream In(StorePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  bool StoreFileExists() const { return std::filesystem::exists(StorePath()); }

  // Identity of the file on disk: changes whenever the file is replaced.
  ino_t StoreInode() const {
    struct stat Info {};
    return ::stat(StorePath().c_str(), &Info) == 0 ? Info.st_ino : 0;
  }

  std::string Dir;

 private:
  bool HadOld = false;
  std::string OldValue;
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
