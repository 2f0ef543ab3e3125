// A portable copy on Windows: with Brikkon.reg beside the program, the settings live in that file
// and the registry is not touched. The tests point the store at a folder of their own in place of
// the program's (PortableStore::UseFolder) and prepare the game's registry key with reg.exe
// (test_system::TFreshSettingsStore), so that an export the system's own tool wrote is what the
// file store reads, and what it writes is what the tool imports.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "RegStoreError.h"
#include "StoreLockWaiter.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "store/backends/windows/KeyStorePortable.h"
#include "../../support/StoreText.h"
#include "../../support/windows/Utf8Files.h"
#include "../highscore_entries.h"
#include "../store_test_dir.h"

namespace {

const std::string ExportHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string GameKeyLine = "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\r\n";
const std::string HighScoreLine = "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n";

using test_system::PathOf;
using test_system::ReadBytes;

void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(PathOf(Path), std::ios::binary | std::ios::trunc) << Bytes;
}

// UTF-16LE after its byte-order mark, as reg export writes a file.
std::string AsExportFile(const std::string& Utf8Text) {
  return Utf16LeFile(Utf8::ToUtf16(Utf8Text, Utf8::TBadBytes::Replace));
}

// The text of a UTF-16LE file with its byte-order mark ("" when it is not one).
std::string TextOfExportFile(const std::string& Bytes) {
  if (Bytes.size() < 2 || Bytes.substr(0, 2) != "\xFF\xFE") return "";
  std::u16string Units;
  for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
    Units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) | (static_cast<unsigned char>(Bytes[I + 1]) << 8)));
  return Utf8::FromUtf16(Units);
}

bool GameKeyInRegistry() {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Velmoc\\Brikkon", 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

// Every line ends with CR LF: reg import's own line ending.
bool AllLinesEndCrLf(const std::string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r')) return false;
  return Text.empty() || Text.back() == '\n';
}

class TPortableStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry's key, cleared; its folder holds the program's stand-in.
    Registry = std::make_unique<test_system::TFreshSettingsStore>();
    Folder = Registry->Folder();
    File = Folder + "\\Brikkon.reg";
    PortableStore::UseFolder(Folder);
  }
  void TearDown() override {
    PortableStore::UseFolder("");
    SetFileAttributesW(PathOf(File).c_str(), FILE_ATTRIBUTE_NORMAL);
    Registry.reset();
  }

  // Files in the folder besides Brikkon.reg and its lock: none may be left behind.
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> Stray;
    for (const auto& Entry : std::filesystem::directory_iterator(PathOf(Folder))) {
      const std::string Name = Entry.path().filename().string();
      if (Name != "Brikkon.reg" && Name != "Brikkon.reg.lock") Stray.push_back(Name);
    }
    return Stray;
  }

  std::unique_ptr<test_system::TFreshSettingsStore> Registry;
  std::string Folder;
  std::string File;
};

TEST_F(TPortableStoreTest, TheFileBesideTheProgramDecides) {
  PortableStore::UseFolder("");
  wchar_t Program[MAX_PATH];
  const DWORD Length = GetModuleFileNameW(nullptr, Program, MAX_PATH);
  ASSERT_GT(Length, 0u);
  const std::filesystem::path Beside =
      std::filesystem::path(std::wstring(Program, Length)).parent_path() / L"Brikkon.reg";
  EXPECT_EQ(PathOf(PortableStore::StoreFilePath()), Beside);
  EXPECT_FALSE(PortableStore::IsPortable()) << "a Brikkon.reg beside the test program";

  // A folder of that name is no settings file; an empty file is.
  PortableStore::UseFolder(Folder);
  std::filesystem::create_directory(PathOf(File));
  EXPECT_FALSE(PortableStore::IsPortable());
  std::filesystem::remove(PathOf(File));
  WriteBytes(File, "");
  PortableStore::UseFolder(Folder);
  EXPECT_TRUE(PortableStore::IsPortable());
}

