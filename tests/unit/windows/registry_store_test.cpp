// The settings store on Windows against the system's own registry: values are prepared and checked
// from outside with reg.exe, so the store's reading and writing are held against an
// implementation of its own. Each test works in a key of its own, removed after it; the tests of
// the high-score table use the game's key, saved aside and put back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BrikkonHighScore.h"
#include "RegIniFile.h"
#include "../../support/windows/KeyAccess.h"
#include "RegStoreError.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "../../support/StoreText.h"
#include "../../support/windows/Utf8Files.h"

namespace {

// Given without its hive: HkcuPath adds HKCU for reg.exe command lines, and RegPut and RegQuery
// add HKEY_CURRENT_USER. The fixture deletes this key with its subkeys before and after a test, so
// it must name nothing worth keeping.
const std::string TestKey = "Software\\Velmoc\\BrikkonTest";

using test_system::ReadBytes;

// wchar_t has 16 bits on Windows, so each UTF-16 unit is carried over as it is and a character
// beyond 16 bits stays a surrogate pair.
std::wstring Wide(std::string_view Text) {
  const std::u16string Units = Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace);
  return {Units.begin(), Units.end()};
}

struct TToolRun {
  DWORD ExitCode = 0;
  std::string Output;
};

// Runs a command line and collects what it prints; bounded, so a hung tool fails the test.
TToolRun RunTool(const std::string& CommandLine) {
  TToolRun Result;
  // TRUE makes both ends of the pipe inheritable; the child needs that for the end it writes to.
  SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE ReadEnd = nullptr;
  HANDLE WriteEnd = nullptr;
  if (!CreatePipe(&ReadEnd, &WriteEnd, &Inherit, 0)) throw Exception("CreatePipe failed");
  // The read end stays with this process, so it is taken out of the inheritance again.
  SetHandleInformation(ReadEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof(Startup);
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // Output and errors share one pipe, so a failed import's complaint ends up in Output, where
  // RegPut's assertion can print it.
  Startup.hStdOutput = WriteEnd;
  Startup.hStdError = WriteEnd;
  PROCESS_INFORMATION Process{};
  // CreateProcessW may write into its command line, so it gets a buffer of its own and not a
  // constant string.
  std::wstring Line = Wide(CommandLine);
  const BOOL Started = CreateProcessW(nullptr, Line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                      &Startup, &Process);
  // This process's copy of the write end has to go before the reading starts. ReadFile reports the
  // end only once every handle for writing is closed; with this one open the loop would go on
  // waiting after the tool had ended.
  CloseHandle(WriteEnd);
  if (!Started) {
    CloseHandle(ReadEnd);
    throw Exception("Cannot start: " + CommandLine);
  }
  // The pipe is drained before the wait for the process: a tool that prints more than the pipe
  // holds would block in its write and not exit. The loop ends when ReadFile fails because the
  // last writer has gone.
  char Buffer[4096];
  DWORD Got = 0;
  while (ReadFile(ReadEnd, Buffer, sizeof(Buffer), &Got, nullptr) && Got > 0) Result.Output.append(Buffer, Got);
  CloseHandle(ReadEnd);
  // The result of the wait is kept and judged only after both handles are closed, so the exception
  // for a timeout leaks neither.
  const DWORD Waited = WaitForSingleObject(Process.hProcess, 60000);
  GetExitCodeProcess(Process.hProcess, &Result.ExitCode);
  CloseHandle(Process.hProcess);
  CloseHandle(Process.hThread);
  if (Waited != WAIT_OBJECT_0) throw Exception("Did not end: " + CommandLine);
  return Result;
}

// Adds the quotes and escapes nothing. It serves command lines and .reg lines alike, so Text must
// hold no quote, and a backslash in .reg data would have to arrive doubled.
std::string Quoted(const std::string& Text) { return '"' + Text + '"'; }
std::string HkcuPath(const std::string& Key) { return "HKCU\\" + Key; }

// The exit code is ignored on purpose: reg.exe fails when the key is absent, which is the usual
// state before a test. /f keeps it from asking for confirmation.
void RegRemoveKey(const std::string& Key) { RunTool("reg.exe delete " + Quoted(HkcuPath(Key)) + " /f"); }

// A value as the registry's own export format writes it, so that one reg import prepares a test.
struct TValue {
  std::string Section;  // "" for the key itself
  std::string Name;
  std::string Data;  // what follows the '=' of its line
};

std::string Sz(const std::string& Text) { return Quoted(Text); }
// Dword(9) gives dword:00000009, which RegQuery later shows as "REG_DWORD 0x9".
std::string Dword(std::uint32_t Value) { return Format("dword:%08x", Value); }
// A string as the bytes of another type (hex(2) = REG_EXPAND_SZ, hex(7) = REG_MULTI_SZ, ...).
std::string HexText(int Type, const std::string& Text) {
  // The text goes out as UTF-16 units, low byte first, with a closing zero unit. HexText(2, "%T")
  // gives hex(2):25,00,54,00,00,00.
  std::string Out = Format("hex(%x):", Type);
  for (const char16_t Unit : Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace) + u'\0')
    Out += Format("%02x,%02x,", Unit & 0xFFu, Unit >> 8);
  // Each unit leaves a comma behind it; the last one must go, since a comma may not end the list.
  Out.pop_back();
  return Out;
}

