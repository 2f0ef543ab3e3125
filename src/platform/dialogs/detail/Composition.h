// What an input method is composing, as the edit field shows it: the text and the input
// method's cursor in it, put together from the editing events SDL reports. Platform-internal.
#pragma once

#include <cstddef>
#include <string>

namespace detail {

class TComposition {
 public:
  // One editing event, its Start and Length as SDL gives them. The program asks SDL for whole
  // compositions: Start is then the input method's cursor (or the start of the segment it is
  // converting, Length characters long), or -1 when it names none. An SDL that cuts a long
  // composition into pieces anyway sends each with its offset as Start and its own length as
  // Length, and names no cursor: a piece that goes on where the text so far ends is added to
  // it, and the cursor goes to the end. Empty text ends the composition.
  void Edit(const std::string& Utf8, int Start, int Length);
  void Clear();

  bool Empty() const { return FText.empty(); }
  const std::string& Text() const { return FText; }
  // The text up to the input method's cursor.
  std::string TextBeforeCursor() const;
  // In characters from the composition's start.
  std::size_t Cursor() const { return FCursor; }

 private:
  std::string FText;
  std::size_t FLength = 0;  // in characters
  std::size_t FCursor = 0;
};

}  // namespace detail
