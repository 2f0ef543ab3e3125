// The text of a one-line edit field: Unicode code points with a caret between them and
// a limit on their number. Platform-internal.
#pragma once

#include <cstddef>
#include <string>

namespace detail {

class TEditText {
 public:
  explicit TEditText(std::size_t MaxLength) : FMaxLength(MaxLength) {}

  // Replaces the text (cut to the limit) and puts the caret at its end.
  void SetText(const std::string& NewText);
  std::string Text() const;
  std::string TextBeforeCaret() const;
  std::size_t Length() const { return FChars.size(); }
  std::size_t MaxLength() const { return FMaxLength; }
  std::size_t Caret() const { return FCaret; }
  void SetCaret(std::size_t Position) { FCaret = Position < FChars.size() ? Position : FChars.size(); }

  // Inserts at the caret what fits under the limit, leaving out control characters and
  // bytes that are not UTF-8; the caret follows the insertion. False when something was left out
  // for want of room.
  bool Insert(const std::string& Input);
  void Backspace();
  void Delete();
  void Left() { SetCaret(FCaret > 0 ? FCaret - 1 : 0); }
  void Right() { SetCaret(FCaret + 1); }
  void Home() { FCaret = 0; }
  void End() { FCaret = FChars.size(); }

 private:
  std::size_t FMaxLength;
  std::u32string FChars;
  std::size_t FCaret = 0;
};

}  // namespace detail