std::string TempFile(const std::string& Name);

void WriteUtf16File(const std::string& Path, const std::string& Text) {
  // reg.exe reads UTF-16 with its byte-order mark.
  std::string Bytes = "\xFF\xFE";
  // Low byte first, to agree with the FF FE mark at the start.
  for (const char16_t Unit : Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace)) {
    Bytes.push_back(static_cast<char>(Unit & 0xFFu));
    Bytes.push_back(static_cast<char>(Unit >> 8));
  }
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before reg.exe opens it. Binary mode keeps "\r\n" from turning into "\r\r\n".
  std::ofstream(std::filesystem::path(Wide(Path)), std::ios::binary) << Bytes;
}

// An import merges: values already in the key stay unless they are named here. The assertion at
// the end needs a void function, and its failure leaves only RegPut, not the test that called it.
void RegPut(const std::string& Key, const std::vector<TValue>& Values) {
  std::string Text = "Windows Registry Editor Version 5.00\r\n";
  // A section name that no test uses, so the first value opens a header even when its section is
  // "". Starting from "" would leave values of the key itself without one.
  std::string Section = "?";
  for (const TValue& Value : Values) {
    if (Value.Section != Section) {
      Section = Value.Section;
      Text += "\r\n[HKEY_CURRENT_USER\\" + Key + (Section.empty() ? "" : "\\" + Section) + "]\r\n";
    }
    Text += Quoted(Value.Name) + "=" + Value.Data + "\r\n";
  }
  const std::string File = TempFile("brikkon-registry-test-put.reg");
  WriteUtf16File(File, Text);
  const TToolRun Done = RunTool("reg.exe import " + Quoted(File));
  // Deleted before the assertion, which returns at once on failure and would leave the file
  // behind.
  DeleteFileW(Wide(File).c_str());
  ASSERT_EQ(Done.ExitCode, 0u) << Done.Output << Text;
}

// The key as reg query /s prints it: each value as "TYPE data" by "Section\\Name" ("Name" in the
// key itself), and the subkeys.
struct TKeyDump {
  bool Exists = false;
  std::set<std::string> Subkeys;
  std::map<std::string, std::string> Values;
  // An absent value reads as "", and a stored one cannot, because its text starts with the type:
  // an empty string shows as "REG_SZ ". Comparing with "" therefore tests for absence. Unlike the
  // map's own operator, this one inserts nothing.
  std::string operator[](const std::string& Path) const {
    const auto Found = Values.find(Path);
    return Found == Values.end() ? "" : Found->second;
  }
};

