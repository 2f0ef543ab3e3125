// Unit tests of the settings store's file on Linux: the file's format, reading and writing
// values, files from Windows, keeping what the game does not know, values of other types, and
// what a session does to the disk.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "store/backends/linux/KeyStoreRegFile.h"
#include "store/detail/RegFileFormat.h"
#include "store/backends/linux/RegFileSys.h"
#include "RegIniFile.h"
#include "RegStoreError.h"
#include "SysUtils.h"
#include "../../support/StoreText.h"
#include "../store_test_dir.h"

namespace {

using TRegStoreTest = TStoreDirTest;

// Gives bare file names, not paths. Directory iteration has no defined order, so the names are
// sorted and a test can compare the list or index into it: "Brikkon.reg", then "Brikkon.reg.lock",
// then "Brikkon.reg.unreadable-...".
std::vector<std::string> SortedFilesIn(const std::string& Dir) {
  std::vector<std::string> Names;
  // directory_iterator throws on a missing directory. Here a missing one counts as holding no
  // files.
  if (!std::filesystem::exists(Dir)) return Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// ---- Where the file lives -------------------------------------------------------------------

TEST(RegStorePathTest, FollowsXdgConfigHomeOrFallsBackToHomeConfig) {
  struct TCase {
    const char* ConfigHome;  // nullptr: unset
    const char* Expected;
  };
  // A trailing slash must not be doubled in the result. An empty or relative value counts as
  // unset, so those rows expect the same path under HOME as the nullptr row.
  const TCase Cases[] = {
      {"/srv/cfg", "/srv/cfg/Velmoc/Brikkon.reg"},
      {"/srv/cfg/", "/srv/cfg/Velmoc/Brikkon.reg"},
      {nullptr, "/home/ann/.config/Velmoc/Brikkon.reg"},
      {"", "/home/ann/.config/Velmoc/Brikkon.reg"},
      {"relative/cfg", "/home/ann/.config/Velmoc/Brikkon.reg"},
  };
  // The text getenv points to may change or go away with the next setenv, so both values are
  // copied before the environment is touched. After that the pointers only tell whether the
  // variable was set.
  const char* OldHome = std::getenv("HOME");
  const std::string SavedHome = OldHome ? OldHome : "";
  const char* OldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string SavedXdg = OldXdg ? OldXdg : "";
  ::setenv("HOME", "/home/ann", 1);
  for (const TCase& Case : Cases) {
    if (Case.ConfigHome)
      ::setenv("XDG_CONFIG_HOME", Case.ConfigHome, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    // The path has to follow the environment as it is at this call, because the variable changes
    // between rows. EXPECT rather than ASSERT lets a failing row still reach the lines below that
    // put the environment back.
    EXPECT_EQ(RegFileStore::StoreFilePath(), Case.Expected) << (Case.ConfigHome ? Case.ConfigHome : "(unset)");
  }
  if (OldHome) ::setenv("HOME", SavedHome.c_str(), 1);
  if (OldXdg)
    ::setenv("XDG_CONFIG_HOME", SavedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// ---- Writing ----------------------------------------------------------------------------------

TEST_F(TRegStoreTest, FirstWriteCreatesTheFileInExportFormat) {
  {
    // Nothing calls Close here: leaving the block destroys the object, and that commits the
    // values. The file is therefore read only after the closing brace.
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteString("HighScore", "Name1", "Ann");
    Reg.WriteInteger("HighScore", "Score1", 120);
    Reg.WriteBool("Options", "Sound", true);
    Reg.WriteBool("Options", "FullScreen", false);
    // The lowest 32-bit integer has no positive counterpart in an int, so it would show up a
    // conversion that negates the number first.
    Reg.WriteInteger("Options", "Low", INT32_MIN);
  }
  // Integers and booleans are stored as quoted text (120 as "120", true as "1"), not as dword
  // values. The game's own key gets a header although it holds no values, and sections and values
  // stand in the order they were first written.
  EXPECT_EQ(ReadStoreFile(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n"
            "\"Name1\"=\"Ann\"\n"
            "\"Score1\"=\"120\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\n"
            "\"Sound\"=\"1\"\n"
            "\"FullScreen\"=\"0\"\n"
            "\"Low\"=\"-2147483648\"\n"
            "\n");
}

// The registry's unnamed default value is spelled @ in an export, without quotes. It keeps its
// place in writing order, here after "Top".
TEST_F(TRegStoreTest, EmptySectionIsTheKeyItselfAndEmptyNameItsDefaultValue) {
  {
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteString("", "Top", "t");
    Reg.WriteString("", "", "d");
  }
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader +
                                 "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n"
                                 "\"Top\"=\"t\"\n"
                                 "@=\"d\"\n"
                                 "\n");
  // A new object has to load the file, so these reads prove that the stored form is understood and
  // not just that the first object remembered its values.
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("", "", "-"), "d");
  EXPECT_EQ(Reg.ReadString("", "Top", "-"), "t");
}

// Every name a player can type comes back byte for byte, and none can add lines, values or
// keys: whatever the names, the section holds exactly Count and Name1..NameN afterwards.
TEST_F(TRegStoreTest, AnyNameRoundTripsAndCannotChangeTheFilesStructure) {
  struct TCase {
    std::string Name;
    std::string Line;  // the value's line(s) in the file; empty: not checked
  };
  // Put between quotes unescaped, this name would close its own string, repeat the section header
  // and set Count to 99. The Count of 3 read back further down would then be wrong.
  const std::string Injection = "x\"\n[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n\"Count\"=\"99\"";
  // The number in each Line is the row's position, counted from 1, so a row inserted in the middle
  // renumbers the ones after it. Names with control characters or line separators are stored as
  // hex(1), UTF-16LE bytes with a closing NUL: "a\nb" becomes 61,00,0a,00,62,00,00,00. The byte FF
  // is not valid UTF-8 and is stored as the lone surrogate DCFF, written ff,dc, from which the
  // same byte can be restored.
  const std::vector<TCase> Cases = {
      {"Ann", "\"Name1\"=\"Ann\""},
      {"", "\"Name2\"=\"\""},
      {"say \"hi\"", "\"Name3\"=\"say \\\"hi\\\"\""},
      {"C:\\games\\", "\"Name4\"=\"C:\\\\games\\\\\""},
      {"[HKEY_CURRENT_USER\\X]", "\"Name5\"=\"[HKEY_CURRENT_USER\\\\X]\""},
      {"a=b\"=\"c", "\"Name6\"=\"a=b\\\"=\\\"c\""},
      {"a\nb", "\"Name7\"=hex(1):61,00,0a,00,62,00,00,00"},
      {"a\tb", "\"Name8\"=hex(1):61,00,09,00,62,00,00,00"},
      {"a\r\nb", "\"Name9\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
      {"\xC3\xA9t\xC3\xA9", "\"Name10\"=\"\xC3\xA9t\xC3\xA9\""},                   // été
      {"\xF0\x9F\x98\x80!", "\"Name11\"=\"\xF0\x9F\x98\x80!\""},                   // emoji
      {"\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xBD\xA0\xE5\xA5\xBD \xD7\xA9\xD7\x9C", ""},  // Cyrillic, Chinese, Hebrew
      {"e\xCC\x81", ""},                                                           // combining accent
      {"\xE2\x80\xA8", "\"Name14\"=hex(1):28,20,00,00"},                           // line separator
      {"\xC2\x85", "\"Name15\"=hex(1):85,00,00,00"},                               // next line (C1)
      {"\xFF", "\"Name16\"=hex(1):ff,dc,00,00"},                                   // not UTF-8
      {"\xC3(", ""},                                                               // cut UTF-8
      {std::string("a\0b", 3), "\"Name18\"=hex(1):61,00,00,00,62,00,00,00"},
      {"  padded  ", "\"Name19\"=\"  padded  \""},
      {";not a comment", "\"Name20\"=\";not a comment\""},
      {std::string(255, 'W'), ""},
      {std::string(255, '\n'), ""},  // 255 line breaks: a hex value over many lines
      {Injection, ""},
      {"\\", "\"Name24\"=\"\\\\\""},
      {"end\\\nhex", ""},
  };
  {
    TRegIniFile Reg(StoreText::GameKey);
    // Deliberately not the number of names written: the store treats Count as an ordinary value
    // and does not adjust it.
    Reg.WriteInteger("HighScore", "Count", 3);
    for (std::size_t I = 0; I < Cases.size(); ++I)
      Reg.WriteString("HighScore", Format("Name%d", static_cast<int>(I + 1)), Cases[I].Name);
  }
  const std::string File = ReadStoreFile();
  for (std::size_t I = 0; I < Cases.size(); ++I) {
    if (!Cases[I].Line.empty()) {
      // The line breaks on both sides make this match whole lines, so a value with extra text
      // before or after it is not accepted.
      EXPECT_NE(File.find("\n" + Cases[I].Line + "\n"), std::string::npos) << Cases[I].Line;
    }
  }

  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", -1), 3);
  // The default "<missing>" keeps an absent value apart from a stored empty name, which row 2
  // needs.
  for (std::size_t I = 0; I < Cases.size(); ++I)
    EXPECT_EQ(Reg.ReadString("HighScore", Format("Name%d", static_cast<int>(I + 1)), "<missing>"), Cases[I].Name)
        << "row " << I + 1;

  // The same bytes are parsed directly, because lookups by name would not notice surplus values,
  // stray keys or unreadable lines.
  const auto Doc = RegFormat::TRegDocument::Parse(File);
  EXPECT_TRUE(Doc.Understood());
  EXPECT_TRUE(Doc.UnreadableLines().empty());
  std::vector<std::string> Seen;
  for (const auto& Value : Doc.Values()) {
    EXPECT_EQ(Value.KeyPath, "HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore");
    Seen.push_back(Value.Name);
  }
  std::vector<std::string> Expected = {"Count"};
  for (std::size_t I = 0; I < Cases.size(); ++I) Expected.push_back(Format("Name%d", static_cast<int>(I + 1)));
  // Comparing the complete lists in file order catches a value that was added, lost, repeated or
  // moved.
  EXPECT_EQ(Seen, Expected);
}

TEST_F(TRegStoreTest, LongHexValuesWrapLikeAnExport) {
  {
    TRegIniFile Reg(StoreText::GameKey);
    // The leading line break is what forces the hex form; 41 plain characters would be stored as a
    // quoted string.
    Reg.WriteString("HighScore", "Name1", "\n" + std::string(40, 'A'));  // 41 characters + NUL: 84 bytes
  }
  // The first line ("Name1"=hex(1): and 21 bytes) and every further line ("  " and 25 bytes)
  // end in ",\"; no line is longer than 80 columns.
  auto Repeat = [](const std::string& Text, int Times) {
    std::string Out;
    for (int I = 0; I < Times; ++I) Out += Text;
    return Out;
  };
  // The 84 bytes split into 21 + 25 + 25 + 13. The first line is 15 characters of name and type,
  // 21 bytes at three characters each and the backslash, 79 columns in all; a full further line
  // has 2 + 75 + 1 = 78. Wrapping counts bytes, not characters, so the breaks fall inside a UTF-16
  // unit: 41 ends one line and its 00 starts the next.
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n\n" +
                                 StoreText::HighScoreSection + "\"Name1\"=hex(1):0a,00," + Repeat("41,00,", 9) +
                                 "41,\\\n" + "  00," + Repeat("41,00,", 11) + "41,00,\\\n" + "  " +
                                 Repeat("41,00,", 12) + "41,\\\n" + "  00," + Repeat("41,00,", 5) + "00,00\n" + "\n");
}

// ---- Reading files made elsewhere -------------------------------------------------------------

TEST_F(TRegStoreTest, ReadsAWindowsExportInUtf16WithCrlf) {
  // The sample combines what a reader of such files has to handle: two-byte text, CRLF line ends,
  // a character outside the 16-bit range and a hex value continued on a second line.
  WriteStoreFile(
      Utf16LeFile(u"Windows Registry Editor Version 5.00\r\n"
                  u"\r\n"
                  u"[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n"
                  u"\"Count\"=\"2\"\r\n"
                  u"\"Name1\"=\"Zoë 😀\"\r\n"
                  u"\"Score1\"=\"300\"\r\n"
                  u"\"Name2\"=hex(1):41,00,0a,00,\\\r\n"
                  u"  42,00,00,00\r\n"
                  u"\"Score2\"=\"200\"\r\n"
                  u"\r\n"));
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 2);
  // Values come back as UTF-8. The emoji is two UTF-16 units in the file and must be joined into
  // one four-byte sequence; converting the units separately would give invalid text.
  EXPECT_EQ(Reg.ReadString("HighScore", "Name1", ""), "Zo\xC3\xAB \xF0\x9F\x98\x80");
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Score1", 0), 300);
  // The continuation joins the bytes to 41,00,0a,00,42,00,00,00. The closing NUL is not part of
  // the returned text.
  EXPECT_EQ(Reg.ReadString("HighScore", "Name2", ""), "A\nB");
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Score2", 0), 200);
}

// One changed value is enough to rewrite the file, which also converts the lines that were not
// touched: "Zoë" turns from UTF-16 into UTF-8 bytes.
TEST_F(TRegStoreTest, RewritingAWindowsExportGivesUtf8WithItsLineEndings) {
  WriteStoreFile(
      Utf16LeFile(u"Windows Registry Editor Version 5.00\r\n"
                  u"\r\n"
                  u"[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n"
                  u"\"Name1\"=\"Zoë\"\r\n"
                  u"\r\n"));
  {
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteInteger("HighScore", "Score1", 5);
  }
  // The new line takes over CRLF from the file and goes behind the section's last value, before
  // the blank line. No byte order mark is written.
  EXPECT_EQ(ReadStoreFile(),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n"
            "\"Name1\"=\"Zo\xC3\xAB\"\r\n"
            "\"Score1\"=\"5\"\r\n"
            "\r\n");
}

TEST_F(TRegStoreTest, ReadsUtf8WithBomAndKeepsTheBom) {
  WriteStoreFile("\xEF\xBB\xBF" + StoreText::FileHeader + StoreText::HighScoreSection + "\"Name1\"=\"Ann\"\n");
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadString("HighScore", "Name1", ""), "Ann");
    Reg.WriteString("HighScore", "Name1", "Bob");
  }
  // The mark must appear exactly once, and replacing a value adds no blank line at the end of a
  // file that had none.
  EXPECT_EQ(ReadStoreFile(),
            "\xEF\xBB\xBF" + StoreText::FileHeader + StoreText::HighScoreSection + "\"Name1\"=\"Bob\"\n");
}

// Keys and values are found without regard to case, as in the registry; the last line for a
// value counts, and writing it leaves a single line in place of the last.
TEST_F(TRegStoreTest, NamesCompareWithoutCaseAndTheLastLineCounts) {
  // Both headers name one key in different case, so Count has two lines and the later one, 6,
  // wins. In the same way "gone"=- cancels the "Gone" line above it.
  WriteStoreFile(StoreText::FileHeader +
                 "[HKEY_CURRENT_USER\\SOFTWARE\\velmoc\\BRIKKON\\highscore]\n"
                 "\"COUNT\"=\"4\"\n"
                 "\n"
                 "[hkey_current_user\\software\\velmoc\\brikkon\\HIGHSCORE]\n"
                 "\"count\"=\"6\"\n"
                 "\"Gone\"=\"x\"\n"
                 "\"gone\"=-\n");
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 6);
    EXPECT_EQ(Reg.ReadString("HighScore", "GONE", "absent"), "absent");
    Reg.WriteInteger("HighScore", "Count", 7);
  }
  // The write drops the 4 under the first header and puts 7 where the 6 was, with the name spelled
  // as the caller gave it. Headers keep their own spelling, and the two lines for Gone stay
  // because nothing wrote that value.
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader +
                                 "[HKEY_CURRENT_USER\\SOFTWARE\\velmoc\\BRIKKON\\highscore]\n"
                                 "\n"
                                 "[hkey_current_user\\software\\velmoc\\brikkon\\HIGHSCORE]\n"
                                 "\"Count\"=\"7\"\n"
                                 "\"Gone\"=\"x\"\n"
                                 "\"gone\"=-\n");
}

