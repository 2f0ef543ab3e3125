// The UTF-8 codec: which byte sequences are characters, and what each way of reading does with
// the bytes that are not.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace {

using Utf8::TBadBytes;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// Every bad byte is dealt with alone, and what follows it is read afresh.
TEST(Utf8, EachPolicyDealsWithEveryBadByteAlone) {
  const struct {
    std::string In, Drop, Replace, Reject;  // Reject: what is read before the first bad byte
  } Cases[] = {
      // Well-formed, 1 to 4 bytes, at the edges of each length and around the surrogates.
      {"Zo\xC3\xAB \xE5\x90\x8D \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE5\x90\x8D \xF0\x9F\x98\x80",
       "Zo\xC3\xAB \xE5\x90\x8D \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE5\x90\x8D \xF0\x9F\x98\x80"},
      {std::string("\0\x7F", 2), std::string("\0\x7F", 2), std::string("\0\x7F", 2), std::string("\0\x7F", 2)},
      {"\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF"},
      {"\xE0\xA0\x80\xEF\xBF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF"},
      {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      // Overlong forms.
      {"a\xC0\xAF", "a", "a" + R + R, "a"},
      {"\xC1\xBF", "", R + R, ""},
      {"\xE0\x80\xAF", "", R + R + R, ""},
      {"\xE0\x9F\xBF", "", R + R + R, ""},
      {"\xF0\x80\x80\xAF", "", R + R + R + R, ""},
      {"\xF0\x8F\xBF\xBF", "", R + R + R + R, ""},
      // Surrogates, alone and paired.
      {"\xED\xA0\x80", "", R + R + R, ""},
      {"\xED\xBF\xBF", "", R + R + R, ""},
      {"\xED\xA0\xBD\xED\xB8\x80", "", R + R + R + R + R + R, ""},
      // Beyond U+10FFFF, and bytes that start no sequence at all.
      {"\xF4\x90\x80\x80", "", R + R + R + R, ""},
      {"\xF5\x80\x80\x80", "", R + R + R + R, ""},
      {"\xF7\xBF\xBF\xBF", "", R + R + R + R, ""},
      {"\xF8\x88\x80\x80\x80", "", R + R + R + R + R, ""},
      {"x\xFE\xFFy", "xy", "x" + R + R + "y", "x"},
      // Cut short: the character after a cut sequence is kept.
      {"\xC3", "", R, ""},
      {"\xE2\x82", "", R + R, ""},
      {"\xF0\x9F\x98", "", R + R + R, ""},
      {"\xC3\x28", "(", R + "(", ""},
      {"\xE2\x82\xC3\xAB", "\xC3\xAB", R + R + "\xC3\xAB", ""},
      {"\xF0\x9F\x98!\xF0\x9F\x98\x80", "!\xF0\x9F\x98\x80", R + R + R + "!\xF0\x9F\x98\x80", ""},
      // Continuation bytes without a lead.
      {"\x80", "", R, ""},
      {"a\x80z", "az", "a" + R + "z", "a"},
      {"\xC3\xAB\xAB\xBF!", "\xC3\xAB!", "\xC3\xAB" + R + R + "!", "\xC3\xAB"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Utf8::Sanitize(Case.In, TBadBytes::Drop), Case.Drop) << Case.In;
    EXPECT_EQ(Utf8::Sanitize(Case.In, TBadBytes::Replace), Case.Replace) << Case.In;
    EXPECT_EQ(Utf8::Sanitize(Case.In, TBadBytes::Reject), Case.Reject) << Case.In;
    EXPECT_EQ(Utf8::FromCodePoints(Utf8::ToCodePoints(Case.In, TBadBytes::Drop)), Case.Drop) << Case.In;
    // Reading stops on the bad byte, so that the caller can deal with it.
    std::size_t At = 0;
    while (Utf8::Decode(Case.In, At, TBadBytes::Reject)) {
    }
    EXPECT_EQ(Case.In.substr(0, At), Case.Reject) << Case.In;
  }
  // Text that ends inside a sequence has it cut short, whatever bytes follow in memory.
  const std::string Whole = "a\xF0\x9F\x98\x80";
  for (std::size_t End = 2; End < Whole.size(); ++End)
    EXPECT_EQ(Utf8::Sanitize(std::string_view(Whole).substr(0, End), TBadBytes::Drop), "a") << End;
}

TEST(Utf8, EveryCodePointSurvivesARoundTrip) {
  const struct {
    char32_t Code;
    std::string Bytes;
  } Known[] = {
      {U'A', "A"},
      {0xEB, "\xC3\xAB"},
      {0x540D, "\xE5\x90\x8D"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xED\xA0\x80"},  // written, though never read back as a character
      {0x110000, R},
  };
  for (const auto& Case : Known) {
    std::string Bytes;
    Utf8::Append(Bytes, Case.Code);
    EXPECT_EQ(Bytes, Case.Bytes) << static_cast<unsigned>(Case.Code);
  }
  for (char32_t Code = 0; Code <= Utf8::LastCodePoint; ++Code) {
    if (Code >= 0xD800 && Code <= 0xDFFF) continue;
    std::string Bytes;
    Utf8::Append(Bytes, Code);
    std::size_t At = 0;
    const std::optional<char32_t> Read = Utf8::Decode(Bytes, At, TBadBytes::Reject);
    ASSERT_TRUE(Read.has_value()) << static_cast<unsigned>(Code);
    ASSERT_EQ(*Read, Code);
    ASSERT_EQ(At, Bytes.size()) << static_cast<unsigned>(Code);
  }
}

// Whatever two bytes start a sequence, what is read is a character whose encoding is exactly
// the bytes read: no other form of a character and nothing that is not one gets through.
TEST(Utf8, OnlyTheShortestFormOfACharacterIsRead) {
  for (unsigned First = 0; First < 256; ++First)
    for (unsigned Second = 0; Second < 256; ++Second) {
      const std::string In = {static_cast<char>(First), static_cast<char>(Second), '\x80', '\x80'};
      std::size_t At = 0;
      const std::optional<char32_t> Code = Utf8::Decode(In, At, TBadBytes::Reject);
      if (!Code) {
        ASSERT_EQ(At, 0u);
        continue;
      }
      ASSERT_FALSE(*Code >= 0xD800 && *Code <= 0xDFFF) << First << " " << Second;
      std::string Again;
      Utf8::Append(Again, *Code);
      ASSERT_EQ(Again, In.substr(0, At)) << First << " " << Second;
    }
}

TEST(Utf8, CharactersAreCountedAndFoundByTheirFirstByte) {
  const std::string Text = "a\xC3\xAB\xE6\x97\xA5\xF0\x9F\x98\x80";  // aë日😀
  EXPECT_EQ(Utf8::CountCharacters(Text), 4u);
  EXPECT_EQ(Utf8::CountCharacters(""), 0u);
  const std::size_t Offsets[] = {0, 1, 3, 6, 10, 10};
  for (std::size_t Index = 0; Index < std::size(Offsets); ++Index)
    EXPECT_EQ(Utf8::OffsetOfCharacter(Text, Index), Offsets[Index]) << Index;
  for (const char Byte : {'\x80', '\xBF'}) EXPECT_TRUE(Utf8::IsContinuationByte(Byte));
  for (const char Byte : {'\x7F', '\xC0', '\xFF', 'a'}) EXPECT_FALSE(Utf8::IsContinuationByte(Byte));
}

}  // namespace

TEST(Utf8Test, Utf16ForTheSystemsThatSpeakIt) {
  // Plain, two-byte, three-byte and four-byte characters; a pair for the last.
  const std::string Text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  const std::u16string Wide = u"a\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace), Wide);
  EXPECT_EQ(Utf8::FromUtf16(Wide), Text);
  // A bad byte goes by the policy; a lone surrogate reads as U+FFFD.
  EXPECT_EQ(Utf8::ToUtf16("a\xFF"
                          "b",
                          Utf8::TBadBytes::Replace),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8::ToUtf16("a\xFF"
                          "b",
                          Utf8::TBadBytes::Drop),
            u"ab");
  EXPECT_EQ(Utf8::FromUtf16(std::u16string{u'x', char16_t{0xD800}, u'y', char16_t{0xDC00}}),
            "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}
