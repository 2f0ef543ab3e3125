// The full-screen display mode chosen from the modes a display offers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DisplayModes.h"

namespace {

// Checks ChooseDisplayMode against one fixed request while the offered modes vary. Each table row
// pairs an offered list and the ratio flag with the wanted answer, where an empty optional means
// that no mode is chosen. A second test keeps the size equal and varies only the bit count.
struct TModeCase {
  std::string Name;
  std::vector<TDisplayMode> Offered;
  bool FixedRatio;
  std::optional<TDisplayMode> Expected;
};

const TDisplayMode Requested{640, 480, 8};

TEST(DisplayModeChoice, FallsBackInOrderExactProportionalAnyNone) {
  // The wanted mode is seldom the first one offered, so simply taking the first that is large
  // enough would fail: the first row lists 1024 × 768 ahead of the exact size.
  const std::vector<TModeCase> Cases = {
      {"exact size among larger ones",
       {{1024, 768, 32}, {640, 480, 32}, {800, 600, 32}},
       true,
       TDisplayMode{640, 480, 32}},
      // 720 × 480 is smaller, but 800 × 600 keeps the 4:3 proportion.
      {"same proportion before a smaller other one", {{720, 480, 8}, {800, 600, 8}}, true, TDisplayMode{800, 600, 8}},
      {"only a larger 4:3 mode", {{1024, 768, 32}}, true, TDisplayMode{1024, 768, 32}},
      {"smallest 4:3 by width",
       {{1600, 1200, 32}, {1024, 768, 32}, {800, 600, 32}, {1920, 1080, 32}},
       true,
       TDisplayMode{800, 600, 32}},
      {"only 16:9 and 16:10: the smallest large enough",
       {{1920, 1080, 32}, {1366, 768, 32}, {1280, 800, 32}, {1280, 720, 32}},
       true,
       TDisplayMode{1280, 720, 32}},
      {"same width: the lower one",
       {{1280, 1024, 32}, {1280, 800, 32}, {1440, 900, 32}},
       true,
       TDisplayMode{1280, 800, 32}},
      // Too narrow, too low, or both: nothing fits.
      {"none at least 640 x 480", {{320, 240, 32}, {600, 800, 32}, {800, 400, 32}}, true, std::nullopt},
      {"no modes at all", {}, true, std::nullopt},
      {"proportion not required", {{800, 600, 8}, {720, 480, 8}}, false, TDisplayMode{720, 480, 8}},
  };
  for (const TModeCase& Case : Cases) {
    EXPECT_EQ(ChooseDisplayMode(Requested, Case.Offered, Case.FixedRatio), Case.Expected) << Case.Name;
  }
}

TEST(DisplayModeChoice, BitCountIsNotMatchedButPreferredBetweenModesOfOneSize) {
  // Neither mode has the requested 8 bits, yet one must still be chosen.
  const std::vector<TDisplayMode> Deep = {{640, 480, 32}, {640, 480, 24}};
  EXPECT_EQ(ChooseDisplayMode(Requested, Deep, true), (TDisplayMode{640, 480, 32}));
  // The 8-bit mode comes second, so matching the request has to outweigh both list order and
  // greater depth.
  const std::vector<TDisplayMode> WithEightBits = {{640, 480, 32}, {640, 480, 8}};
  EXPECT_EQ(ChooseDisplayMode(Requested, WithEightBits, true), (TDisplayMode{640, 480, 8}));
}

}  // namespace
