// Inserting a procedure into a real module file through the environment on disk: reading
// both files, placing the code and replacing the module atomically. Time per byte of module
// must not grow with the module.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "bench/module_fixture.h"
#include "environment/disk_environment.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

using bench::kInserted;
using bench::ModuleOfLines;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A project in a directory of its own, removed afterwards.
class BenchProject {
  public:
    explicit BenchProject(const std::string& module) : module_(module) {
        std::string pattern = (fs::temp_directory_path() / "stubsmith-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        fs::create_directory(dir_ / "Modules");
        WriteFile(dir_ / "Bench.vbp", "Type=Exe\r\nModule=Module1; MODULES\\MODULE1.BAS\r\n");
        WriteFile(dir_ / "insert.txt", kInserted);
        Restore();
    }
    ~BenchProject() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool Ready() const { return !dir_.empty(); }
    // The module as it was before any insertion.
    void Restore() const { WriteFile(dir_ / "Modules/Module1.bas", module_); }
    fs::path Dir() const { return dir_; }

  private:
    std::string module_;
    fs::path dir_;
};

void BM_DiskInsert(benchmark::State& state) {
    const std::string module = ModuleOfLines(static_cast<std::size_t>(state.range(0)));
    const BenchProject project(module);
    DiskEnvironment environment;
    if (!project.Ready() || !environment.OpenProject(project.Dir() / "Bench.vbp").ok()) {
        state.SkipWithError("cannot set up the project");
        return;
    }
    const std::shared_ptr<DiskComponent> component = environment.Project()->ComponentList()[0];
    const fs::path inserted = project.Dir() / "insert.txt";
    for (auto _ : state) {
        if (!component->InsertFile(inserted).ok()) {
            state.SkipWithError("the insertion failed");
            break;
        }
        // Each insertion starts from the same module.
        state.PauseTiming();
        project.Restore();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(module.size()));
}

constexpr int64_t kSmall = 1000;
constexpr int64_t kLarge = 100 * 1000;

BENCHMARK(BM_DiskInsert)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