// ---- Keeping what the game does not know -------------------------------------------------------

TEST_F(TRegStoreTest, UnknownKeysValuesAndLinesSurviveARewriteUntouched) {
  // Holds a comment, another program's key, a backslash pair that is no escape, odd spacing, a
  // wrapped binary value, a senseless line and a key-deletion header. The last line has no line
  // break, so text appended later must not run into it.
  const std::string Before =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "; exported by hand\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\App]\n"
      "\"Path\"=\"C:\\\\Games\"\n"
      "\"Odd\"=\"not \\t an escape\"\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n"
      "@=\"default\"\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n"
      "\"Count\"=\"1\"\n"
      "\"Name\"=\"old\"\n"
      "  \"Stamp\" = dword:0000002a\n"
      "\"Blob\"=hex:01,02,\\\n"
      "  03,04\n"
      "this line makes no sense\n"
      "\"Name1\"=\"Ann\"\n"
      "; trailing comment\n"
      "\n"
      "[-HKEY_CURRENT_USER\\Software\\Velmoc\\Gone]\n"
      "\"Last\"=\"line without end\"";
  WriteStoreFile(Before);
  {
    // Covers the four kinds of change in one commit: replacing a value, adding one to an existing
    // section, deleting one, and adding one whose section is not there yet.
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteInteger("HighScore", "Count", 2);
    Reg.WriteString("HighScore", "Name2", "Bob");
    Reg.DeleteKey("HighScore", "Name");
    Reg.WriteString("Options", "Sound", "1");
  }
  // Count is replaced where it stood, and Name2 goes right behind Name1, ahead of the trailing
  // comment. Options had no header, so it is added at the end, after the last line has been given
  // its missing line break and a blank line.
  EXPECT_EQ(ReadStoreFile(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "; exported by hand\n"
            "[HKEY_CURRENT_USER\\Software\\Other\\App]\n"
            "\"Path\"=\"C:\\\\Games\"\n"
            "\"Odd\"=\"not \\t an escape\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n"
            "@=\"default\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\n"
            "\"Count\"=\"2\"\n"
            "  \"Stamp\" = dword:0000002a\n"
            "\"Blob\"=hex:01,02,\\\n"
            "  03,04\n"
            "this line makes no sense\n"
            "\"Name1\"=\"Ann\"\n"
            "\"Name2\"=\"Bob\"\n"
            "; trailing comment\n"
            "\n"
            "[-HKEY_CURRENT_USER\\Software\\Velmoc\\Gone]\n"
            "\"Last\"=\"line without end\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\n"
            "\"Sound\"=\"1\"\n"
            "\n");
  // An understood file is replaced without a copy.
  EXPECT_EQ(SortedFilesIn(StoreDir()), (std::vector<std::string>{"Brikkon.reg", "Brikkon.reg.lock"}));
}

// A hex value whose last line ends in a backslash with nothing after it must not take up a
// stray hex-like line that comes next to it when the value between them is deleted.
TEST_F(TRegStoreTest, DeletingAValueDoesNotJoinItsNeighbours) {
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection +
                 "\"X\"=hex(1):41,00,\\\n\"Name\"=\"old\"\n42,00\n");
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadString("HighScore", "X", ""), "A");
    Reg.DeleteKey("HighScore", "Name");
  }
  // The deleted line leaves an empty one behind. Without it, 42,00 would follow the backslash
  // directly and X would read as 41,00,42,00, which is "AB" instead of "A".
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + StoreText::HighScoreSection + "\"X\"=hex(1):41,00,\\\n\n42,00\n");
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("HighScore", "X", ""), "A");
}

