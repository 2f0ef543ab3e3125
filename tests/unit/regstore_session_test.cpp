// Unit tests of the settings store that hold whatever keeps the values: integers and booleans
// read from the stored text, a session's own writes until it closes, and names that are refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RegIniFile.h"
#include "SysUtils.h"
#include "../support/StoreText.h"
#include "store_test_dir.h"

namespace {

using TRegStoreTest = TStoreDirTest;

// The name of the I-th value of a table of cases. Appended rather than written as
// "V" + std::to_string(I): there GCC 12 at -O3 reports a false overlap (-Wrestrict) in
// libstdc++'s copy of the literal in front of the number.
std::string NameOfCase(const char* Prefix, std::size_t I) {
  std::string Name = Prefix;
  Name += std::to_string(I);
  return Name;
}

// ---- Integers, booleans -----------------------------------------------------------------------

TEST_F(TRegStoreTest, IntegersAreDecimalTextAndAnythingElseReadsAsTheDefault) {
  struct TCase {
    std::string Text;
    std::int32_t Expected;  // -99 is the default
  };
  const std::vector<TCase> Cases = {
      {"42", 42},
      {"0", 0},
      {"-7", -7},
      {"+7", 7},
      {"007", 7},
      {" 42", 42},
      {"42 ", 42},
      {"\t-3\t", -3},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"99999999999999999999999", -99},
      {"", -99},
      {" ", -99},
      {"-", -99},
      {"abc", -99},
      {"12abc", -99},
      {"1 2", -99},
      {"- 5", -99},
      {"1.5", -99},
      {"1e3", -99},
      {"0x10", -99},
      {"$10", -99},
      {"\xD9\xA3", -99},  // an Arabic-Indic digit
  };
  std::string File = StoreText::FileHeader + StoreText::HighScoreSection;
  for (std::size_t I = 0; I < Cases.size(); ++I) File += "\"V" + std::to_string(I) + "\"=\"" + Cases[I].Text + "\"\n";
  WriteStoreFile(File);
  TRegIniFile Reg(StoreText::GameKey);
  for (std::size_t I = 0; I < Cases.size(); ++I)
    EXPECT_EQ(Reg.ReadInteger("HighScore", NameOfCase("V", I), -99), Cases[I].Expected) << '"' << Cases[I].Text << '"';
  EXPECT_EQ(Reg.ReadInteger("HighScore", "Missing", -99), -99);
}

TEST_F(TRegStoreTest, BooleansAreIntegersOtherThanZero) {
  struct TCase {
    const char* Text;  // nullptr: no value
    bool WithDefaultFalse;
    bool WithDefaultTrue;
  };
  const TCase Cases[] = {
      {"1", true, true},     {"0", false, false},  {"2", true, true}, {"-1", true, true},  {" 0 ", false, false},
      {"true", false, true}, {"yes", false, true}, {"", false, true}, {"on", false, true}, {nullptr, false, true},
  };
  std::string File = StoreText::FileHeader + StoreText::HighScoreSection;
  for (std::size_t I = 0; I < std::size(Cases); ++I)
    if (Cases[I].Text != nullptr) File += "\"B" + std::to_string(I) + "\"=\"" + Cases[I].Text + "\"\n";
  WriteStoreFile(File);
  TRegIniFile Reg(StoreText::GameKey);
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const std::string Name = NameOfCase("B", I);
    EXPECT_EQ(Reg.ReadBool("HighScore", Name, false), Cases[I].WithDefaultFalse) << Name;
    EXPECT_EQ(Reg.ReadBool("HighScore", Name, true), Cases[I].WithDefaultTrue) << Name;
  }
}

// ---- Sessions and names -------------------------------------------------------------------------

TEST_F(TRegStoreTest, ASessionSeesItsOwnWritesAndCommitsThemAtClose) {
  TRegIniFile Writer(StoreText::GameKey);
  Writer.WriteString("HighScore", "Name1", "Ann");
  Writer.DeleteKey("HighScore", "Name1");
  Writer.WriteString("HighScore", "Name2", "Bob");
  EXPECT_EQ(Writer.ReadString("HighScore", "Name1", "-"), "-");
  EXPECT_EQ(Writer.ReadString("HighScore", "Name2", "-"), "Bob");
  EXPECT_FALSE(StoreExists());
  {
    TRegIniFile Other(StoreText::GameKey);
    EXPECT_EQ(Other.ReadString("HighScore", "Name2", "-"), "-");
  }
  Writer.Close();
  Writer.Close();  // nothing left to do
  TRegIniFile Reader(StoreText::GameKey);
  EXPECT_EQ(Reader.ReadString("HighScore", "Name1", "-"), "-");
  EXPECT_EQ(Reader.ReadString("HighScore", "Name2", "-"), "Bob");
}

TEST_F(TRegStoreTest, NamesThatWouldBreakTheFileAreRefused) {
  struct TCase {
    std::string Section;
    std::string Ident;
  };
  const TCase Cases[] = {
      {"HighScore", "Na\nme"}, {"HighScore", "Tab\there"}, {"High\nScore", "Name"},
      {"\\HighScore", "Name"}, {"HighScore\\", "Name"},    {"High\\\\Score", "Name"},
  };
  {
    TRegIniFile Reg(StoreText::GameKey);
    for (const TCase& Case : Cases) EXPECT_THROW(Reg.WriteString(Case.Section, Case.Ident, "x"), Exception);
    EXPECT_EQ(Reg.ReadString("HighScore", "Na\nme", "-"), "-");
  }
  EXPECT_FALSE(StoreExists());
  EXPECT_THROW(TRegIniFile Reg("Software\\\\Velmoc"), Exception);
}

}  // namespace
