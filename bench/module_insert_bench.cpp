// Inserting generated code into large modules: time per byte must not grow with the module.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/module_text.h"

namespace stubsmith {
namespace {

const std::string kInserted =
    "Private mTotal As Long\r\n"
    "\r\n"
    "'------------------------------------------------------------\r\n"
    "' Adds up\r\n"
    "'------------------------------------------------------------\r\n"
    "Public Function Total() As Long\r\n"
    "    Total = mTotal\r\n"
    "End Function\r\n";

// A module of about `lines` lines: a header, declarations, then procedures with banners,
// bodies and continued lines, as the environment writes them.
std::string ModuleOfLines(std::size_t lines) {
    std::string module =
        "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
        "Private Type TItem\r\n    Name As String\r\nEnd Type\r\n";
    std::size_t count = 7;
    for (int i = 0; count < lines; ++i) {
        const std::string n = std::to_string(i);
        module += "\r\n' Step " + n + "\r\nPrivate Sub Step" + n + "(ByVal a As Long, _\r\n" +
                  "    ByVal b As Long)\r\n    Dim x As Long\r\n    x = a + b\r\n" +
                  "    Rem done\r\nEnd Sub\r\n";
        count += 8;
    }
    return module;
}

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
