// The edit field's text, kept as code points so that the limit, the caret and Backspace
// count characters, not bytes: an accented letter or an emoji is one step.
#include "detail/EditText.h"
#include <cstddef>
#include <string>
#include <vector>

namespace detail {

std::u32string TEditText::Decode(const std::string& Utf8) {
  std::u32string Chars;
  std::size_t I = 0;
  const std::size_t N = Utf8.size();
  while (I < N) {
    const auto Lead = static_cast<unsigned char>(Utf8[I]);
    int Extra = 0;
    char32_t Code = 0;
    char32_t Min = 0;
    if (Lead < 0x80) {
      Code = Lead;
    } else if ((Lead & 0xE0) == 0xC0) {
      Extra = 1, Code = Lead & 0x1Fu, Min = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
      Extra = 2, Code = Lead & 0x0Fu, Min = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
      Extra = 3, Code = Lead & 0x07u, Min = 0x10000;
    } else {
      ++I;  // a stray continuation byte or an invalid lead
      continue;
    }
    bool Valid = I + static_cast<std::size_t>(Extra) < N;
    for (int K = 1; Valid && K <= Extra; ++K) {
      const auto Next = static_cast<unsigned char>(Utf8[I + static_cast<std::size_t>(K)]);
      if ((Next & 0xC0) != 0x80) {
        Valid = false;
      } else {
        Code = (Code << 6) | (Next & 0x3Fu);
      }
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (!Valid || Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
      ++I;
      continue;
    }
    Chars.push_back(Code);
    I += static_cast<std::size_t>(Extra) + 1;
  }
  return Chars;
}

std::string TEditText::Encode(const std::u32string& Chars) {
  std::string Utf8;
  for (const char32_t Code : Chars) {
    if (Code < 0x80) {
      Utf8 += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Utf8 += static_cast<char>(0xC0 | (Code >> 6));
      Utf8 += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Utf8 += static_cast<char>(0xE0 | (Code >> 12));
      Utf8 += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Utf8 += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Utf8 += static_cast<char>(0xF0 | (Code >> 18));
      Utf8 += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Utf8 += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Utf8 += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }
  return Utf8;
}

void TEditText::SetText(const std::string& Utf8) {
  FChars.clear();
  FCaret = 0;
  Insert(Utf8);
}

bool TEditText::Insert(const std::string& Utf8) {
  std::u32string Chars = Decode(Utf8);
  std::erase_if(Chars, [](char32_t Code) { return Code < 0x20 || Code == 0x7F; });
  const std::size_t Room = FMaxLength > FChars.size() ? FMaxLength - FChars.size() : 0;
  const bool Fits = Chars.size() <= Room;
  if (!Fits) Chars.resize(Room);
  FChars.insert(FCaret, Chars);
  FCaret += Chars.size();
  return Fits;
}

void TEditText::Backspace() {
  if (FCaret == 0) return;
  --FCaret;
  FChars.erase(FCaret, 1);
}

void TEditText::Delete() {
  if (FCaret < FChars.size()) FChars.erase(FCaret, 1);
}

}  // namespace detail
