// UTF-8, read and written the same way everywhere: the edit field, the settings file and the
// drawing of text. Standard library only.
//
// A sequence is well-formed when it is the shortest encoding of a Unicode scalar value: no
// overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut
// short. A byte that does not start a well-formed sequence is a bad byte, and is dealt with
// alone: what follows it is read afresh, so one broken letter never swallows the next.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Utf8 {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;
inline constexpr char32_t LastCodePoint = 0x10FFFF;

// What reading does with a bad byte.
enum class TBadBytes {
  Drop,     // skip it and read on
  Replace,  // read it as U+FFFD
  Reject,   // stop in front of it
};

// The character at byte At of Text, moving At past what was read. nullopt when At is at the
// end of the text, when Drop skipped every byte left, or when Reject stopped at a bad byte (At
// is then left on it).
std::optional<char32_t> Decode(std::string_view Text, std::size_t& At, TBadBytes Policy);

// Appends Code's bytes. Surrogates are written in their three-byte form, so that text holding
// a lone one (the settings file's way of keeping a stray byte) survives a round trip; a value
// above U+10FFFF is written as U+FFFD.
void Append(std::string& Text, char32_t Code);

// The bytes after a sequence's first one.
constexpr bool IsContinuationByte(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0u) == 0x80u; }

// Whole text read with Policy; Reject keeps what comes before the first bad byte.
std::u32string ToCodePoints(std::string_view Text, TBadBytes Policy);
std::string FromCodePoints(std::u32string_view Codes);
// Text rewritten as well-formed UTF-8, its bad bytes dealt with by Policy.
std::string Sanitize(std::string_view Text, TBadBytes Policy);

// UTF-16, as the Windows API speaks it. Bad bytes are dealt with by Policy; a lone surrogate in
// UTF-16 reads as U+FFFD.
std::u16string ToUtf16(std::string_view Text, TBadBytes Policy);
std::string FromUtf16(std::u16string_view Text);

// Counting and stepping by characters without reading them: a character is a byte that is not
// a continuation byte together with the continuation bytes after it. Meant for text known to be
// well-formed (an input method's); on other text a stray continuation byte goes with the
// character before it.
std::size_t CountCharacters(std::string_view Text);
// The byte offset of character Index, or the size of Text when it has no more characters.
std::size_t OffsetOfCharacter(std::string_view Text, std::size_t Index);

}  // namespace Utf8