TEST_F(TPortableStoreTest, AKeyExportedByRegIsReadAndWrittenBackWholeForRegImport) {
  // The player's table in the registry, exported by reg export beside the program.
  Registry->Write("Windows Registry Editor Version 5.00\n\n" + GameKeyLine + "\"Other\"=dword:00000007\n\n" +
                  HighScoreLine + "\"Count\"=\"2\"\n\"Name1\"=\"Ann \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7\"\n" +
                  "\"Score1\"=\"900\"\n\"Name2\"=\"Bob\"\n\"Score2\"=\"400\"\n\"Note\"=hex(7):41,00,00,00,00,00\n\n" +
                  "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\n\"Sound\"=\"0\"\n");
  const std::string Exported = Registry->Read();
  ASSERT_NE(Exported.find("\"Name2\"=\"Bob\""), std::string::npos) << Exported;
  WriteBytes(File, AsExportFile(Exported));
  ASSERT_EQ(ReadBytes(File).substr(0, 2), "\xFF\xFE");
  Registry->Clear();

  {
    TBrikkonHighScore Table;
    EXPECT_EQ(EntriesOf(Table), (TEntries{{900, "Ann \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7"}, {400, "Bob"}}));
    Table.Add(500, "Cy");
  }
  EXPECT_FALSE(GameKeyInRegistry()) << "the registry was touched";
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});

  // Written as reg export writes: UTF-16LE with its mark, CR LF; the rest of the key as it was.
  const std::string Bytes = ReadBytes(File);
  const std::string Text = TextOfExportFile(Bytes);
  ASSERT_FALSE(Text.empty()) << "not UTF-16 with a byte-order mark";
  EXPECT_TRUE(Text.starts_with(ExportHeader)) << Text;
  EXPECT_TRUE(AllLinesEndCrLf(Text)) << Text;
  for (const std::string Kept : {"\"Other\"=dword:00000007\r\n", "\"Note\"=hex(7):41,00,00,00,00,00\r\n",
                                 "\"Sound\"=\"0\"\r\n", "\"Name3\"=\"Bob\"\r\n", "\"Name2\"=\"Cy\"\r\n"})
    EXPECT_NE(Text.find(Kept), std::string::npos) << Kept << " missing from:\n" << Text;

  // reg import takes it back into the registry, table and all.
  ASSERT_EQ(AsExportFile(Text), Bytes);  // so importing its text imports the file itself
  Registry->Write(Text);
  PortableStore::UseFolder(Folder + "\\elsewhere");  // no file there: the registry's store
  EXPECT_EQ(StoredEntries(),
            (TEntries{{900, "Ann \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7"}, {500, "Cy"}, {400, "Bob"}}));
  const std::string Imported = Registry->Read();
  EXPECT_NE(Imported.find("\"Other\"=dword:00000007"), std::string::npos) << Imported;
}

TEST_F(TPortableStoreTest, TheRegistryIsNeitherReadNorWritten) {
  struct TCase {
    const char* Why;
    std::string Start;     // Brikkon.reg's bytes
    std::string Expected;  // how the file written starts: what was there, each line ending in CR LF
  };
  const std::string OtherKey = ExportHeader + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=\"1\"\r\n\r\n";
  const std::vector<TCase> Cases = {
      {"an empty file, as a player makes one", "", ExportHeader},
      {"an export of another key", AsExportFile(OtherKey), OtherKey},
      {"UTF-8 with LF line ends, as on Linux", "Windows Registry Editor Version 5.00\n\n; kept\n",
       ExportHeader + "; kept\r\n"},
  };
  const std::string InRegistry = "Windows Registry Editor Version 5.00\n\n" + HighScoreLine +
                                 "\"Count\"=\"1\"\n\"Name1\"=\"Reg\"\n\"Score1\"=\"100\"\n";
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Why);
    Registry->Write(InRegistry);
    const std::string RegistryBefore = Registry->Read();
    WriteBytes(File, Case.Start);
    PortableStore::UseFolder(Folder);
    {
      TBrikkonHighScore Table;
      EXPECT_EQ(Table.Count, 0) << "the registry's table was read";
      Table.Add(700, "Dee");
      TRegIniFile Options(StoreText::GameKey);
      Options.WriteBool("Options", "Sound", false);
    }
    EXPECT_EQ(Registry->Read(), RegistryBefore);
    EXPECT_EQ(StoredEntries(), (TEntries{{700, "Dee"}}));

    const std::string Text = TextOfExportFile(ReadBytes(File));
    EXPECT_TRUE(Text.starts_with(Case.Expected)) << Text;
    EXPECT_TRUE(AllLinesEndCrLf(Text)) << Text;
    EXPECT_NE(Text.find(HighScoreLine + "\"Count\"=\"1\"\r\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\"Sound\"=\"0\"\r\n"), std::string::npos) << Text;
    Registry->Clear();
  }
  EXPECT_FALSE(GameKeyInRegistry());
}

