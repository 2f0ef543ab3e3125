// The table of the ten best scores with their players' names, kept between runs in the section
// "HighScore" of the settings store.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TBrikkonHighScore {
 private:
  std::array<std::int32_t, 11> Scores{};  // 1-based, best first; [0] unused
  std::array<std::string, 11> Names;      // Names[i] belongs to Scores[i]

 public:
  std::int32_t Count = 0;  // valid entries, 0 to 10
  bool Modified = false;   // the table holds something the store does not

  // Loads the table. An entry of the older single-entry layout ("Name", "Score") is taken over
  // and written at once in the current layout before the old values are deleted.
  TBrikkonHighScore();
  // Writes the table when it holds something not yet stored; never throws.
  virtual ~TBrikkonHighScore();

  std::int32_t GetScore(int Index) const;
  std::string GetName(int Index) const;
  bool IsHighScore(std::int32_t Score) const;
  // Enters Score below every entry with an equal or higher score and writes the table at once.
  // Raises Exception when the table is full and Score does not beat its tenth entry (the table
  // is then unchanged), and when the store cannot be written (the entry is then kept and
  // written again at the latest by the destructor).
  void Add(std::int32_t Score, const std::string& Name);
  // Writes "Count" and the entries 1 to Count; Modified becomes false. Deletes nothing.
  void Save();
};
