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
  bool FOlderLayoutStored = false;        // "Name" and "Score" are still to be deleted from the store
  bool FSavedAtExit = false;

 public:
  std::int32_t Count = 0;  // valid entries, 0 to 10
  bool Modified = false;   // the table holds something the store does not

  // Loads the table. An entry of the older single-entry layout ("Name", "Score") is taken over
  // and written at once in the current layout, in the same write that deletes the old values.
  // When the store cannot be written that waits, with the old values left in the file, until
  // the first save that works. Raises EStoreError only when the file cannot be read.
  TBrikkonHighScore();
  // Saves what is not stored yet, unless SaveAtExit has run; never throws.
  virtual ~TBrikkonHighScore();

  std::int32_t GetScore(int Index) const;
  std::string GetName(int Index) const;
  bool IsHighScore(std::int32_t Score) const;
  // Enters Score below every entry with an equal or higher score and saves the table at once.
  // Raises Exception when the table is full and Score does not beat its tenth entry (the table
  // is then unchanged). Raises EStoreError when the store cannot be written: the entry is then
  // in the table all the same, Modified stays true, and the next save that works stores it.
  void Add(std::int32_t Score, const std::string& Name);
  // Writes what the store lacks: "Count" and the entries 1 to Count when Modified, and the
  // deletion of the older layout's values when that is still to do. Does nothing when nothing
  // is. Raises EStoreError when the store cannot be written; nothing is then taken as stored.
  void Save();
  // The save at the end of the table's life, whose failure the caller reports: the destructor
  // then writes nothing more, so the exit has one save and one verdict. Raises as Save.
  void SaveAtExit();
  // True when Save has something to write.
  bool Unsaved() const { return Modified || FOlderLayoutStored; }
};
