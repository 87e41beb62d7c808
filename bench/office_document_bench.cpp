// Listing the modules of an Office document and inserting a procedure into one of them,
// through the environment on disk, on battleship.xlsm (37 modules) padded with a large sheet
// part to 10 MB: goals 30 ms for the listing, 150 ms for the insertion.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "bench/module_fixture.h"
#include "environment/disk_environment.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPaddedSize = 10 * 1000 * 1000;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, unsigned long v) {
    Put16(out, static_cast<unsigned>(v & 0xFFFF));
    Put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}
unsigned long Get32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
           (static_cast<unsigned long>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(b[at + 3])) << 24);
}

// The package with one more part, stored: a sheet of inline strings that brings it to
// kPaddedSize, as a workbook with a large sheet is.
std::string Padded(const std::string& package) {
    const std::size_t end = package.rfind(std::string("PK\x05\x06", 4));
    const std::size_t centralStart = Get32(package, end + 16);
    const std::size_t centralSize = Get32(package, end + 12);
    const std::string name = "xl/worksheets/sheetPadding.xml";
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns="
        "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const std::size_t want = kPaddedSize - package.size() - 2 * name.size() - 200;
    unsigned seed = 1;
    for (int row = 1; sheet.size() + 100 < want; ++row) {
        seed = seed * 1103515245u + 12345u;
        sheet += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                 "\"><v>" + std::to_string(seed) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(sheet.data()), static_cast<uInt>(sheet.size()));
    std::string local = "PK\x03\x04";
    Put16(local, 20);
    Put16(local, 0);
    Put16(local, 0);  // stored
    Put32(local, 0);
    Put32(local, crc);
    Put32(local, sheet.size());
    Put32(local, sheet.size());
    Put16(local, static_cast<unsigned>(name.size()));
    Put16(local, 0);
    local += name;
    std::string central = "PK\x01\x02";
    Put16(central, 20);
    Put16(central, 20);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, crc);
    Put32(central, sheet.size());
    Put32(central, sheet.size());
    Put16(central, static_cast<unsigned>(name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, centralStart);
    central += name;
    std::string out = package.substr(0, centralStart);
    out += local;
    out += sheet;
    const std::size_t newCentral = out.size();
    out += package.substr(centralStart, centralSize);
    out += central;
    std::string endRecord = package.substr(end);
    const unsigned entries = (static_cast<unsigned char>(endRecord[10]) |
                              (static_cast<unsigned char>(endRecord[11]) << 8)) +
                             1;
    endRecord[8] = endRecord[10] = static_cast<char>(entries & 0xFF);
    endRecord[9] = endRecord[11] = static_cast<char>(entries >> 8);
    std::string sizes;
    Put32(sizes, centralSize + central.size());
    Put32(sizes, newCentral);
    endRecord.replace(12, 8, sizes);
    out += endRecord;
    return out;
}

// The padded workbook in a directory of its own, removed afterwards.
class BenchDocument {
  public:
    BenchDocument() {
        const std::string fixture =
            ReadFile(fs::path(STUBSMITH_OFFICE_FIXTURES) / "battleship.xlsm");
        if (fixture.size() < 1000) return;
        std::string pattern = (fs::temp_directory_path() / "stubsmith-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        bytes_ = Padded(fixture);
        WriteFile(dir_ / "insert.txt", bench::kInserted);
        Restore();
    }
    ~BenchDocument() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool Ready() const { return !dir_.empty(); }
    void Restore() const { WriteFile(Path(), bytes_); }
    fs::path Path() const { return dir_ / "Battleship.xlsm"; }
    fs::path Insertion() const { return dir_ / "insert.txt"; }
    std::size_t Size() const { return bytes_.size(); }

  private:
    std::string bytes_;
    fs::path dir_;
};

void BM_OfficeListModules(benchmark::State& state) {
    const BenchDocument document;
    if (!document.Ready()) {
        state.SkipWithError("battleship.xlsm is not among the fixtures");
        return;
    }
    std::size_t names = 0;
    for (auto _ : state) {
        DiskEnvironment environment;
        if (!environment.OpenDocument(document.Path()).ok()) {
            state.SkipWithError("the document cannot be opened");
            break;
        }
        for (const std::shared_ptr<DiskComponent>& each : environment.Project()->ComponentList()) {
            names += each->ComponentName().size();
        }
    }
    benchmark::DoNotOptimize(names);
    state.counters["document_MB"] = static_cast<double>(document.Size()) / 1e6;
}

void BM_OfficeInsert(benchmark::State& state) {
    const BenchDocument document;
    DiskEnvironment environment;
    if (!document.Ready() || !environment.OpenDocument(document.Path()).ok()) {
        state.SkipWithError("battleship.xlsm is not among the fixtures");
        return;
    }
    const Result<std::shared_ptr<DiskComponent>> module = environment.FindComponent("Macros");
    if (!module.ok()) {
        state.SkipWithError("battleship.xlsm has no module Macros");
        return;
    }
    for (auto _ : state) {
        if (!(*module)->InsertFile(document.Insertion()).ok()) {
            state.SkipWithError("the insertion failed");
            break;
        }
        // Each insertion starts from the same document.
        state.PauseTiming();
        document.Restore();
        state.ResumeTiming();
    }
    state.counters["document_MB"] = static_cast<double>(document.Size()) / 1e6;
}

BENCHMARK(BM_OfficeListModules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfficeInsert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