TKeyDump RegQuery(const std::string& Key) {
  const TToolRun Done = RunTool("reg.exe query " + Quoted(HkcuPath(Key)) + " /s");
  TKeyDump Dump;
  Dump.Exists = Done.ExitCode == 0;
  const std::string Top = "HKEY_CURRENT_USER\\" + Key;
  std::string Section;
  std::size_t At = 0;
  while (At < Done.Output.size()) {
    // Cuts at either character, so "\r\n" yields an empty line in between, which matches neither
    // branch below.
    std::size_t End = Done.Output.find_first_of("\r\n", At);
    if (End == std::string::npos) End = Done.Output.size();
    const std::string Line = Done.Output.substr(At, End - At);
    At = End + 1;
    if (Line.starts_with(Top)) {
      // The header line of a subkey leaves the part after Top and its backslash, such as
      // "HighScore"; the line of the key itself leaves "". The values that follow belong to this
      // section until the next header.
      Section = Line.size() > Top.size() ? Line.substr(Top.size() + 1) : "";
      if (!Section.empty()) Dump.Subkeys.insert(Section);
    } else if (Line.starts_with("    ")) {
      // Four spaces separate the columns. In "    Count    REG_DWORD    0x2" NameEnd is 9, the
      // type starts at 13 and TypeEnd is 22, giving "REG_DWORD 0x2". A name with four spaces in a
      // row would be cut short, so tests must not use one.
      const std::size_t NameEnd = Line.find("    ", 4);
      const std::size_t TypeEnd = Line.find("    ", NameEnd + 4);
      if (NameEnd == std::string::npos) continue;
      const std::string Name = Line.substr(4, NameEnd - 4);
      std::string Value =
          Line.substr(NameEnd + 4, TypeEnd == std::string::npos ? std::string::npos : TypeEnd - NameEnd - 4);
      if (TypeEnd != std::string::npos) Value += ' ' + Line.substr(TypeEnd + 4);
      Dump.Values[Section.empty() ? Name : Section + "\\" + Name] = Value;
    }
  }
  return Dump;
}

std::string TempFile(const std::string& Name) {
  // GetTempPathW returns at most MAX_PATH + 1 characters and ends the path with a backslash, so
  // Name can follow directly.
  wchar_t Folder[MAX_PATH + 1];
  const DWORD Length = GetTempPathW(MAX_PATH + 1, Folder);
  return Utf8::FromUtf16(std::u16string(Folder, Folder + Length)) + Name;
}

// The key as reg export writes it (UTF-16LE), as UTF-8.
std::string RegExport(const std::string& Key) {
  const std::string File = TempFile("brikkon-registry-test.reg");
  // /y overwrites a file left by an earlier run without asking.
  const TToolRun Done = RunTool("reg.exe export " + Quoted(HkcuPath(Key)) + " " + Quoted(File) + " /y");
  if (Done.ExitCode != 0) return "";
  std::string Bytes = ReadBytes(File);
  DeleteFileW(Wide(File).c_str());
  // Two bytes make a unit, low byte first. The casts to unsigned char matter from 0x80 up: the
  // bytes 95 03 must give U+0395, while a signed 0x95 would fill the high byte with ones and give
  // U+FF95.
  std::u16string Units(Bytes.size() / 2, u'\0');
  for (std::size_t I = 0; I < Units.size(); ++I)
    Units[I] = static_cast<char16_t>(static_cast<unsigned char>(Bytes[2 * I]) |
                                     (static_cast<unsigned char>(Bytes[2 * I + 1]) << 8));
  if (!Units.empty() && Units.front() == u'\xFEFF') Units.erase(0, 1);
  return Utf8::FromUtf16(Units);
}

