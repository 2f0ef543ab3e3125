#include "detail/Composition.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "Utf8.h"

namespace detail {

// Characters are counted by their first bytes: an input method's text is well-formed UTF-8.
void TComposition::Edit(const std::string& Composed, int Start, int Length) {
  if (Composed.empty()) {
    Clear();
    return;
  }
  const std::size_t Characters = Utf8::CountCharacters(Composed);
  // A cursor and a segment always lie inside the text; a piece starts where the text before
  // it ends, so it reaches past its own end.
  const bool NextPiece = Start > 0 && static_cast<std::size_t>(Start) == FLength && Length >= 0 &&
                         static_cast<std::size_t>(Length) == Characters;
  if (NextPiece) {
    FText += Composed;
    FLength += Characters;
    FCursor = FLength;
    return;
  }
  FText = Composed;
  FLength = Characters;
  FCursor = Start < 0 ? Characters : std::min(static_cast<std::size_t>(Start), Characters);
}

void TComposition::Clear() {
  FText.clear();
  FLength = 0;
  FCursor = 0;
}

std::string TComposition::TextBeforeCursor() const { return FText.substr(0, Utf8::OffsetOfCharacter(FText, FCursor)); }

}  // namespace detail
