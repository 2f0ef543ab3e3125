/*
 * Reads registry export text into blocks of items, looks values up, edits them and writes the text
 * back. Each item keeps its source lines beside the parsed name, kind and text, so lines that no
 * edit touches come out with their own spelling and endings, comments and unreadable lines
 * included. Lookups and edits go through Matches, which lists occurrences in file order; the last
 * one is in effect. Edits change items and blocks in place, so positions taken from Matches hold
 * only until an item before them is added or erased.
 */
#include "detail/RegFileFormat.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "detail/RegText.h"

namespace RegFormat {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

std::string_view TrimLeft(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  return S;
}

std::string_view TrimRight(std::string_view S) {
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

std::string_view Trim(std::string_view S) { return TrimRight(TrimLeft(S)); }

bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && RegText::SameName(S.substr(0, Prefix.size()), Prefix);
}

// Gives -1 for a character that is no hex digit, which callers test before using the value.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Reads a double-quoted string starting at Pos (which holds the opening quote); on success Pos
// is just past the closing quote.
bool ParseQuoted(std::string_view S, std::size_t& Pos, std::string& Out) {
  // Out is appended to, not cleared, and on failure both Pos and Out may already have moved on.
  if (Pos >= S.size() || S[Pos] != '"') return false;
  ++Pos;
  while (Pos < S.size()) {
    const char C = S[Pos];
    if (C == '"') {
      ++Pos;
      return true;
    }
    if (C == '\\') {
      // A backslash at the very end leaves no room for a closing quote, so the string is
      // unterminated.
      if (Pos + 1 >= S.size()) return false;
      const char Next = S[Pos + 1];
      if (Next != '\\' && Next != '"') Out.push_back('\\');  // not an escape: the backslash is text
      Out.push_back(Next);
      Pos += 2;
      continue;
    }
    Out.push_back(C);
    ++Pos;
  }
  return false;
}

// "Name"= or @= at the start of a line; DataPos is then the first character after the '='.
bool ParseValueHead(std::string_view Line, std::string& Name, std::size_t& DataPos) {
  // The difference in length is the number of leading blanks, so a blank line gives Pos equal to
  // the line's size and is refused next.
  std::size_t Pos = Line.size() - TrimLeft(Line).size();
  if (Pos >= Line.size()) return false;
  // Cleared here because ParseQuoted appends. The name stays empty for @, which is how the key's
  // default value is told from a named one.
  Name.clear();
  if (Line[Pos] == '@') {
    ++Pos;
  } else if (!ParseQuoted(Line, Pos, Name)) {
    return false;
  }
  while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
  if (Pos >= Line.size() || Line[Pos] != '=') return false;
  DataPos = Pos + 1;
  return true;
}

// Comma-separated hex bytes ("41,00, 0a,00"); a trailing comma is allowed.
bool ParseHexBytes(std::string_view S, std::string& Bytes) {
  // No data at all is a valid value of zero bytes, so hex(1): with nothing after it reads as an
  // empty string.
  if (Trim(S).empty()) return true;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Comma = S.find(',', Start);
    const std::string_view Token = Trim(S.substr(Start, Comma == std::string_view::npos ? S.npos : Comma - Start));
    const bool Last = Comma == std::string_view::npos;
    // An empty token is accepted only after the final comma: "41," passes, while "," and "41,,42"
    // fail.
    if (Token.empty()) return Last && Start > 0;
    if (Token.size() > 2) return false;
    int Value = 0;
    for (const char C : Token) {
      const int Digit = HexDigit(C);
      if (Digit < 0) return false;
      Value = Value * 16 + Digit;
    }
    Bytes.push_back(static_cast<char>(Value));
    if (Last) return true;
    Start = Comma + 1;
  }
}

// A line that can carry on a hex value: hex digits, commas, blanks and backslashes only.
bool IsHexContinuation(std::string_view Line) {
  // Quotes, brackets, '=' and ';' are not in the permitted set, so a hex value that ends in a
  // stray backslash cannot swallow the value, key header or comment on the next line.
  const std::string_view T = Trim(Line);
  if (T.empty()) return false;
  return std::all_of(T.begin(), T.end(),
                     [](char C) { return HexDigit(C) >= 0 || C == ',' || C == '\\' || IsBlank(C); });
}

