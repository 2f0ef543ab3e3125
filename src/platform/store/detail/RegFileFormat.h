// The settings file as a document in the registry-export text format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Velmoc\Brikkon\HighScore]
//   "Name1"="Ann"
//   "Name2"=hex(1):41,00,0a,00,42,00,00,00
//
// The document keeps every physical line it was read from, with its own line ending, and
// writes back untouched every line that no change concerns: comments, blank lines, keys and
// values of other programs, values of types the game does not use, and lines it cannot make
// sense of. Only the values set or removed through it are written anew.
//
// Reading rules (those of a registry import, made lenient where a hand-edited file may be odd):
// - The text is UTF-8 (a BOM is allowed) or UTF-16LE starting with a BOM.
// - A line "[path]" starts the key `path`; key paths and value names compare without ASCII case.
//   A key may occur in several blocks; of several lines for one value the last one counts.
// - "Name"=... or @=... (the key's default value) inside a key is a value. "Name"="text" is a
//   string with \\ and \" escaped (any other backslash stays as it is); hex(1): and hex(2): are
//   strings in UTF-16LE bytes, one terminating NUL dropped; "Name"=- is an absent value;
//   dword:, hex:, hex(N): of other N are values that are not strings; anything else after the
//   '=' is a broken value, which is not a string either.
// - A hex value continues on the next line when its line ends with a backslash and the next
//   line holds only hex digits, commas and blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "KeyStore.h"

namespace RegFormat {

inline constexpr std::string_view FileHeader = "Windows Registry Editor Version 5.00";

enum class TValueKind {
  String,     // "text", hex(1):, hex(2):
  Absent,     // "Name"=-
  OtherType,  // dword:, hex:, hex(N): for N not 1 or 2
  Broken,     // a value line whose data cannot be read
};

// What a value lookup found.
// What a lookup finds: the store's own answer, so the file backend hands it on as it is.
using TFound = Store::TFound;

// One value in effect, as Values() lists them.
struct TValueInfo {
  std::string KeyPath;
  std::string Name;
  TValueKind Kind = TValueKind::String;
  std::string Text;  // the string, for Kind == String
};

class TRegDocument {
 public:
  // Reads any bytes; never fails.
  static TRegDocument Parse(std::string_view FileBytes);

  // The file's bytes: UTF-8, with a BOM only when the file read had one.
  std::string Serialize() const;
  // The file's bytes as reg export writes a file, whatever they were read in: UTF-16LE after its
  // byte-order mark, every line ending in CR LF.
  std::string SerializeAsExport() const;

  // False when what was read is not a settings file as a whole (text without the header line,
  // a UTF-16 file cut in the middle of a character): before such a file is replaced, the
  // original is to be kept elsewhere. An empty or blank file is understood.
  bool Understood() const { return UnderstoodFlag; }

  // Looks up value Name of key KeyPath (full path, e.g. "HKEY_CURRENT_USER\\Software\\X").
  TFound Find(std::string_view KeyPath, std::string_view Name, std::string* Text) const;

  // Creates the key when neither it nor a subkey of it has a block. Returns whether the document changed.
  bool EnsureKey(std::string_view KeyPath);

  // Sets value Name of KeyPath to the string Text (creating the key block when needed), in
  // place of its last line; other lines for the same value are removed. Returns whether the
  // document changed. Name must hold no control character (callers check).
  bool Set(std::string_view KeyPath, std::string_view Name, std::string_view Text);

  // Removes every line of value Name of KeyPath. Returns whether the document changed.
  bool Remove(std::string_view KeyPath, std::string_view Name);

  // Every value in effect, in the order of their deciding lines.
  std::vector<TValueInfo> Values() const;

  // Lines inside key blocks that are neither values, blank lines nor comments.
  std::vector<std::string> UnreadableLines() const;

 private:
  struct TLine {
    std::string Text;  // without the line ending
    std::string End;   // "\n", "\r\n" or "" (last line without one)
  };
  struct TItem {
    std::vector<TLine> Lines;
    bool IsValue = false;
    std::string Name;
    TValueKind Kind = TValueKind::String;
    std::string Text;
    bool Continues = false;  // a hex value whose last line ends with a backslash that nothing followed
  };
  struct TBlock {
    TLine Header;
    std::string KeyPath;
    std::vector<TItem> Items;
  };

  std::string SerializeLines(const std::string& AsBom, const std::string* LineEnd) const;
  static TItem MakeValueItem(std::string_view Name, std::string_view Text, const std::string& Newline);
  void EnsureHeader();
  void AppendBlock(std::string_view KeyPath);
  void EraseItem(std::size_t Block, std::size_t Index);
  std::vector<std::pair<std::size_t, std::size_t>> Matches(std::string_view KeyPath, std::string_view Name) const;

  std::string Bom;
  std::string Newline = "\n";
  bool HasHeader = false;
  bool UnderstoodFlag = true;
  std::vector<TItem> Preamble;  // lines before the first key
  std::vector<TBlock> Blocks;
};

}  // namespace RegFormat
