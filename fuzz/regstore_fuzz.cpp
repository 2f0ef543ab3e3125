// Fuzz target of the settings file's reader and writer.
//
// The input is taken as a settings file. After writing a few values (one of them taken from
// the input's own bytes, under a name also taken from them) and deleting one, the file is
// written out and read again, and then:
// - every value written reads back byte for byte, and the deleted one is gone;
// - every other value reads exactly as it did before: nothing the game does not know changes;
// - no value appears that was neither there before nor written;
// - reading and writing the written file again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/detail/RegFileFormat.h"
#include "store/detail/RegText.h"

namespace {

using RegFormat::TRegDocument;
using TKey = std::pair<std::string, std::string>;

const std::string BaseKey = "HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon";
const std::string Section = BaseKey + "\\HighScore";

[[noreturn]] void Fail(const char* What, const std::string& Detail) {
  std::fprintf(stderr, "property violated: %s [%s]\n", What, Detail.c_str());
  std::abort();
}

TKey KeyOf(const std::string& KeyPath, const std::string& Name) {
  return {RegText::FoldCase(KeyPath), RegText::FoldCase(Name)};
}

std::map<TKey, RegFormat::TValueInfo> InEffect(const TRegDocument& Doc) {
  std::map<TKey, RegFormat::TValueInfo> Values;
  for (const auto& Value : Doc.Values()) Values[KeyOf(Value.KeyPath, Value.Name)] = Value;
  return Values;
}

// A value name from arbitrary bytes: control characters cannot be names.
std::string NameFrom(std::string_view Bytes) {
  std::string Name(Bytes);
  for (char& C : Name)
    if (RegText::HasControlCharacter(std::string_view(&C, 1))) C = '_';
  return Name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  TRegDocument Doc = TRegDocument::Parse(Input);
  const auto Before = InEffect(Doc);

  const std::size_t Tail = Size < 300 ? Size : 300;
  const std::vector<std::pair<std::string, std::string>> Writes = {
      {"Count", "3"},
      {"Name1", std::string(Input.substr(Size - Tail))},
      {"Name2", "a\"b\\c\n[HKEY_CURRENT_USER\\X]\r\n\"Count\"=\"99\""},
      {NameFrom(Input.substr(0, Size < 12 ? Size : 12)), std::string(Input.substr(0, Size < 40 ? Size : 40))},
      {"Score1", "-7"},
  };
  const std::string Deleted = "Name";

  std::map<TKey, std::string> Expected;
  Doc.EnsureKey(BaseKey);
  for (const auto& [Name, Text] : Writes) {
    Doc.Set(Section, Name, Text);
    Expected[KeyOf(Section, Name)] = Text;
  }
  Doc.Remove(Section, Deleted);
  Expected.erase(KeyOf(Section, Deleted));

  const std::string Written = Doc.Serialize();
  const TRegDocument Again = TRegDocument::Parse(Written);
  if (Again.Serialize() != Written) Fail("the written file does not read back to itself", "");
  if (!Again.Understood()) Fail("the written file is not understood", "");

  for (const auto& [Key, Text] : Expected) {
    std::string Read;
    if (Again.Find(Key.first, Key.second, &Read) != RegFormat::TFound::String || Read != Text)
      Fail("a written value did not read back", Key.second);
  }
  if (Again.Find(Section, Deleted, nullptr) != RegFormat::TFound::Missing) Fail("the deleted value is still there", "");

  const auto After = InEffect(Again);
  for (const auto& [Key, Value] : Before) {
    if (Expected.count(Key) != 0 || Key == KeyOf(Section, Deleted)) continue;
    const auto Found = After.find(Key);
    if (Found == After.end()) Fail("a value the game did not write was lost", Key.first + " / " + Key.second);
    if (Found->second.Kind != Value.Kind || Found->second.Text != Value.Text)
      Fail("a value the game did not write changed", Key.first + " / " + Key.second);
  }
  for (const auto& [Key, Value] : After)
    if (Before.count(Key) == 0 && Expected.count(Key) == 0)
      Fail("a value appeared from nowhere", Key.first + " / " + Key.second);
  return 0;
}