TEST_F(TPortableStoreTest, TwoCopiesKeepEachOthersValues) {
  WriteBytes(File, "");
  TRegIniFile First(StoreText::GameKey);
  TRegIniFile Second(StoreText::GameKey);
  First.WriteString("Options", "Sound", "0");
  Second.WriteString("Options", "FullScreen", "1");
  Second.Close();
  First.Close();
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("Options", "Sound", "-"), "0");
  EXPECT_EQ(Reg.ReadString("Options", "FullScreen", "-"), "1");
}

TEST_F(TPortableStoreTest, AFileThatIsNoExportIsKeptAsideBeforeItIsFirstRewritten) {
  const std::string Notes = "my scores: Ann 900\r\n";
  WriteBytes(File, Notes);
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "-"), "-");
    Reg.WriteString("HighScore", "Name1", "Ann");
  }
  const std::vector<std::string> Stray = StrayFiles();
  ASSERT_EQ(Stray.size(), 1u);
  EXPECT_TRUE(Stray[0].starts_with("Brikkon.reg.unreadable-")) << Stray[0];
  EXPECT_EQ(ReadBytes(Folder + "\\" + Stray[0]), Notes);
  const std::string Text = TextOfExportFile(ReadBytes(File));
  EXPECT_TRUE(Text.starts_with(ExportHeader)) << Text;
  EXPECT_NE(Text.find("\"Name1\"=\"Ann\"\r\n"), std::string::npos) << Text;
}

// A clock that leaps, so that a wait for the lock runs out at once.
class TLeapingWaiter final : public Store::TLockWaiter {
 public:
  std::uint64_t NowMs() override { return Now; }
  void Pause(unsigned Ms) override { Now += 100 * Ms; }
  std::uint64_t Now = 1;
};

TEST_F(TPortableStoreTest, AFileThatCannotBeWrittenGivesTheStoresErrorAndKeepsTheChanges) {
  const std::string Start = AsExportFile(ExportHeader + HighScoreLine + "\"Count\"=\"0\"\r\n");
  WriteBytes(File, Start);
  TLeapingWaiter Waiter;
  enum class THow { ReadOnly, OpenUnshared, LockHeld };
  struct TCase {
    const char* Why;
    THow How;
    std::string Path;     // what the error names
    std::string Message;  // how it starts
  };
  const std::vector<TCase> Cases = {
      {"marked read-only", THow::ReadOnly, File, "Cannot replace the settings file '" + File + "': "},
      {"held open by another program", THow::OpenUnshared, File, "Cannot replace the settings file '" + File + "': "},
      {"locked by another copy", THow::LockHeld, File + ".lock",
       "Cannot lock the settings file '" + File + ".lock': another program has held it for more than 2 seconds"},
  };
  TRegIniFile Reg(StoreText::GameKey);
  Reg.WriteInteger("HighScore", "Count", 1);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Why);
    HANDLE Holder = INVALID_HANDLE_VALUE;
    switch (Case.How) {
      case THow::ReadOnly: ASSERT_TRUE(SetFileAttributesW(PathOf(File).c_str(), FILE_ATTRIBUTE_READONLY)); break;
      case THow::OpenUnshared:
        // As an editor or a backup program may hold it: read, but not to be replaced meanwhile.
        Holder = CreateFileW(PathOf(File).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
        break;
      case THow::LockHeld: {
        Holder = CreateFileW(PathOf(Case.Path).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
        OVERLAPPED First{};
        ASSERT_TRUE(LockFileEx(Holder, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &First));
        Store::SetLockWaiter(&Waiter);
        break;
      }
    }
    try {
      Reg.Close();
      ADD_FAILURE() << "the commit did not fail";
    } catch (const EStoreError& E) {
      EXPECT_EQ(E.Path, Case.Path);
      EXPECT_TRUE(std::string(E.what()).starts_with(Case.Message)) << E.what();
      if (Case.How != THow::LockHeld) {
        EXPECT_GT(std::string(E.what()).size(), Case.Message.size()) << "no reason given";
      }
    }
    Store::SetLockWaiter(nullptr);
    if (Holder != INVALID_HANDLE_VALUE) CloseHandle(Holder);
    SetFileAttributesW(PathOf(File).c_str(), FILE_ATTRIBUTE_NORMAL);
    // The file as it was, nothing left beside it, the change still pending.
    EXPECT_EQ(ReadBytes(File), Start);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 1);
  }
  Reg.Close();
  EXPECT_NE(TextOfExportFile(ReadBytes(File)).find("\"Count\"=\"1\"\r\n"), std::string::npos);
  EXPECT_FALSE(GameKeyInRegistry());
}

}  // namespace