// A file that is not a settings file as a whole is copied aside once before it is rewritten,
// and even then its lines stay in it; reading such a file never fails.
TEST_F(TRegStoreTest, AFileThatIsNotUnderstoodIsCopiedAsideAndKept) {
  struct TCase {
    const char* Label;
    std::string Bytes;
  };
  // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
  std::mt19937 Random(7);
  std::string Noise(4096, '\0');
  for (char& C : Noise) C = static_cast<char>(Random() & 0xFF);
  // The extra "x" makes the UTF-16 text an odd number of bytes long, so its last unit is only half
  // there.
  const std::vector<TCase> Cases = {
      {"no header", StoreText::HighScoreSection + "\"Count\"=\"3\"\n\xC3(\xFF\n"},
      {"binary noise", Noise},
      {"utf-16 cut in half", Utf16LeFile(u"Windows Registry Editor Version 5.00\r\n") + "x"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    // Copies made for an earlier row would otherwise still be in the folder and upset the count of
    // three files.
    std::filesystem::remove_all(StoreDir());
    WriteStoreFile(Case.Bytes);
    {
      TRegIniFile Reg(StoreText::GameKey);
      EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "none"), "none");
      Reg.WriteString("HighScore", "Name1", "Ann");
    }
    const auto Files = SortedFilesIn(StoreDir());
    // ASSERT, because the next lines index Files[2]. The three are the store, its lock and the
    // copy, which sorts last.
    ASSERT_EQ(Files.size(), 3u);
    EXPECT_EQ(Files[2].rfind("Brikkon.reg.unreadable-", 0), 0u) << Files[2];
    std::ifstream Copy(StoreDir() + "/" + Files[2], std::ios::binary);
    // The copy must hold the original bytes, not a decoded or repaired form of them.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Copy), {}), Case.Bytes);
    {
      TRegIniFile Reg(StoreText::GameKey);
      EXPECT_EQ(Reg.ReadString("HighScore", "Name1", "none"), "Ann");
      Reg.WriteString("HighScore", "Name2", "Bob");  // now understood: no second copy
    }
    EXPECT_EQ(SortedFilesIn(StoreDir()).size(), 3u);
  }
  // The header goes in front; what was there stays, the new value joins the key it names.
  std::filesystem::remove_all(StoreDir());
  WriteStoreFile(StoreText::HighScoreSection + "\"Count\"=\"3\"\n\xC3(\xFF\n");
  {
    TRegIniFile Reg(StoreText::GameKey);
    // A missing header does not stop the sections below it from being read.
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 3);
    Reg.WriteString("HighScore", "Name1", "Ann");
  }
  // The new value follows Count, the last line that is a value, and so stands before the
  // unreadable line, which keeps its bytes.
  EXPECT_EQ(ReadStoreFile(),
            StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"3\"\n\"Name1\"=\"Ann\"\n\xC3(\xFF\n");
}