// The message of what Read raises, or "" when it raises nothing.
template <typename TRead>
std::string RaisedBy(TRead Read) {
  // The prefix keeps the two kinds of error apart: a test that expects a plain message fails if an
  // EStoreError arrives with the same words.
  try {
    Read();
  } catch (const EStoreError& E) {
    return std::string("EStoreError: ") + E.what();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

class TRegistryStoreTest : public ::testing::Test {
 protected:
  // Cleared beforehand too, so what an aborted run left behind cannot colour this one.
  void SetUp() override { RegRemoveKey(TestKey); }
  void TearDown() override { RegRemoveKey(TestKey); }
};

// ---- Reading what is there ------------------------------------------------------------------------

TEST_F(TRegistryStoreTest, StringsAlreadyThereAreReadInPlace) {
  RegPut(TestKey, {{"", "Version", Sz("3")},
                   {"HighScore", "Count", Sz(" 2 ")},
                   {"HighScore", "Name1", Sz("Ann Lee")},
                   {"HighScore", "Score1", Sz("900")},
                   {"HighScore", "Empty", Sz("")},
                   {"Options", "Path", HexText(2, "%TEMP%\\x")},  // REG_EXPAND_SZ
                   {"Options", "Sound", Sz("0")}});

  TRegIniFile Reg(TestKey);
  EXPECT_EQ(Reg.ReadString("", "Version", "-"), "3");
  // Stored as " 2 ": blanks around the digits must not make the number fall back to its default.
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 2);
  EXPECT_EQ(Reg.ReadString("highscore", "NAME1", "-"), "Ann Lee");  // names compare without case
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Score1", 0), 900);
  // An empty string that is stored counts as a value and wins over the default.
  EXPECT_EQ(Reg.ReadString("HighScore", "Empty", "-"), "");
  EXPECT_EQ(Reg.ReadString("Options", "Path", "-"), "%TEMP%\\x");  // as stored, not expanded
  // The default is true, so false can only come from the stored "0".
  EXPECT_FALSE(Reg.ReadBool("Options", "Sound", true));
  EXPECT_TRUE(Reg.ValueExists("HighScore", "Empty"));
}

TEST_F(TRegistryStoreTest, AValueOfAnotherTypeIsInvalidData) {
  // The list's text is built with an explicit length of 3, because a plain literal would end at
  // its first zero.
  const std::vector<TValue> Values = {
      {"HighScore", "Count", Dword(2)},
      {"HighScore", "Blob", "hex:00,ff"},
      {"HighScore", "List", HexText(7, std::string("a\0b", 3))},  // REG_MULTI_SZ
      {"HighScore", "Big", "hex(b):07,00,00,00,00,00,00,00"},     // REG_QWORD
  };
  RegPut(TestKey, Values);
  // Confirms the preparation: had the import stored Count as a string, reading it would rightly
  // succeed.
  ASSERT_EQ(RegQuery(TestKey)["HighScore\\Count"], "REG_DWORD 0x2");

  TRegIniFile Reg(TestKey);
  for (const TValue& Value : Values) {
    SCOPED_TRACE(Value.Data);
    const std::string Expected = Format("Invalid data type for '%s'", Value.Name.c_str());
    // The error holds even where a conversion looks possible, as for ReadInteger on the DWORD 2:
    // neither the number nor the default comes back. ValueExists below does not look at the type.
    EXPECT_EQ(RaisedBy([&] { Reg.ReadString("HighScore", Value.Name, ""); }), Expected);
    EXPECT_EQ(RaisedBy([&] { Reg.ReadInteger("HighScore", Value.Name, 0); }), Expected);
    EXPECT_EQ(RaisedBy([&] { Reg.ReadBool("HighScore", Value.Name, false); }), Expected);
    EXPECT_TRUE(Reg.ValueExists("HighScore", Value.Name));
  }
}

TEST_F(TRegistryStoreTest, AMissingKeySubkeyOrValueReadsTheDefault) {
  ASSERT_FALSE(RegQuery(TestKey).Exists);
  {
    // The block ends this session before the key is queried again, so the query shows what a
    // finished session leaves.
    TRegIniFile Reg(TestKey);
    EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "none"), "none");
    EXPECT_EQ(Reg.ReadInteger("", "Count", -4), -4);
    EXPECT_FALSE(Reg.ValueExists("HighScore", "Name1"));
    EXPECT_FALSE(Reg.ValueExists("", "Count"));
  }
  // Opened with full access, which creates the key itself; a session that only read adds nothing to it.
  const TKeyDump Created = RegQuery(TestKey);
  EXPECT_TRUE(Created.Exists);
  EXPECT_TRUE(Created.Subkeys.empty());
  EXPECT_TRUE(Created.Values.empty());

  RegPut(TestKey, {{"HighScore", "Name1", Sz("Ann")}});
  TRegIniFile Reg(TestKey);
  // First a missing value in a subkey that exists, then a name that exists, but only in another
  // subkey.
  EXPECT_EQ(Reg.ReadString("HighScore", "Name2", "none"), "none");
  EXPECT_EQ(Reg.ReadString("Options", "Name1", "none"), "none");
  EXPECT_TRUE(Reg.ReadBool("Options", "Sound", true));
}

// ---- Writing -----------------------------------------------------------------------------------

