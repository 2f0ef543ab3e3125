// The sound device and the list of sounds played on it. Each sound is decoded once
// into the device format; every start plays a copy of its own from the beginning,
// sharing the sample data, so copies overlap without limit. With no device the game
// is silent and nothing is reported. Sounds are muted while no window of the program
// has the focus. While every copy left is silent (nothing plays, or only silent
// stretches remain before or after what is heard) the device rests, with nothing handed
// to the sound server, and it wakes by itself in time for the next sample that is heard,
// so no sound loses its start. A sound server that does not start the sound within a few
// seconds is given up: one line on standard error, and the game goes on without sound.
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

  // The owner calls Initialize once its components exist when this is set.
  bool AutoInitialize = true;
  // Opens the default device in shared mode and decodes every sound of the wave lists
  // bound to it; a failure leaves the component silent and is not reported. Does nothing
  // when the device is open already. Waits a few seconds at most for the sound server.
  void Initialize();
  // As Initialize, but once a sound is played, when the application's loop next goes idle (the
  // window and its first frame are on screen by then): opening the device and decoding take
  // tens of milliseconds through a sound server, and a game that plays nothing (its sound
  // switched off) needs no device. Sounds started meanwhile keep time from their start and are
  // heard from their first sample once the device is open. A sound server that never answers
  // holds up nothing. Without an application, at the first sound played.
  void InitializeWhenIdle();
  // Stops every sound, releases the decoded sounds and closes the device.
  void Finalize();
  bool Initialized() const;
  // The device is open and rests: nothing is to be heard soon.
  bool Resting() const;

  // Stops every sound playing.
  void Stop();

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
  // 0: no limit on copies playing at once. Above 0, a start that would exceed it stops
  // the oldest copy of this sound first.
  int MaxPlayingCount = 0;

  // Starts a copy playing from the beginning on a voice of its own, so no other copy is
  // cut off, delayed or waited for. Returns at once when Wait is
  // false; with Wait true it returns when the copy has ended (a looped copy is not waited for).
  // Does nothing without a device or when the sound could not be decoded.
  void Play(bool Wait);

  // Decodes into the device format, once per opening of Sound's device; nothing while it is closed.
  // Play decodes a sound not decoded yet, so only the sounds played are ever held decoded.
  void Restore(TDXSound& Sound);
  // Stops this sound's copies and releases the decoded data.
  void Unload();

 private:
  friend class TDXWaveList;      // binds the item to the list's sound component
  friend struct TDXSoundNative;  // starts what was played before the device opened
  std::span<const std::uint8_t> FWavFile;
  struct TNative;
  std::unique_ptr<TNative> FNative;
};

// Bound to its sound component for life: each item is decoded when first played on an open
// device (or by Restore), and released when the device closes.
class TDXWaveList : public TObject {
 public:
  explicit TDXWaveList(TDXSound& DXSound);
  ~TDXWaveList() override;
  TDXWaveList(const TDXWaveList&) = delete;
  TDXWaveList& operator=(const TDXWaveList&) = delete;

  // The item is decoded when it is first played.
  TWaveCollectionItem& Add(std::string Name, std::span<const std::uint8_t> WavFile);
  TWaveCollectionItem& operator[](int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Decodes every item not decoded yet for the open device.
  void Restore();
  // Releases every decoded item (when the device closes).
  void Unload();
  // One index per copy started and not ended yet, oldest first (a copy that rests in a
  // silent stretch counts as playing).
  std::vector<int> Playing() const;
  // Stops every copy of its items.
  void Stop();

 private:
  friend struct TDXSoundNative;  // unbinds the list when the sound component goes first
  TDXSound* FDXSound;
  std::vector<std::unique_ptr<TWaveCollectionItem>> FItems;
};