TEST_F(TRegStoreTest, AFileThatCannotBeReadIsAnError) {
  WriteStoreFile(StoreText::FileHeader);
  // Armed after the file has been written and before the constructor, which is where the store is
  // loaded. A failed read must not pass for an empty store, or a later write could replace values
  // that were never seen.
  RegFileSys::FailEvery("read", EIO);
  EXPECT_THROW(TRegIniFile Reg(StoreText::GameKey), EStoreError);
  // The injected failure stays armed until this call. EXPECT_THROW, unlike ASSERT_THROW, goes on
  // to it even when the check fails.
  RegFileSys::Disarm();
}

TEST_F(TRegStoreTest, AStoreFileThatIsALinkIsUpdatedThroughTheLink) {
  // The link is made inside the store's directory, so that must exist before any session has
  // created it.
  std::filesystem::create_directories(StoreDir());
  const std::string Target = Dir + "/dotfiles-brikkon.reg";
  {
    std::ofstream Out(Target);
    Out << StoreText::FileHeader;
  }
  std::filesystem::create_symlink(Target, StorePath());
  {
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteString("HighScore", "Name1", "Ann");
  }
  // is_symlink looks at the link itself and not at its target. Renaming a new file over the
  // store's path would have turned the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(StorePath()));
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("HighScore", "Name1", ""), "Ann");
}

