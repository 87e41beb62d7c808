// Inserting generated code into large modules: time per byte must not grow with the module.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/module_fixture.h"
#include "formats/module_text.h"

namespace stubsmith {
namespace {

using bench::kInserted;
using bench::ModuleOfLines;

// Declarations all the way down: the search for the first procedure reads the whole module.
std::string DeclarationsOfLines(std::size_t lines) {
    std::string module = "Attribute VB_Name = \"Globals\"\r\nOption Explicit\r\n";
    for (std::size_t i = 2; i < lines; ++i) {
        module += "Public Const kValue" + std::to_string(i) + " As Long = 1 ' comment\r\n";
    }
    return module;
}

void Run(benchmark::State& state, const std::string& module) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(InsertIntoModuleText(module, kInserted));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(module.size() + kInserted.size()));
}

void BM_InsertIntoModule(benchmark::State& state) {
    Run(state, ModuleOfLines(static_cast<std::size_t>(state.range(0))));
}

void BM_InsertIntoDeclarations(benchmark::State& state) {
    Run(state, DeclarationsOfLines(static_cast<std::size_t>(state.range(0))));
}

constexpr int64_t kSmall = 1000;
constexpr int64_t kLarge = 100 * 1000;

BENCHMARK(BM_InsertIntoModule)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_InsertIntoDeclarations)->Arg(kSmall)->Arg(kLarge);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
