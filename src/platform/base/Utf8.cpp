/*
 * Converts text between UTF-8, code points and UTF-16, and counts and finds characters in UTF-8 by
 * their bytes. The conversions out of UTF-8 step through the text with Decode, which moves an
 * offset past each character and treats malformed bytes as the caller's policy says. The
 * conversions into UTF-8 build their result with Append. Nothing is kept between calls; the offset
 * passed to Decode is the only progress there is.
 */
#include "Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Utf8 {

namespace {

std::uint8_t ByteAt(std::string_view Text, std::size_t At) { return static_cast<std::uint8_t>(Text[At]); }

// The length of the well-formed sequence at At (1..4) and its code point; 0 when the byte at
// At starts none. The second byte's range rules out overlong forms, surrogates and values above
// U+10FFFF before any value is put together.
std::size_t WellFormedAt(std::string_view Text, std::size_t At, char32_t& Code) {
  // At must be below Text.size(): the lead byte is read unchecked.
  const std::uint8_t Lead = ByteAt(Text, At);
  if (Lead < 0x80u) {
    Code = Lead;
    return 1;
  }
  std::size_t Length = 0;
  char32_t Value = 0;
  std::uint8_t Low = 0x80u;
  std::uint8_t High = 0xBFu;
  if (Lead >= 0xC2u && Lead <= 0xDFu) {
    Length = 2, Value = Lead & 0x1Fu;
  } else if (Lead >= 0xE0u && Lead <= 0xEFu) {
    Length = 3, Value = Lead & 0x0Fu;
    if (Lead == 0xE0u) Low = 0xA0u;   // shorter forms of U+0000..U+07FF
    if (Lead == 0xEDu) High = 0x9Fu;  // surrogates
  } else if (Lead >= 0xF0u && Lead <= 0xF4u) {
    Length = 4, Value = Lead & 0x07u;
    if (Lead == 0xF0u) Low = 0x90u;   // shorter forms of U+0000..U+FFFF
    if (Lead == 0xF4u) High = 0x8Fu;  // beyond U+10FFFF
  } else {
    return 0;  // a continuation byte, a lead of overlong forms only (C0, C1) or of no sequence
  }
  // At is within the text, so the subtraction cannot wrap; a sequence cut off by the end of the
  // text counts as malformed.
  if (Text.size() - At < Length) return 0;
  for (std::size_t K = 1; K < Length; ++K) {
    const std::uint8_t Next = ByteAt(Text, At + K);
    if (Next < Low || Next > High) return 0;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    Value = (Value << 6) | (Next & 0x3Fu);
    // The narrowed range holds for the second byte only; later ones may be any continuation byte.
    Low = 0x80u, High = 0xBFu;
  }
  Code = Value;
  return Length;
}

}  // namespace

// An empty result means the end of the text or, under Reject, a bad byte. At tells them apart: it
// stays on the bad byte, but equals Text.size() at the end.
std::optional<char32_t> Decode(std::string_view Text, std::size_t& At, TBadBytes Policy) {
  while (At < Text.size()) {
    char32_t Code = 0;
    if (const std::size_t Length = WellFormedAt(Text, At, Code); Length != 0) {
      At += Length;
      return Code;
    }
    switch (Policy) {
      case TBadBytes::Drop: ++At; break;
      // Only one byte is passed over, so a cut-off E2 82 at the end yields two replacements.
      case TBadBytes::Replace: ++At; return ReplacementCharacter;
      case TBadBytes::Reject: return std::nullopt;
    }
  }
  return std::nullopt;
}

void Append(std::string& Text, char32_t Code) {
  if (Code > LastCodePoint) Code = ReplacementCharacter;
  if (Code < 0x80u) {
    Text.push_back(static_cast<char>(Code));
    return;
  }
  char Bytes[4];
  std::size_t Length = 0;
  if (Code < 0x800u) {
    Bytes[0] = static_cast<char>(0xC0u | (Code >> 6));
    Length = 2;
  } else if (Code < 0x10000u) {
    Bytes[0] = static_cast<char>(0xE0u | (Code >> 12));
    Length = 3;
  } else {
    Bytes[0] = static_cast<char>(0xF0u | (Code >> 18));
    Length = 4;
  }
  // The lead byte took the top bits; the rest follow in sixes, highest first: 0x20AC gives E2,
  // then 82, AC.
  for (std::size_t K = 1; K < Length; ++K)
    Bytes[K] = static_cast<char>(0x80u | ((Code >> (6 * (Length - 1 - K))) & 0x3Fu));
  Text.append(Bytes, Length);
}

// Under Reject the result is what came before the first bad byte.
std::u32string ToCodePoints(std::string_view Text, TBadBytes Policy) {
  std::u32string Codes;
  std::size_t At = 0;
  while (const std::optional<char32_t> Code = Decode(Text, At, Policy)) Codes.push_back(*Code);
  return Codes;
}

std::string FromCodePoints(std::u32string_view Codes) {
  std::string Text;
  Text.reserve(Codes.size());
  for (const char32_t Code : Codes) Append(Text, Code);
  return Text;
}

std::string Sanitize(std::string_view Text, TBadBytes Policy) {
  std::string Result;
  Result.reserve(Text.size());
  std::size_t At = 0;
  while (const std::optional<char32_t> Code = Decode(Text, At, Policy)) Append(Result, *Code);
  return Result;
}

std::size_t CountCharacters(std::string_view Text) {
  return static_cast<std::size_t>(
      std::count_if(Text.begin(), Text.end(), [](char Byte) { return !IsContinuationByte(Byte); }));
}

// Index counts down at the first byte of each character only: in 61 C3 A9 62, index 2 gives offset
// 3. An index past the last character gives Text.size().
std::size_t OffsetOfCharacter(std::string_view Text, std::size_t Index) {
  std::size_t At = 0;
  for (; At < Text.size(); ++At)
    if (!IsContinuationByte(Text[At]) && Index-- == 0) break;
  return At;
}

std::u16string ToUtf16(std::string_view Text, TBadBytes Policy) {
  std::u16string Result;
  Result.reserve(Text.size());
  std::size_t At = 0;
  while (At < Text.size()) {
    const std::optional<char32_t> Code = Decode(Text, At, Policy);
    if (!Code) break;
    // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, split into D83D and DE00.
    if (*Code >= 0x10000) {
      Result.push_back(static_cast<char16_t>(0xD800 + ((*Code - 0x10000) >> 10)));
      Result.push_back(static_cast<char16_t>(0xDC00 + ((*Code - 0x10000) & 0x3FF)));
    } else {
      Result.push_back(static_cast<char16_t>(*Code));
    }
  }
  return Result;
}

std::string FromUtf16(std::u16string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (std::size_t At = 0; At < Text.size(); ++At) {
    char32_t Code = Text[At];
    if (Code >= 0xD800 && Code < 0xE000) {
      // The length is tested before the next unit is read, so a high surrogate at the very end
      // counts as unpaired.
      const bool Pair = Code < 0xDC00 && At + 1 < Text.size() && Text[At + 1] >= 0xDC00 && Text[At + 1] < 0xE000;
      if (Pair) {
        Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[At + 1] - 0xDC00);
        // The low half is used up here, or the loop would take it for an unpaired surrogate.
        ++At;
      } else {
        Code = ReplacementCharacter;
      }
    }
    Append(Result, Code);
  }
  return Result;
}

}  // namespace Utf8
