#include "detail/Composition.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace detail {
namespace {

bool IsContinuation(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0u) == 0x80u; }

std::size_t CountCharacters(const std::string& Utf8) {
  return static_cast<std::size_t>(
      std::count_if(Utf8.begin(), Utf8.end(), [](char Byte) { return !IsContinuation(Byte); }));
}

}  // namespace

void TComposition::Edit(const std::string& Utf8, int Start, int Length) {
  if (Utf8.empty()) {
    Clear();
    return;
  }
  const std::size_t Characters = CountCharacters(Utf8);
  // A cursor and a segment always lie inside the text; a piece starts where the text before
  // it ends, so it reaches past its own end.
  const bool NextPiece = Start > 0 && static_cast<std::size_t>(Start) == FLength && Length >= 0 &&
                         static_cast<std::size_t>(Length) == Characters;
  if (NextPiece) {
    FText += Utf8;
    FLength += Characters;
    FCursor = FLength;
    return;
  }
  FText = Utf8;
  FLength = Characters;
  FCursor = Start < 0 ? Characters : std::min(static_cast<std::size_t>(Start), Characters);
}

void TComposition::Clear() {
  FText.clear();
  FLength = 0;
  FCursor = 0;
}

std::string TComposition::TextBeforeCursor() const {
  std::size_t End = 0;
  std::size_t Count = FCursor;
  for (; End < FText.size(); ++End) {
    if (!IsContinuation(FText[End]) && Count-- == 0) break;
  }
  return FText.substr(0, End);
}

}  // namespace detail
