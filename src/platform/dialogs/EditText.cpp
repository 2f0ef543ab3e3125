// The edit field's text, kept as code points so that the limit, the caret and Backspace
// count characters, not bytes: an accented letter or an emoji is one step.
#include "detail/EditText.h"
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace detail {

std::string TEditText::Text() const { return Utf8::FromCodePoints(FChars); }

std::string TEditText::TextBeforeCaret() const {
  return Utf8::FromCodePoints(std::u32string_view(FChars).substr(0, FCaret));
}

void TEditText::SetText(const std::string& NewText) {
  FChars.clear();
  FCaret = 0;
  Insert(NewText);
}

bool TEditText::Insert(const std::string& Input) {
  // Bytes that are not UTF-8 (a clipboard in another encoding) are no characters to keep.
  std::u32string Chars = Utf8::ToCodePoints(Input, Utf8::TBadBytes::Drop);
  Chars.erase(std::remove_if(Chars.begin(), Chars.end(), [](char32_t Code) { return Code < 0x20 || Code == 0x7F; }),
              Chars.end());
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
