#include "detail/RegText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace RegText {

namespace {

std::uint8_t Byte(std::string_view Text, std::size_t Index) { return static_cast<std::uint8_t>(Text[Index]); }

bool IsContinuation(std::uint8_t B) { return (B & 0xC0u) == 0x80u; }

// Length of the well-formed UTF-8 sequence at Index (1..4), or 0 when the bytes there are
// malformed (overlong forms, surrogates, values above U+10FFFF, truncated sequences).
std::size_t SequenceLength(std::string_view Text, std::size_t Index, char32_t& CodePoint) {
  const std::uint8_t B0 = Byte(Text, Index);
  const std::size_t Left = Text.size() - Index;
  if (B0 < 0x80u) {
    CodePoint = B0;
    return 1;
  }
  if (B0 >= 0xC2u && B0 <= 0xDFu) {
    if (Left < 2 || !IsContinuation(Byte(Text, Index + 1))) return 0;
    CodePoint = static_cast<char32_t>(((B0 & 0x1Fu) << 6) | (Byte(Text, Index + 1) & 0x3Fu));
    return 2;
  }
  if (B0 >= 0xE0u && B0 <= 0xEFu) {
    if (Left < 3) return 0;
    const std::uint8_t B1 = Byte(Text, Index + 1);
    const std::uint8_t B2 = Byte(Text, Index + 2);
    const std::uint8_t Low = B0 == 0xE0u ? 0xA0u : 0x80u;   // no overlong forms
    const std::uint8_t High = B0 == 0xEDu ? 0x9Fu : 0xBFu;  // no surrogates
    if (B1 < Low || B1 > High || !IsContinuation(B2)) return 0;
    CodePoint = static_cast<char32_t>(((B0 & 0x0Fu) << 12) | ((B1 & 0x3Fu) << 6) | (B2 & 0x3Fu));
    return 3;
  }
  if (B0 >= 0xF0u && B0 <= 0xF4u) {
    if (Left < 4) return 0;
    const std::uint8_t B1 = Byte(Text, Index + 1);
    const std::uint8_t Low = B0 == 0xF0u ? 0x90u : 0x80u;   // no overlong forms
    const std::uint8_t High = B0 == 0xF4u ? 0x8Fu : 0xBFu;  // nothing above U+10FFFF
    if (B1 < Low || B1 > High || !IsContinuation(Byte(Text, Index + 2)) || !IsContinuation(Byte(Text, Index + 3)))
      return 0;
    CodePoint = static_cast<char32_t>(((B0 & 0x07u) << 18) | ((B1 & 0x3Fu) << 12) |
                                      ((Byte(Text, Index + 2) & 0x3Fu) << 6) | (Byte(Text, Index + 3) & 0x3Fu));
    return 4;
  }
  return 0;
}

void PutUnit(std::string& Out, std::uint32_t Unit) {
  Out.push_back(static_cast<char>(Unit & 0xFFu));
  Out.push_back(static_cast<char>((Unit >> 8) & 0xFFu));
}

void PutUtf8(std::string& Out, std::uint32_t CodePoint) {
  if (CodePoint < 0x80u) {
    Out.push_back(static_cast<char>(CodePoint));
  } else if (CodePoint < 0x800u) {
    Out.push_back(static_cast<char>(0xC0u | (CodePoint >> 6)));
    Out.push_back(static_cast<char>(0x80u | (CodePoint & 0x3Fu)));
  } else if (CodePoint < 0x10000u) {
    Out.push_back(static_cast<char>(0xE0u | (CodePoint >> 12)));
    Out.push_back(static_cast<char>(0x80u | ((CodePoint >> 6) & 0x3Fu)));
    Out.push_back(static_cast<char>(0x80u | (CodePoint & 0x3Fu)));
  } else {
    Out.push_back(static_cast<char>(0xF0u | (CodePoint >> 18)));
    Out.push_back(static_cast<char>(0x80u | ((CodePoint >> 12) & 0x3Fu)));
    Out.push_back(static_cast<char>(0x80u | ((CodePoint >> 6) & 0x3Fu)));
    Out.push_back(static_cast<char>(0x80u | (CodePoint & 0x3Fu)));
  }
}

}  // namespace

std::string Utf8ToUtf16Le(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size() * 2);
  std::size_t Index = 0;
  while (Index < Utf8.size()) {
    char32_t CodePoint = 0;
    const std::size_t Length = SequenceLength(Utf8, Index, CodePoint);
    if (Length == 0) {
      PutUnit(Out, 0xDC00u | Byte(Utf8, Index));  // a stray byte, kept as a lone surrogate
      ++Index;
      continue;
    }
    const auto Value = static_cast<std::uint32_t>(CodePoint);
    if (Value >= 0x10000u) {
      PutUnit(Out, 0xD800u | ((Value - 0x10000u) >> 10));
      PutUnit(Out, 0xDC00u | ((Value - 0x10000u) & 0x3FFu));
    } else {
      PutUnit(Out, Value);
    }
    Index += Length;
  }
  return Out;
}

std::string Utf16LeToUtf8(std::string_view Utf16Le) {
  const std::size_t Units = Utf16Le.size() / 2;
  auto UnitAt = [&](std::size_t I) -> std::uint32_t {
    return static_cast<std::uint32_t>(Byte(Utf16Le, 2 * I)) |
           (static_cast<std::uint32_t>(Byte(Utf16Le, 2 * I + 1)) << 8);
  };
  std::string Out;
  Out.reserve(Utf16Le.size());
  for (std::size_t I = 0; I < Units; ++I) {
    const std::uint32_t Unit = UnitAt(I);
    if (Unit >= 0xD800u && Unit <= 0xDBFFu && I + 1 < Units) {
      const std::uint32_t Next = UnitAt(I + 1);
      if (Next >= 0xDC00u && Next <= 0xDFFFu) {
        PutUtf8(Out, 0x10000u + ((Unit - 0xD800u) << 10) + (Next - 0xDC00u));
        ++I;
        continue;
      }
    }
    if (Unit >= 0xDC80u && Unit <= 0xDCFFu) {
      Out.push_back(static_cast<char>(Unit & 0xFFu));  // the stray byte it stands for
      continue;
    }
    PutUtf8(Out, Unit);  // also lone surrogates, in their three-byte form
  }
  return Out;
}

bool NeedsHexForm(std::string_view Text) {
  std::size_t Index = 0;
  while (Index < Text.size()) {
    char32_t CodePoint = 0;
    const std::size_t Length = SequenceLength(Text, Index, CodePoint);
    if (Length == 0) return true;
    if (CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F) || CodePoint == 0x2028 || CodePoint == 0x2029)
      return true;
    Index += Length;
  }
  return false;
}

bool HasControlCharacter(std::string_view Text) {
  for (const char C : Text) {
    const auto B = static_cast<std::uint8_t>(C);
    if (B < 0x20u || B == 0x7Fu) return true;
  }
  return false;
}

std::string EscapeQuoted(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 2);
  for (const char C : Text) {
    if (C == '\\' || C == '"') Out.push_back('\\');
    Out.push_back(C);
  }
  return Out;
}

std::string FoldCase(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Out;
}

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I];
    char Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

}  // namespace RegText