TEST_F(TRegistryStoreTest, WritesAreStringsCommittedTogetherAndSeenByTheirSession) {
  // Count starts as a DWORD, so the commit has to replace its type as well as its data.
  RegPut(TestKey, {{"HighScore", "Count", Dword(9)}, {"HighScore", "Name", Sz("Old")}});
  TRegIniFile Reg(TestKey);
  Reg.WriteInteger("HighScore", "Count", 3);
  Reg.WriteString("HighScore", "Name1", "Ann");
  Reg.WriteBool("Options", "Sound", false);
  Reg.WriteString("", "Version", "2");
  // DeleteKey removes a single value; its subkey and the other values stay.
  Reg.DeleteKey("HighScore", "Name");

  // Pending: the session reads its own changes, the registry holds none yet.
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 3);
  EXPECT_EQ(Reg.ReadString("highscore", "name1", "-"), "Ann");
  EXPECT_FALSE(Reg.ValueExists("HighScore", "Name"));
  const TKeyDump Before = RegQuery(TestKey);
  EXPECT_EQ(Before["HighScore\\Count"], "REG_DWORD 0x9");
  EXPECT_EQ(Before["HighScore\\Name1"], "");
  EXPECT_EQ(Before["HighScore\\Name"], "REG_SZ Old");

  // Close is the commit: the five changes above reach the registry here.
  Reg.Close();
  const TKeyDump After = RegQuery(TestKey);
  EXPECT_EQ(After["HighScore\\Count"], "REG_SZ 3");
  EXPECT_EQ(After["HighScore\\Name1"], "REG_SZ Ann");
  EXPECT_EQ(After["Options\\Sound"], "REG_SZ 0");
  EXPECT_EQ(After["Version"], "REG_SZ 2");
  EXPECT_EQ(After["HighScore\\Name"], "");
}

TEST_F(TRegistryStoreTest, DeletingAnAbsentValueIsNoError) {
  RegPut(TestKey, {{"HighScore", "Count", Sz("1")}});
  TRegIniFile Reg(TestKey);
  Reg.DeleteKey("HighScore", "Name");  // in a subkey that is there
  Reg.DeleteKey("Options", "Sound");   // in one that is not
  Reg.DeleteKey("", "Nothing");        // in the key itself
  // The pair must cancel out completely, without even an empty subkey "Later" left by the commit.
  Reg.WriteString("Later", "X", "1");  // written, then deleted again in the same session
  Reg.DeleteKey("Later", "X");
  EXPECT_NO_THROW(Reg.Close());
  const TKeyDump After = RegQuery(TestKey);
  // Comparing the whole set also shows that the deletion in "Options" did not create that subkey.
  EXPECT_EQ(After.Subkeys, std::set<std::string>{"HighScore"});
  EXPECT_EQ(After["HighScore\\Count"], "REG_SZ 1");
}

TEST_F(TRegistryStoreTest, NamesInAnyScriptAndWithLineBreaksRoundTrip) {
  const std::vector<std::string> Names = {
      "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7",                   // Greek
      "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x8D",                       // Chinese
      "\xD0\x90\xD0\xBD\xD1\x8F \xF0\x9F\x8E\xAE",                  // Cyrillic, and a character beyond 16 bits
      "Ann\r\nLee",                                                 // line breaks
      "two\nlines\tand a tab",                                      //
      std::string("stray \xFF\xFE bytes and a lone \xED\xA0\x80"),  // not UTF-8 at all
  };
  {
    TRegIniFile Reg(TestKey);
    for (std::size_t I = 0; I < Names.size(); ++I)
      Reg.WriteString("HighScore", Format("Name%d", static_cast<int>(I + 1)), Names[I]);
    // Closed here so that the second session reads from the registry and not from pending changes.
    Reg.Close();
  }
  TRegIniFile Reg(TestKey);
  // The last name must come back byte for byte too, although it is not valid UTF-8.
  for (std::size_t I = 0; I < Names.size(); ++I)
    EXPECT_EQ(Reg.ReadString("HighScore", Format("Name%d", static_cast<int>(I + 1)), "-"), Names[I]) << I;

  // As the system holds them: the same characters, not their bytes (the export writes line breaks
  // escaped, as \r and \n).
  const std::string Exported = RegExport(TestKey);
  // Only the first five: the sixth is not UTF-8, so it has no characters to look for in the
  // export.
  for (std::size_t I = 0; I < 5; ++I) {
    std::string Escaped;
    // The tab stays as it is. Quotes and backslashes would need escaping as well, so a name added
    // to these five must not contain them.
    for (const char C : Names[I]) Escaped += C == '\r' ? "\\r" : C == '\n' ? "\\n" : std::string(1, C);
    EXPECT_NE(Exported.find(Format("\"Name%d\"=\"%s\"", static_cast<int>(I + 1), Escaped.c_str())), std::string::npos)
        << Exported;
  }
}

