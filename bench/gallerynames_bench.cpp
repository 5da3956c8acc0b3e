// The gallery's folder names for many files whose names fold to one ("A.ANS",
// "a.ans", "A&ANS"...): each family goes on numbering where it stopped, so
// the time per name stays flat as the family grows (items per second the
// same at 1,000 and at 20,000), where a search from "-2" again for each name
// made 20,000 of them cost half a minute.
#include <benchmark/benchmark.h>

#include <string>

#include "murvex/gallery/names.h"

namespace {

void FoldingNames(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        murvex::NameSet set;
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(set.take(i % 2 ? "A.ANS" : "a&ans"));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FoldingNames)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