// Classifies the data after '=' (continuation lines already joined).
TValueKind ParseData(std::string_view Data, std::string& Text) {
  Data = Trim(Data);
  if (!Data.empty() && Data.front() == '"') {
    std::size_t Pos = 0;
    // Anything left after the closing quote makes the value Broken. Text may then hold what was
    // read so far, so it counts only together with the kind String.
    if (ParseQuoted(Data, Pos, Text) && Pos == Data.size()) return TValueKind::String;
    return TValueKind::Broken;
  }
  // A lone minus marks a deleted value. It stays an item of its own because it also hides earlier
  // occurrences of the same name.
  if (Data == "-") return TValueKind::Absent;
  // Recognised by prefix alone: the digits after it are not checked, as these values are kept by
  // their lines and never turned into text.
  if (StartsWithNoCase(Data, "dword:") || StartsWithNoCase(Data, "hex:")) return TValueKind::OtherType;
  if (!StartsWithNoCase(Data, "hex(")) return TValueKind::Broken;
  const std::size_t Close = Data.find(')');
  // The closing bracket must leave one to eight digits between it and "hex(", which starts the
  // digits at index 4. "hex(1):" has it at 5 and eight digits put it at 12, so Type stays within
  // 32 bits.
  if (Close == std::string_view::npos || Close == 4 || Close > 12 || Close + 1 >= Data.size() || Data[Close + 1] != ':')
    return TValueKind::Broken;
  unsigned long Type = 0;
  for (std::size_t I = 4; I < Close; ++I) {
    const int Digit = HexDigit(Data[I]);
    if (Digit < 0) return TValueKind::Broken;
    Type = Type * 16 + static_cast<unsigned long>(Digit);
  }
  // Types 1 and 2 are the ones read as text; another well-formed type number gives OtherType
  // without a look at its bytes.
  if (Type != 1 && Type != 2) return TValueKind::OtherType;
  std::string Bytes;
  if (!ParseHexBytes(Data.substr(Close + 2), Bytes)) return TValueKind::Broken;
  // UTF-16 needs whole pairs, so an odd last byte is dropped. Then one terminating NUL pair goes,
  // if present: 41,00,00,00 becomes 41,00 and reads as "A".
  if (Bytes.size() % 2 != 0) Bytes.pop_back();
  if (Bytes.size() >= 2 && Bytes[Bytes.size() - 1] == '\0' && Bytes[Bytes.size() - 2] == '\0')
    Bytes.resize(Bytes.size() - 2);
  Text = RegText::Utf16LeToUtf8(Bytes);
  return TValueKind::String;
}

}  // namespace

// Works in three steps: settle the encoding, split into lines that remember their endings, then
// group the lines into items and blocks. It does not fail on odd input; it clears UnderstoodFlag
// where the file as a whole is doubtful and keeps single unreadable lines as items without a
// value.
TRegDocument TRegDocument::Parse(std::string_view FileBytes) {
  TRegDocument Doc;
  std::string Decoded;
  std::string_view Text = FileBytes;
  if (FileBytes.size() >= 2 && static_cast<unsigned char>(FileBytes[0]) == 0xFF &&
      static_cast<unsigned char>(FileBytes[1]) == 0xFE) {
    // From here on the text is UTF-8. Text must view Decoded, which outlives the line splitting
    // below, and the UTF-16 mark is not recorded in Bom.
    Decoded = RegText::Utf16LeToUtf8(FileBytes.substr(2));
    if (FileBytes.size() % 2 != 0) Doc.UnderstoodFlag = false;  // a character cut in half
    Text = Decoded;
  } else if (FileBytes.substr(0, 3) == "\xEF\xBB\xBF") {
    Doc.Bom = "\xEF\xBB\xBF";
    Text.remove_prefix(3);
  }

  std::vector<TLine> Lines;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    const std::size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) {
      // A last line without a line feed gets an empty ending. Text that ends in a line feed gives
      // no extra empty line, so "a\nb" and "a\nb\n" both make two lines.
      Lines.push_back({std::string(Text.substr(Start)), ""});
      break;
    }
    std::string_view Body = Text.substr(Start, End - Start);
    const bool Crlf = !Body.empty() && Body.back() == '\r';
    if (Crlf) Body.remove_suffix(1);
    Lines.push_back({std::string(Body), Crlf ? "\r\n" : "\n"});
    Start = End + 1;
  }
  for (const TLine& Line : Lines)
    if (!Line.End.empty()) {
      // The first ending found is used for lines added later; existing lines keep theirs even when
      // the file mixes both kinds.
      Doc.Newline = Line.End;
      break;
    }
  Doc.HasHeader = !Lines.empty() && TrimRight(Lines.front().Text) == FileHeader;
  // An empty or all-blank file is still understood, just without a header; EnsureHeader adds one
  // at the first change.
  if (!Doc.HasHeader && std::any_of(Lines.begin(), Lines.end(), [](const TLine& L) { return !Trim(L.Text).empty(); }))
    Doc.UnderstoodFlag = false;

  std::size_t I = 0;
  while (I < Lines.size()) {
    const std::string_view Trimmed = Trim(Lines[I].Text);
    // The trimmed line must both open and close with a bracket. Each header starts a block of its
    // own, even when the key already has one, and what follows belongs to it up to the next
    // header.
    if (Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']') {
      Doc.Blocks.push_back({Lines[I], std::string(Trimmed.substr(1, Trimmed.size() - 2)), {}});
      ++I;
      continue;
    }
    TItem Item;
    Item.Lines.push_back(Lines[I]);
    std::size_t DataPos = 0;
    // Nothing before the first key header counts as a value, because it would have no key; such
    // lines go to the preamble.
    if (!Doc.Blocks.empty() && ParseValueHead(Lines[I].Text, Item.Name, DataPos)) {
      std::string Joined = Lines[I].Text;
      // Only hex data runs over several lines. For other data a backslash at the end of the line
      // is left to ParseData.
      if (StartsWithNoCase(TrimLeft(std::string_view(Joined).substr(DataPos)), "hex")) {
        while (true) {
          const std::string_view Right = TrimRight(Joined);
          if (Right.empty() || Right.back() != '\\') break;
          Joined.resize(Right.size() - 1);
          if (I + 1 >= Lines.size() || !IsHexContinuation(Lines[I + 1].Text)) {
            // The backslash is there but the next line cannot continue it. The flag lets EraseItem
            // keep a later neighbour from being taken as the continuation.
            Item.Continues = true;
            break;
          }
          // Moves the outer loop's index as well, so the continuation lines are not read again as
          // items.
          ++I;
          Item.Lines.push_back(Lines[I]);
          Joined += TrimLeft(Lines[I].Text);
        }
      }
      Item.IsValue = true;
      Item.Kind = ParseData(std::string_view(Joined).substr(DataPos), Item.Text);
    }
    if (Doc.Blocks.empty())
      Doc.Preamble.push_back(std::move(Item));
    else
      Doc.Blocks.back().Items.push_back(std::move(Item));
    ++I;
  }
  return Doc;
}

