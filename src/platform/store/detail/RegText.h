// Text conversions of the settings file: UTF-8 <-> UTF-16LE, the escapes of the quoted
// form, and the test for strings the quoted form cannot hold.
//
// The game's strings are byte strings meant as UTF-8. Conversion to UTF-16 never loses a
// byte: a byte that is not part of a well-formed UTF-8 sequence becomes the lone low
// surrogate U+DC80..U+DCFF, and converting back turns such a surrogate into that byte again.
// So every byte string survives Utf16LeToUtf8(Utf8ToUtf16Le(s)) unchanged.
#pragma once

#include <string>
#include <string_view>

namespace RegText {

// UTF-8 (possibly malformed) -> UTF-16LE bytes, two per code unit.
std::string Utf8ToUtf16Le(std::string_view Utf8);

// UTF-16LE bytes -> UTF-8. An odd last byte is ignored. Lone surrogates U+DC80..U+DCFF
// become the byte they stand for; any other lone surrogate is written as its three-byte
// form (ED xx xx) so that nothing is dropped.
std::string Utf16LeToUtf8(std::string_view Utf16Le);

// True when Text cannot be written between double quotes on one line: it holds a control
// character (C0, DEL, C1), a Unicode line or paragraph separator, or malformed UTF-8.
bool NeedsHexForm(std::string_view Text);

// True when Text holds a character that would break a line of the file (C0 or DEL).
bool HasControlCharacter(std::string_view Text);

// "a\"b\\c" form: backslash and double quote escaped, nothing else.
std::string EscapeQuoted(std::string_view Text);

// ASCII-only case folding, as key and value names are compared without case.
std::string FoldCase(std::string_view Text);
bool SameName(std::string_view A, std::string_view B);

}  // namespace RegText
