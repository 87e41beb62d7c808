// Replacement and blank-line tidying over large texts: time per byte must not grow with size.
#include <benchmark/benchmark.h>

#include <string>

#include "generator/text_helpers.h"
#include "wizard/finish.h"

namespace stubsmith {
namespace {

// A text of `size` bytes with one occurrence of `needle` in every ten bytes.
std::string TextWithOccurrences(std::size_t size, std::string_view needle) {
    std::string text;
    text.reserve(size + 10);
    const std::string filler(10 - needle.size(), 'x');
    while (text.size() < size) {
        text += filler;
        text += needle;
    }
    text.resize(size);
    return text;
}

void BM_ReplaceString(benchmark::State& state) {
    const std::string text = TextWithOccurrences(static_cast<std::size_t>(state.range(0)), "%P");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplaceString(text, "%P", "Calculate"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ReplaceStringIgnoringCase(benchmark::State& state) {
    const std::string text = TextWithOccurrences(static_cast<std::size_t>(state.range(0)), "Ab");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplaceString(text, "aB", "%P", false));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_TidyBlankLines(benchmark::State& state) {
    // Every ten bytes a run of three line breaks, the case the tidying shortens.
    const std::string text =
        TextWithOccurrences(static_cast<std::size_t>(state.range(0)), "\r\n\r\n\r\n");
    for (auto _ : state) {
        benchmark::DoNotOptimize(TidyBlankLines(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr int64_t kSmall = 100 * 1000;
constexpr int64_t kLarge = 10 * 1000 * 1000;

BENCHMARK(BM_ReplaceString)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_ReplaceStringIgnoringCase)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_TidyBlankLines)->Arg(kSmall)->Arg(kLarge);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