// ---- Types and string forms -------------------------------------------------------------------

TEST_F(TRegStoreTest, AValueOfAnotherTypeFailsToReadWithItsName) {
  // The first five are well-formed values of types that are not strings. The last three cannot be
  // parsed: unknown data, a missing closing quote and the hex digit "g".
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection +
                 "\"Dword\"=dword:0000000a\n"
                 "\"Binary\"=hex:41,00\n"
                 "\"None\"=hex(0):\n"
                 "\"Multi\"=hex(7):41,00,00,00,00,00\n"
                 "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                 "\"Garbage\"=garbage\n"
                 "\"Unclosed\"=\"text\n"
                 "\"BadHex\"=hex(1):4g,00\n");
  TRegIniFile Reg(StoreText::GameKey);
  for (const char* Name : {"Dword", "Binary", "None", "Multi", "Qword", "Garbage", "Unclosed", "BadHex"}) {
    SCOPED_TRACE(Name);
    const std::string Message = std::string("Invalid data type for '") + Name + "'";
    // Written out instead of EXPECT_THROW because the message has to name the value. ADD_FAILURE
    // records the failure without throwing, so the handler below does not catch it.
    try {
      Reg.ReadString("HighScore", Name, "");
      ADD_FAILURE() << "ReadString did not fail";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), Message);
    }
    // A value that is present but of the wrong type must not quietly give the default, as an
    // absent one does.
    EXPECT_THROW(Reg.ReadInteger("HighScore", Name, 0), Exception);
    EXPECT_THROW(Reg.ReadBool("HighScore", Name, false), Exception);
  }
}

