// What the HIGH SCORES view costs to draw once its letters are cached: the real window on SDL's
// dummy video driver, the table full, a whole frame of the view (menu column and ten rows).
//
//   HighScoresView/Script/W/H   Script 0: ten names in Chinese, Japanese and Korean, drawn
//                               with the installed font that has their letters; Script 1: ten
//                               Latin names of the same lengths, in the interface font alone;
//                               Script 2: Latin names of 40 characters, which fill the column;
//                               Script 3: names of 100000 characters, as a hand-edited settings
//                               file may hold: drawn as far as the column's edge, they cost
//                               what names that fill the column do.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "BenchWindow.h"
#include "BrikkonFrm.h"
#include "BrikkonHighScore.h"

namespace {

const char* const CjkNames[10] = {"李小龍", "王大明", "さくら",   "ひかり", "김민수",
                                  "이영희", "陳美玲", "山田太郎", "박지성", "張偉"};
const char* const LatinNames[10] = {"Lee", "Wan", "Sak", "Hik", "Kim", "Lee", "Che", "Yama", "Par", "Zh"};

void HighScoresView(benchmark::State& State) {
  bench::TBenchWindow& W = bench::Window();
  if (!W.Resize(static_cast<int>(State.range(1)), static_cast<int>(State.range(2)))) {
    State.SkipWithError("the drawing surface did not follow the window's size");
    return;
  }
  TBrikkonForm& Form = W.Form();
  const std::int64_t Script = State.range(0);
  Form.HighScoreTable->Count = 0;
  for (int I = 0; I < 10; ++I) {
    std::string Name = Script == 0 ? CjkNames[I] : LatinNames[I];
    if (Script >= 2) {
      const std::size_t Length = Script == 2 ? 40 : 100000;
      while (Name.size() < Length) Name += " Tomasz Wolfgang";
      Name.resize(Length);
    }
    Form.HighScoreTable->Add(1000 * (10 - I) + 7 * I, Name);
  }
  if (Form.ViewMode != 1) Form.HighScores->Execute();
  // The first frame looks the fonts up and opens them; the frames measured find them cached.
  W.Settle();
  for (auto _ : State) {
    Form.RedrawSet.MarkAll();
    Form.RenderFrame();
  }
  State.SetItemsProcessed(State.iterations());
}

}  // namespace

BENCHMARK(HighScoresView)
    ->ArgNames({"Script", "W", "H"})
    ->Args({0, 640, 480})
    ->Args({1, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->Args({2, 640, 480})
    ->Args({3, 640, 480})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
