/*
 * Converts setting texts between UTF-8 and little-endian UTF-16, escapes them for quoting, and
 * checks and compares names. A byte that is not valid UTF-8 becomes a lone low surrogate from
 * 0xDC80 to 0xDCFF, which the way back turns into the same byte.
 */
#include "detail/RegText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace RegText {

namespace {

// Unsigned on purpose: where char is signed, 0xFF would otherwise widen to 0xFFFFFFFF and spoil
// the ORs.
std::uint8_t Byte(std::string_view Text, std::size_t Index) { return static_cast<std::uint8_t>(Text[Index]); }

void PutUnit(std::string& Out, std::uint32_t Unit) {
  Out.push_back(static_cast<char>(Unit & 0xFFu));
  Out.push_back(static_cast<char>((Unit >> 8) & 0xFFu));
}

}  // namespace

std::string Utf8ToUtf16Le(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() * 2);
  std::size_t Index = 0;
  while (Index < Text.size()) {
    const std::optional<char32_t> CodePoint = Utf8::Decode(Text, Index, Utf8::TBadBytes::Reject);
    if (!CodePoint) {
      PutUnit(Out, 0xDC00u | Byte(Text, Index));  // a stray byte, kept as a lone surrogate
      ++Index;
      continue;
    }
    const auto Value = static_cast<std::uint32_t>(*CodePoint);
    if (Value >= 0x10000u) {
      // For U+1F600 the remainder is 0xF600: its upper bits give 0xD83D, its lower ten bits
      // 0xDE00.
      PutUnit(Out, 0xD800u | ((Value - 0x10000u) >> 10));
      PutUnit(Out, 0xDC00u | ((Value - 0x10000u) & 0x3FFu));
    } else {
      PutUnit(Out, Value);
    }
  }
  return Out;
}

std::string Utf16LeToUtf8(std::string_view Utf16Le) {
  // An odd last byte is dropped.
  const std::size_t Units = Utf16Le.size() / 2;
  auto UnitAt = [&](std::size_t I) -> std::uint32_t {
    return static_cast<std::uint32_t>(Byte(Utf16Le, 2 * I)) |
           (static_cast<std::uint32_t>(Byte(Utf16Le, 2 * I + 1)) << 8);
  };
  std::string Out;
  Out.reserve(Utf16Le.size());
  for (std::size_t I = 0; I < Units; ++I) {
    const std::uint32_t Unit = UnitAt(I);
    // Pairs are tried before stray bytes, since the low half of a genuine pair may also lie in
    // 0xDC80 to 0xDCFF.
    if (Unit >= 0xD800u && Unit <= 0xDBFFu && I + 1 < Units) {
      const std::uint32_t Next = UnitAt(I + 1);
      if (Next >= 0xDC00u && Next <= 0xDFFFu) {
        Utf8::Append(Out, 0x10000u + ((Unit - 0xD800u) << 10) + (Next - 0xDC00u));
        ++I;
        continue;
      }
    }
    if (Unit >= 0xDC80u && Unit <= 0xDCFFu) {
      Out.push_back(static_cast<char>(Unit & 0xFFu));  // the stray byte it stands for
      continue;
    }
    Utf8::Append(Out, Unit);  // also lone surrogates, in their three-byte form
  }
  return Out;
}

bool NeedsHexForm(std::string_view Text) {
  std::size_t Index = 0;
  // Decode moves Index past each character it accepts and gives nothing both at the end and at
  // malformed bytes, so the final comparison has to tell the two apart.
  while (const std::optional<char32_t> CodePoint = Utf8::Decode(Text, Index, Utf8::TBadBytes::Reject)) {
    const char32_t Code = *CodePoint;
    if (Code < 0x20 || (Code >= 0x7F && Code <= 0x9F) || Code == 0x2028 || Code == 0x2029) return true;
  }
  return Index < Text.size();  // stopped at malformed UTF-8
}

bool HasControlCharacter(std::string_view Text) {
  // Goes by bytes: those of multi-byte characters are 0x80 or above and pass.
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
    // C:\a becomes C:\\a; the surrounding quotes are left to the caller.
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

// Must keep the same rule as FoldCase: two names are the same here exactly when their folded forms
// are equal. Letters beyond ASCII are not folded, so "É" and "é" differ.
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