TEST_F(TRegStoreTest, StringFormsAndAbsentValuesRead) {
  // The string forms a reader has to accept: an expandable string, one without its closing NUL,
  // one with no bytes at all, an upper-case type and spaces around the equals sign. "Removed" is a
  // deletion mark, not a value.
  WriteStoreFile(StoreText::FileHeader + StoreText::HighScoreSection +
                 "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
                 "\"Unterminated\"=hex(1):41,00\n"
                 "\"Empty\"=hex(1):\n"
                 "\"Upper\"=HEX(1):42,00,00,00\n"
                 "\"Spaced\" = \"s\"  \n"
                 "\"Removed\"=-\n"
                 "@=\"top\"\n");
  TRegIniFile Reg(StoreText::GameKey);
  EXPECT_EQ(Reg.ReadString("HighScore", "Expand", "-"), "%A%");  // not expanded
  EXPECT_EQ(Reg.ReadString("HighScore", "Unterminated", "-"), "A");
  // A stored empty string is a value, so the default is not used.
  EXPECT_EQ(Reg.ReadString("HighScore", "Empty", "-"), "");
  EXPECT_EQ(Reg.ReadString("HighScore", "Upper", "-"), "B");
  EXPECT_EQ(Reg.ReadString("HighScore", "Spaced", "-"), "s");
  // The result is the default passed in, not the minus sign in the file: a deletion mark reads as
  // absent.
  EXPECT_EQ(Reg.ReadString("HighScore", "Removed", "-"), "-");
  EXPECT_EQ(Reg.ReadString("HighScore", "", "-"), "top");
  EXPECT_EQ(Reg.ReadString("HighScore", "Missing", "-"), "-");
  EXPECT_EQ(Reg.ReadString("NoSuchSection", "Missing", "dflt"), "dflt");
}

