// The pending redraw marks: mark-all replaces, every other marking adds, and the carry
// after a frame keeps exactly one more frame's worth of marks for the other page.
#include <gtest/gtest.h>

#include "RedrawSet.h"

namespace {

constexpr TRedrawRegion AllRegions[] = {rrScore, rrMenu, rrBoard, rrCurtain};

TEST(RedrawSet, MarkAddsAndMarkAllReplacesWithTheFourFirstFrameMarks) {
  TRedrawSet Set;
  EXPECT_TRUE(Set.Empty());
  Set.Mark(rrBoard);
  Set.Mark(rrScore);
  EXPECT_TRUE(Set.FirstFrame(rrBoard));
  EXPECT_TRUE(Set.FirstFrame(rrScore));
  EXPECT_FALSE(Set.Marked(rrMenu));
  EXPECT_FALSE(Set.Marked(rrCurtain));

  // A pending second-frame mark is dropped by mark-all.
  Set.Carry(true);
  ASSERT_TRUE(Set.SecondFrame(rrBoard));
  Set.MarkAll();
  for (TRedrawRegion Region : AllRegions) {
    EXPECT_TRUE(Set.FirstFrame(Region)) << static_cast<int>(Region);
    EXPECT_FALSE(Set.SecondFrame(Region)) << static_cast<int>(Region);
  }
}

TEST(RedrawSet, CarryWithPagesTurnsFirstFrameMarksIntoSecondAndDropsOlderOnes) {
  TRedrawSet Set;
  Set.Mark(rrMenu);
  Set.Mark(rrBoard);
  Set.Carry(true);
  for (TRedrawRegion Region : AllRegions) EXPECT_FALSE(Set.FirstFrame(Region)) << static_cast<int>(Region);
  EXPECT_TRUE(Set.SecondFrame(rrMenu));
  EXPECT_TRUE(Set.SecondFrame(rrBoard));
  EXPECT_FALSE(Set.SecondFrame(rrScore));
  // Drawn in the next frame through the second-frame mark alone.
  EXPECT_TRUE(Set.Marked(rrMenu));

  // A new first-frame mark next to old second-frame marks: only it is carried on.
  Set.Mark(rrScore);
  EXPECT_TRUE(Set.Marked(rrBoard) && Set.Marked(rrScore));
  Set.Carry(true);
  EXPECT_TRUE(Set.SecondFrame(rrScore));
  EXPECT_FALSE(Set.Marked(rrMenu));
  EXPECT_FALSE(Set.Marked(rrBoard));

  Set.Carry(true);
  EXPECT_TRUE(Set.Empty());
}

TEST(RedrawSet, CarryWithoutPagesClearsEverything) {
  TRedrawSet Set;
  Set.MarkAll();
  Set.Carry(true);
  Set.Mark(rrCurtain);
  Set.Carry(false);
  EXPECT_TRUE(Set.Empty());
}

}  // namespace