std::string TRegDocument::Serialize() const { return SerializeLines(Bom, nullptr); }

// Unlike Serialize, leaves Bom out, gives every line that has an ending CR LF, and converts the
// whole to UTF-16LE behind its own byte order mark.
std::string TRegDocument::SerializeAsExport() const {
  const std::string CrLf = "\r\n";
  return "\xFF\xFE" + RegText::Utf8ToUtf16Le(SerializeLines("", &CrLf));
}

// The lines after AsBom, each with its own ending, or with LineEnd when given.
std::string TRegDocument::SerializeLines(const std::string& AsBom, const std::string* LineEnd) const {
  std::string Out = AsBom;
  bool OpenLine = false;  // the last line written had no line ending
  auto Emit = [&](const TLine& Line) {
    // A line that ended the file without a line feed may now have others after it, and gets its
    // missing ending only then. If it is still the last, it stays open, as it was read.
    if (OpenLine) Out += LineEnd != nullptr ? *LineEnd : Newline;
    Out += Line.Text;
    Out += LineEnd != nullptr && !Line.End.empty() ? *LineEnd : Line.End;
    OpenLine = Line.End.empty();
  };
  for (const TItem& Item : Preamble)
    for (const TLine& Line : Item.Lines) Emit(Line);
  for (const TBlock& Block : Blocks) {
    Emit(Block.Header);
    for (const TItem& Item : Block.Items)
      for (const TLine& Line : Item.Lines) Emit(Line);
  }
  return Out;
}

// Returns pairs of block index and item index in ascending order. A key may have several blocks
// and a name several values, and callers rely on the order: back() is the value in effect, and
// erasing runs from the end.
std::vector<std::pair<std::size_t, std::size_t>> TRegDocument::Matches(std::string_view KeyPath,
                                                                       std::string_view Name) const {
  std::vector<std::pair<std::size_t, std::size_t>> Found;
  for (std::size_t B = 0; B < Blocks.size(); ++B) {
    if (!RegText::SameName(Blocks[B].KeyPath, KeyPath)) continue;
    for (std::size_t I = 0; I < Blocks[B].Items.size(); ++I) {
      const TItem& Item = Blocks[B].Items[I];
      if (Item.IsValue && RegText::SameName(Item.Name, Name)) Found.emplace_back(B, I);
    }
  }
  return Found;
}