// ---- Sessions -----------------------------------------------------------------------------------

// Reading (and deleting what is not there, or writing what is already there) leaves the disk
// alone: no directory, file, lock or rewrite.
TEST_F(TRegStoreTest, ASessionThatChangesNothingDoesNotTouchTheDisk) {
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 0);
    Reg.DeleteKey("HighScore", "Name");
    Reg.DeleteKey("NoSection", "Score");
    Reg.Close();
  }
  EXPECT_FALSE(std::filesystem::exists(StoreDir()));

  const std::string Text = StoreText::FileHeader + StoreText::HighScoreSection + "\"Count\"=\"1\"\n";
  WriteStoreFile(Text);
  // A rewrite with the same text would pass a comparison of contents. The store replaces its file
  // with a new one, so an unchanged inode shows that no rewrite took place.
  const ino_t Inode = StoreInode();
  {
    TRegIniFile Reg(StoreText::GameKey);
    EXPECT_EQ(Reg.ReadInteger("HighScore", "Count", 0), 1);
    Reg.WriteInteger("HighScore", "Count", 1);
    Reg.DeleteKey("HighScore", "Absent");
  }
  EXPECT_EQ(StoreInode(), Inode);
  EXPECT_EQ(ReadStoreFile(), Text);
  // The lock file belongs to committing, so a session with nothing to commit must not leave one.
  EXPECT_EQ(SortedFilesIn(StoreDir()), std::vector<std::string>{"Brikkon.reg"});
}

// A backslash in a section name separates key levels. The file gets one header with the full path,
// and the level between, "Deep", gets none of its own.
TEST_F(TRegStoreTest, ANestedSectionIsASubkey) {
  {
    TRegIniFile Reg(StoreText::GameKey);
    Reg.WriteString("Deep\\Er", "X", "y");
  }
  EXPECT_EQ(ReadStoreFile(), StoreText::FileHeader + "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon]\n\n" +
                                 "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Deep\\Er]\n\"X\"=\"y\"\n\n");
}

TEST_F(TRegStoreTest, AFailedCommitRaisesAndKeepsTheChangesPending) {
  ::setenv("XDG_CONFIG_HOME", (Dir + "/blocker/cfg").c_str(), 1);
  {
    std::ofstream Blocker(Dir + "/blocker");  // a file where a directory is needed
  }
  // Opening and writing do not fail although the path leads through a regular file: a store that
  // cannot be there reads as empty, and changes stay in memory until the commit.
  TRegIniFile Reg(StoreText::GameKey);
  Reg.WriteString("HighScore", "Name1", "Ann");
  EXPECT_THROW(Reg.Close(), Exception);
  // With the blocking file gone, the store's directories can be created at the same path, so the
  // second Close can succeed.
  std::filesystem::remove(Dir + "/blocker");
  Reg.Close();  // the same changes, now committed
  // A separate object loads the file, so the value comes from the disk and not from what Reg still
  // holds.
  TRegIniFile Reader(StoreText::GameKey);
  EXPECT_EQ(Reader.ReadString("HighScore", "Name1", "-"), "Ann");
}

}  // namespace
