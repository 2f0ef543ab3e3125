// The pending redraw marks of the game window. Each screen region has two marks:
// a first-frame mark (draw it in the next frame) and a second-frame mark (it was
// drawn in the frame just presented and must be drawn once more, so that the other
// page of a page-flipping display gets the same picture).
#pragma once

#include <cstdint>

enum TRedrawRegion : std::uint8_t { rrScore, rrMenu, rrBoard, rrCurtain };

class TRedrawSet {
 public:
  bool Empty() const { return FBits == 0; }
  // Exactly the four first-frame marks, replacing whatever was pending.
  void MarkAll() { FBits = AllFirst; }
  // Adds the first-frame mark of a region.
  void Mark(TRedrawRegion Region) { FBits = static_cast<std::uint16_t>(FBits | First(Region)); }
  // A region is drawn when either of its marks is set.
  bool Marked(TRedrawRegion Region) const { return (FBits & (First(Region) | Second(Region))) != 0; }
  bool FirstFrame(TRedrawRegion Region) const { return (FBits & First(Region)) != 0; }
  bool SecondFrame(TRedrawRegion Region) const { return (FBits & Second(Region)) != 0; }
  // After a frame was presented: with page flipping, every first-frame mark becomes a
  // second-frame mark and older second-frame marks are dropped; without, all marks go.
  void Carry(bool PageFlipping) {
    FBits = PageFlipping ? static_cast<std::uint16_t>((FBits & AllFirst) << 4) : std::uint16_t{0};
  }
  std::uint16_t Bits() const { return FBits; }

 private:
  static constexpr std::uint16_t AllFirst = 0x000F;
  static constexpr std::uint16_t First(TRedrawRegion Region) { return static_cast<std::uint16_t>(1u << Region); }
  static constexpr std::uint16_t Second(TRedrawRegion Region) { return static_cast<std::uint16_t>(1u << (Region + 4)); }
  std::uint16_t FBits = 0;
};