// ---- A key the player may not write ------------------------------------------------------------

// Sets the key's access list: full access for the current user, with writes denied when Deny.
LONG SetWriteDenied(const std::string& Key, bool Deny) { return test_system::SetWritesDenied(Wide(Key), Deny); }

class TDeniedKeyTest : public TRegistryStoreTest {
 protected:
  void SetUp() override {
    TRegistryStoreTest::SetUp();
    // The values must go in before writing is denied, since the import writes to the same key.
    RegPut(TestKey, {{"", "Keep", Sz("1")}, {"HighScore", "Count", Sz("1")}});
    ASSERT_EQ(SetWriteDenied(TestKey, true), ERROR_SUCCESS);
    // Asks for the very right that was denied. Honoured records whether the system enforces the
    // entry; without that, a commit that succeeds would say nothing about the store.
    HKEY Probe = nullptr;
    const LONG Result = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(TestKey).c_str(), 0, KEY_SET_VALUE, &Probe);
    if (Result == ERROR_SUCCESS) RegCloseKey(Probe);
    Honoured = Result == ERROR_ACCESS_DENIED;
  }
  void TearDown() override {
    // Writing is allowed again first, because the base class still has to delete the key.
    SetWriteDenied(TestKey, false);
    TRegistryStoreTest::TearDown();
  }
  bool Honoured = false;
};

TEST_F(TDeniedKeyTest, ReadsWorkAndACommitFailsWithTheKeyAndTheReasonKeepingTheChanges) {
  ASSERT_TRUE(Honoured) << "the registry ignored the deny-write entry";
  TRegIniFile Reg(TestKey);
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 1);
  Reg.WriteInteger("HighScore", "Count", 2);
  Reg.DeleteKey("", "Keep");
  // Two rounds, to show that a failed Close leaves the session usable with its changes intact, so
  // that a second Close tries them again and fails alike.
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    try {
      Reg.Close();
      ADD_FAILURE() << "the commit did not fail";
    } catch (const EStoreError& E) {
      const std::string Path = "HKEY_CURRENT_USER\\" + TestKey;
      EXPECT_EQ(E.Path, Path);
      EXPECT_EQ(E.Errno, ERROR_ACCESS_DENIED);
      const std::string Message = E.what();
      const std::string Start = "Cannot write the settings key '" + Path + "': ";
      // Only the start is compared: the reason after it is the system's text, which varies with
      // its language. That there is one is checked by length.
      EXPECT_EQ(Message.substr(0, Start.size()), Start);
      EXPECT_GT(Message.size(), Start.size()) << "no reason given";
    }
    // Still pending: the session reads them, and nothing reached the registry.
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 2);
    EXPECT_FALSE(Reg.ValueExists("", "Keep"));
    const TKeyDump Stored = RegQuery(TestKey);
    EXPECT_EQ(Stored["HighScore\\Count"], "REG_SZ 1");
    EXPECT_EQ(Stored["Keep"], "REG_SZ 1");
  }
  // Once the key may be written, the same session stores them.
  ASSERT_EQ(SetWriteDenied(TestKey, false), ERROR_SUCCESS);
  Reg.Close();
  const TKeyDump Stored = RegQuery(TestKey);
  EXPECT_EQ(Stored["HighScore\\Count"], "REG_SZ 2");
  EXPECT_EQ(Stored["Keep"], "");
}