TFound TRegDocument::Find(std::string_view KeyPath, std::string_view Name, std::string* Text) const {
  const auto Found = Matches(KeyPath, Name);
  if (Found.empty()) return TFound::Missing;
  // The last occurrence decides alone. A deletion mark after a string gives Missing, and Text is
  // written only when the result is String.
  const TItem& Item = Blocks[Found.back().first].Items[Found.back().second];
  switch (Item.Kind) {
    case TValueKind::String:
      if (Text != nullptr) *Text = Item.Text;
      return TFound::String;
    case TValueKind::Absent: return TFound::Missing;
    case TValueKind::OtherType:
    case TValueKind::Broken: break;
  }
  return TFound::NotString;
}

// Adds only to the preamble, so block and item positions already taken from Matches stay valid
// across the call.
void TRegDocument::EnsureHeader() {
  if (HasHeader) return;
  TItem Header;
  Header.Lines.push_back({std::string(FileHeader), Newline});
  TItem Blank;
  Blank.Lines.push_back({"", Newline});
  Preamble.insert(Preamble.begin(), {std::move(Header), std::move(Blank)});
  HasHeader = true;
}

void TRegDocument::AppendBlock(std::string_view KeyPath) {
  EnsureHeader();
  // Keys are separated by a blank line, as in an export.
  std::vector<TItem>& Last = Blocks.empty() ? Preamble : Blocks.back().Items;
  const TLine* LastLine = nullptr;
  // Finds the line that will stand before the new header: the last line of the last item or, in a
  // block without items, that block's own header. In an empty document there is none and no
  // separator is added.
  if (!Last.empty())
    LastLine = &Last.back().Lines.back();
  else if (!Blocks.empty())
    LastLine = &Blocks.back().Header;
  if (LastLine != nullptr && !Trim(LastLine->Text).empty()) {
    TItem Blank;
    Blank.Lines.push_back({"", Newline});
    Last.push_back(std::move(Blank));
  }
  TBlock Block;
  Block.Header = {"[" + std::string(KeyPath) + "]", Newline};
  Block.KeyPath = std::string(KeyPath);
  TItem Blank;
  Blank.Lines.push_back({"", Newline});
  Block.Items.push_back(std::move(Blank));
  Blocks.push_back(std::move(Block));
}

bool TRegDocument::EnsureKey(std::string_view KeyPath) {
  // A key exists when it has a block, or a subkey has one (an import creates the parents).
  const std::string Prefix = std::string(KeyPath) + "\\";
  // The prefix ends in a backslash so that only real subkeys count: for Soft\A, a block Soft\A\B
  // is proof that the key exists, but Soft\AB is not.
  for (const TBlock& Block : Blocks)
    if (RegText::SameName(Block.KeyPath, KeyPath) ||
        (Block.KeyPath.size() > Prefix.size() &&
         RegText::SameName(std::string_view(Block.KeyPath).substr(0, Prefix.size()), Prefix)))
      return false;
  AppendBlock(KeyPath);
  return true;
}

TRegDocument::TItem TRegDocument::MakeValueItem(std::string_view Name, std::string_view Text,
                                                const std::string& Newline) {
  TItem Item;
  Item.IsValue = true;
  Item.Name = std::string(Name);
  Item.Kind = TValueKind::String;
  Item.Text = std::string(Text);
  std::string Line = Name.empty() ? std::string("@=") : "\"" + RegText::EscapeQuoted(Name) + "\"=";
  if (!RegText::NeedsHexForm(Text)) {
    Item.Lines.push_back({Line + "\"" + RegText::EscapeQuoted(Text) + "\"", Newline});
    return Item;
  }
  // hex(1): UTF-16LE with its terminating NUL, wrapped like an export at 80 columns.
  const std::string Bytes = RegText::Utf8ToUtf16Le(Text) + std::string(2, '\0');
  static constexpr char Digits[] = "0123456789abcdef";
  Line += "hex(1):";
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    if (I > 0) {
      // Leaves room for the comma, two digits and a later ",\". A continuation line starts with
      // two spaces and takes 25 bytes, which makes 76 columns; 76 + 4 exceeds 79, so it closes
      // with ",\" at 78.
      if (Line.size() + 4 > 79) {
        Line += ",\\";
        Item.Lines.push_back({Line, Newline});
        Line = "  ";
      } else {
        Line += ',';
      }
    }
    // Unsigned, because a negative char would give a negative index after the shift.
    const auto B = static_cast<unsigned char>(Bytes[I]);
    Line += Digits[B >> 4];
    Line += Digits[B & 0x0F];
  }
  Item.Lines.push_back({Line, Newline});
  return Item;
}

