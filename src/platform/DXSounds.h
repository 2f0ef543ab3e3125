// The sound device and the list of sounds played on it. Each sound is decoded once
// into the device format; every start plays a copy of its own from the beginning,
// sharing the sample data, so copies overlap without limit. With no device the game
// is silent and nothing is reported. Sounds are muted while the game window does not
// have the input focus.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Classes.h"

class TDXForm;
struct TDXSoundNative;

class TDXSound : public TObject {
 public:
  explicit TDXSound(TDXForm& Owner);
  ~TDXSound() override;
  TDXSound(const TDXSound&) = delete;
  TDXSound& operator=(const TDXSound&) = delete;

  bool AutoInitialize = true;
  // Opens the default device in shared mode; a failure leaves the component silent.
  void Initialize();
  void Finalize();
  bool Initialized() const;

  TDXForm& Owner() const { return FOwner; }
  TDXSoundNative* Native() const { return FNative.get(); }

 private:
  TDXForm& FOwner;
  std::unique_ptr<TDXSoundNative> FNative;
};

class TWaveCollectionItem {
 public:
  TWaveCollectionItem(std::string Name, std::span<const std::uint8_t> WavFile);
  ~TWaveCollectionItem();
  TWaveCollectionItem(const TWaveCollectionItem&) = delete;
  TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

  std::string Name;
  bool Looped = false;
  int MaxPlayingCount = 0;  // 0: no limit on copies playing at once

  // Starts a copy playing from the beginning; returns at once (Wait false). Nothing without a device.
  void Play(bool Wait);

  // Decodes into the device format (once, when the device opens).
  void Restore(TDXSound& Sound);
  void Unload();

 private:
  std::span<const std::uint8_t> FWavFile;
  struct TNative;
  std::unique_ptr<TNative> FNative;
};

class TDXWaveList : public TObject {
 public:
  explicit TDXWaveList(TDXSound& DXSound);
  ~TDXWaveList() override;

  TWaveCollectionItem& Add(std::string Name, std::span<const std::uint8_t> WavFile);
  TWaveCollectionItem& operator[](int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Decodes every item for the device (after the device opened).
  void Restore();

 private:
  TDXSound& FDXSound;
  std::vector<std::unique_ptr<TWaveCollectionItem>> FItems;
};