TEST_F(TDeniedKeyTest, ASessionThatChangesNothingCommits) {
  ASSERT_TRUE(Honoured) << "the registry ignored the deny-write entry";
  TRegIniFile Reg(TestKey);
  // Each change below matches what is stored already, so the commit has nothing to write. Were it
  // to write regardless, the denied key would make Close throw.
  Reg.WriteInteger("HighScore", "Count", 1);  // what is there already
  Reg.WriteString("", "Keep", "1");
  Reg.DeleteKey("HighScore", "Name");  // not there
  Reg.DeleteKey("Options", "Sound");
  EXPECT_NO_THROW(Reg.Close());
}

// ---- The high-score table in the registry ------------------------------------------------------

// The game's own key, saved aside and put back after the test.
class TGameKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = TempFile("brikkon-registry-test-saved.reg");
    // True only when the key existed and its export succeeded; the export is not tried for a
    // missing key. It has to run before the removal below, which destroys the original.
    HadKey =
        RegQuery(StoreText::GameKey).Exists &&
        RunTool("reg.exe export " + Quoted(HkcuPath(StoreText::GameKey)) + " " + Quoted(Saved) + " /y").ExitCode == 0;
    RegRemoveKey(StoreText::GameKey);
  }
  void TearDown() override {
    // Removed before the import, which merges and would otherwise leave the test's own values
    // among the restored ones.
    RegRemoveKey(StoreText::GameKey);
    if (HadKey) RunTool("reg.exe import " + Quoted(Saved));
    DeleteFileW(Wide(Saved).c_str());
  }
  std::string Saved;
  bool HadKey = false;
};

TEST_F(TGameKeyTest, ATableAlreadyInTheRegistryIsTheTable) {
  RegPut(StoreText::GameKey, {{"HighScore", "Count", Sz("2")},
                              {"HighScore", "Name1", Sz("Ann")},
                              {"HighScore", "Score1", Sz("900")},
                              {"HighScore", "Name2", Sz("Bob")},
                              {"HighScore", "Score2", Sz("400")}});
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.Count, 2);
    EXPECT_EQ(Table.GetName(1), "Ann");
    EXPECT_EQ(Table.GetScore(2), 400);
    // Loading alone must not mark the table as changed.
    EXPECT_FALSE(Table.Modified);
    // 500 ranks between 900 and 400, so Cy takes place 2 and Bob moves to 3. There is no explicit
    // save: the entry must be stored by the time the block ends the table's life.
    Table.Add(500, "Cy");
  }
  const TKeyDump Stored = RegQuery(StoreText::GameKey);
  EXPECT_EQ(Stored["HighScore\\Count"], "REG_SZ 3");
  EXPECT_EQ(Stored["HighScore\\Name1"], "REG_SZ Ann");
  EXPECT_EQ(Stored["HighScore\\Name2"], "REG_SZ Cy");
  EXPECT_EQ(Stored["HighScore\\Score2"], "REG_SZ 500");
  EXPECT_EQ(Stored["HighScore\\Name3"], "REG_SZ Bob");
  EXPECT_EQ(Stored["HighScore\\Score3"], "REG_SZ 400");
}

TEST_F(TGameKeyTest, AnOlderSingleEntryIsTakenOverAndStoredInTheCurrentLayout) {
  // The older layout has one unnumbered Name and Score and no Count.
  RegPut(StoreText::GameKey, {{"HighScore", "Name", Sz("Ann")}, {"HighScore", "Score", Sz("500")}});
  {
    TBrikkonHighScore Table;
    EXPECT_EQ(Table.Count, 1);
    EXPECT_EQ(Table.GetName(1), "Ann");
    EXPECT_EQ(Table.GetScore(1), 500);
    // Checked while the table still lives, so the migration cannot have waited for its
    // destruction.
    EXPECT_FALSE(Table.Unsaved());  // migrated at once
  }
  const TKeyDump Stored = RegQuery(StoreText::GameKey);
  EXPECT_EQ(Stored["HighScore\\Count"], "REG_SZ 1");
  EXPECT_EQ(Stored["HighScore\\Name1"], "REG_SZ Ann");
  EXPECT_EQ(Stored["HighScore\\Score1"], "REG_SZ 500");
  // The unnumbered values must be gone, not merely copied to the numbered ones.
  EXPECT_EQ(Stored["HighScore\\Name"], "");
  EXPECT_EQ(Stored["HighScore\\Score"], "");
}

}  // namespace