bool TRegDocument::Set(std::string_view KeyPath, std::string_view Name, std::string_view Text) {
  const auto Found = Matches(KeyPath, Name);
  // Only a single occurrence can count as unchanged. With duplicates the text is written again
  // even when it is equal, so that one value remains.
  if (Found.size() == 1) {
    const TItem& Item = Blocks[Found[0].first].Items[Found[0].second];
    if (Item.Kind == TValueKind::String && Item.Text == Text) return false;
  }
  EnsureHeader();
  if (!Found.empty()) {
    // The value in effect is replaced where it stands, and this comes before the erasing, which
    // can shift its index. Of three matches, the loop then erases number 1 and then 0, from the
    // back so that the remaining positions hold.
    Blocks[Found.back().first].Items[Found.back().second] = MakeValueItem(Name, Text, Newline);
    for (std::size_t K = Found.size() - 1; K-- > 0;) EraseItem(Found[K].first, Found[K].second);
    return true;
  }
  // Ends as the last block of the key or, if there is none, as the index that AppendBlock's new
  // block will get.
  std::size_t B = Blocks.size();
  for (std::size_t K = 0; K < Blocks.size(); ++K)
    if (RegText::SameName(Blocks[K].KeyPath, KeyPath)) B = K;
  if (B == Blocks.size()) AppendBlock(KeyPath);
  auto& Items = Blocks[B].Items;
  std::size_t Pos = 0;  // after the key's last value, before its trailing blank lines and comments
  for (std::size_t K = 0; K < Items.size(); ++K)
    if (Items[K].IsValue) Pos = K + 1;
  Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(Pos), MakeValueItem(Name, Text, Newline));
  return true;
}

void TRegDocument::EraseItem(std::size_t Block, std::size_t Index) {
  auto& Items = Blocks[Block].Items;
  Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(Index));
  // A hex value left dangling with a backslash must not take up the line that now follows it.
  if (Index > 0 && Index < Items.size() && Items[Index - 1].Continues && !Items[Index].IsValue &&
      IsHexContinuation(Items[Index].Lines.front().Text)) {
    // Without this, a stray line such as "42,00" would come directly after the open backslash and
    // be read as more of that value. A blank line is no continuation, so the next Parse separates
    // them again.
    TItem Blank;
    Blank.Lines.push_back({"", Newline});
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Blank));
  }
}

bool TRegDocument::Remove(std::string_view KeyPath, std::string_view Name) {
  const auto Found = Matches(KeyPath, Name);
  if (Found.empty()) return false;
  EnsureHeader();
  // Every occurrence goes, deletion marks and broken values included, since removing only the last
  // would bring an earlier one into effect. Running from the back keeps the remaining positions
  // right.
  for (std::size_t K = Found.size(); K-- > 0;) EraseItem(Found[K].first, Found[K].second);
  return true;
}

std::vector<TValueInfo> TRegDocument::Values() const {
  std::vector<TValueInfo> All;
  for (const TBlock& Block : Blocks)
    for (const TItem& Item : Block.Items)
      if (Item.IsValue) All.push_back({Block.KeyPath, Item.Name, Item.Kind, Item.Text});
  std::vector<TValueInfo> InEffect;
  std::map<std::pair<std::string, std::string>, bool> Seen;
  // From the back, the first sight of a name is the value in effect.
  for (std::size_t K = All.size(); K-- > 0;) {
    const auto Key = std::make_pair(RegText::FoldCase(All[K].KeyPath), RegText::FoldCase(All[K].Name));
    // emplace comes first so that a deletion mark is recorded too: it is not listed itself, but it
    // hides the earlier values of that name.
    if (Seen.emplace(Key, true).second && All[K].Kind != TValueKind::Absent) InEffect.push_back(std::move(All[K]));
  }
  // Collected from the end, so this restores file order.
  std::reverse(InEffect.begin(), InEffect.end());
  return InEffect;
}

std::vector<std::string> TRegDocument::UnreadableLines() const {
  std::vector<std::string> Lines;
  for (const TBlock& Block : Blocks)
    for (const TItem& Item : Block.Items) {
      // Values of kind Broken are not listed here; they are reported by kind through Values. Items
      // without a value have a single line, so the first is the whole item.
      if (Item.IsValue) continue;
      const std::string_view Text = Trim(Item.Lines.front().Text);
      if (!Text.empty() && Text.front() != ';') Lines.push_back(Item.Lines.front().Text);
    }
  return Lines;
}

}  // namespace RegFormat
