// Opening a large project through the environment on disk and finding every component's file,
// as the host's project window does: with paths written in the disk's own case, and with paths
// in another case, as projects from case-insensitive systems write them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "environment/disk_environment.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A project of `count` modules in one folder, with a project file that writes their paths as
// the disk spells them and one that writes them in upper case. Made once per size.
class LargeProject {
  public:
    explicit LargeProject(int count) {
        std::string pattern = (fs::temp_directory_path() / "stubsmith-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        // Short names keep 100,000 lines within the limit of a project file.
        fs::create_directory(dir_ / "Mods");
        std::string exact = "Type=Exe\r\nName=\"Large\"\r\n";
        std::string otherCase = exact;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Mod" + std::to_string(i);
            WriteFile(dir_ / "Mods" / (name + ".bas"),
                      "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n");
            exact += "Module=" + name + "; Mods\\" + name + ".bas\r\n";
            otherCase += "Module=" + name + "; MODS\\MOD" + std::to_string(i) + ".BAS\r\n";
        }
        WriteFile(dir_ / "Exact.vbp", exact);
        WriteFile(dir_ / "OtherCase.vbp", otherCase);
    }
    ~LargeProject() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    LargeProject(const LargeProject&) = delete;
    LargeProject& operator=(const LargeProject&) = delete;

    bool Ready() const { return !dir_.empty(); }
    fs::path ProjectFile(bool otherCase) const {
        return dir_ / (otherCase ? "OtherCase.vbp" : "Exact.vbp");
    }

  private:
    fs::path dir_;
};

const LargeProject& ProjectOfSize(int count) {
    static std::map<int, std::unique_ptr<LargeProject>> projects;
    std::unique_ptr<LargeProject>& project = projects[count];
    if (!project) project = std::make_unique<LargeProject>(count);
    return *project;
}

// Arguments: the number of components, and 1 when the paths differ in case from the disk.
void BM_OpenProjectAndFindEveryFile(benchmark::State& state) {
    const LargeProject& project = ProjectOfSize(static_cast<int>(state.range(0)));
    const fs::path vbp = project.ProjectFile(state.range(1) != 0);
    if (!project.Ready()) {
        state.SkipWithError("cannot set up the project");
        return;
    }
    for (auto _ : state) {
        DiskEnvironment environment;
        if (!environment.OpenProject(vbp).ok()) {
            state.SkipWithError("the project cannot be opened");
            break;
        }
        std::size_t found = 0;
        for (const std::shared_ptr<DiskComponent>& component :
             environment.Project()->ComponentList()) {
            found += component->ModuleFile().has_value();
        }
        if (found != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("a component's file was not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_OpenProjectAndFindEveryFile)
    ->ArgNames({"components", "other_case"})
    ->ArgsProduct({{1000, 3000, 100 * 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
