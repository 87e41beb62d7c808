// The host's windows where users wait, measured once per process (bench/speed.py runs each
// case in a fresh process several times):
//
//   bench_host code-window LINES     a module of LINES lines: its code window opened and
//                                    painted, then an insertion through the environment, as
//                                    Finish makes one, and the window reloaded and painted
//   bench_host project COMPONENTS    a project of COMPONENTS modules: the host's project
//                                    window shown and painted
//   bench_host undo-history MB [N]   a module of MB megabytes open in its code window, N
//                                    insertions into it (4 unless given) as Finish makes them,
//                                    then each undone: the resident memory and the heap in use
//                                    after each step, and the bytes that the history holds
//
// Each prints one line of "name=value" figures: milliseconds, and the growth of the resident
// memory in MB next to the module's size. For the code window, reload_ms runs from the moment
// the host hears of the written module, insert_ms from the start of the insertion; coloured_open
// and coloured_reload say how many lines the paints coloured.
#include <malloc.h>
#include <stdlib.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTreeView>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "environment/class_registry.h"
#include "environment/host_session.h"
#include "environment/insertion_history.h"
#include "gui/code_text_view.h"
#include "gui/host_window.h"
#include "gui/qt_message_box.h"
#include "system/application.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The resident memory of this process, in bytes.
double Resident() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The bytes that the allocator has lent out and not been given back, whatever it keeps of the
// freed ones: what the process holds live.
double HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The peak resident memory of this process so far (VmHWM), in bytes.
double PeakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024;
    }
    return 0;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A module of `lines` lines of ordinary code: procedures with declarations, assignments,
// strings, comments and calls, about 46 bytes a line.
std::string ModuleText(long lines) {
    std::string text = "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n";
    text.reserve(static_cast<std::size_t>(lines) * 48);
    long line = 3;
    for (long n = 0; line < lines; ++n) {
        const std::string id = std::to_string(n);
        const std::string body[] = {
            "Public Function Total" + id + "(ByVal count As Long, ByVal scale As Double) As Long",
            "    Dim index As Long, sum As Long ' the running total of the items",
            "    For index = 1 To count Step 1",
            "        sum = sum + CLng(index * scale) + " + id + " ' weighted",
            "    Next index",
            "    Debug.Print \"Total" + id + " of \" & CStr(count) & \" items = \" & CStr(sum)",
            "    Total" + id + " = sum",
            "End Function",
            "",
        };
        for (const std::string& each : body) {
            if (line++ >= lines) break;
            text += each;
            text += "\r\n";
        }
    }
    return text;
}

// A folder of its own for the case, removed at the end, and a host session whose program
// and Windows directories are that folder.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "stubsmith-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        WriteFile(dir_ / "VB.INI", "[Add-Ins32]\r\n");
        (void)session_.Start();
    }
    ~Scratch() {
        session_.Close();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    const fs::path& Dir() const { return dir_; }
    HostSession& Session() { return session_; }

  private:
    fs::path dir_;
    Application application_{[this](std::string_view name) -> std::optional<std::string> {
                                 if (name == "STUBSMITH_HOME" || name == "STUBSMITH_WINDIR") {
                                     return dir_.string();
                                 }
                                 return std::nullopt;
                             },
                             SystemAccount};
    ClassRegistry registry_;
    HostSession session_{registry_, application_};
};

// Lets every posted event run, then paints what is shown, as the first frame does.
void Settle(QWidget& window) {
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

int CodeWindow(long lines) {
    Scratch scratch;
    const fs::path module = scratch.Dir() / "Module1.bas";
    const std::string text = ModuleText(lines);
    WriteFile(module, text);
    WriteFile(scratch.Dir() / "Big.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\n");
    HostSession& session = scratch.Session();
    // Heard before the host's window hears it: the module is written.
    Clock::time_point written;
    const Connection heard = session.Environment().ModuleWritten().Connect(
        [&](const ModuleInsertion&) { written = Clock::now(); });
    QtMessageBoxService messages;
    HostWindow host(session, messages);
    host.resize(1024, 768);
    if (!host.OpenProject(scratch.Dir() / "Big.vbp").ok()) return 1;
    host.show();
    Settle(host);

    const double residentBefore = Resident();
    const Clock::time_point opening = Clock::now();
    host.ViewCode("Module1");
    QMdiSubWindow* window = host.CodeWindow("Module1");
    if (window == nullptr) return 1;
    Settle(*window);
    const double openMs = Milliseconds(opening);
    const double growth = Resident() - residentBefore;
    const std::size_t colouredOpen = host.CodeView("Module1")->ColouredLineCount();

    // An insertion at the end, as the wizard's Finish makes one, through the component: the
    // module's file is written, and the code window shows it, the new lines marked.
    const fs::path code = scratch.Dir() / "code.txt";
    WriteFile(code, "Public Sub Added()\r\n\r\n    Debug.Print \"added\"\r\n\r\nEnd Sub\r\n");
    const Result<std::shared_ptr<DiskComponent>> component =
        session.Environment().FindComponent("Module1");
    if (!component.ok()) return 1;
    const Clock::time_point inserting = Clock::now();
    if (!(*component)->InsertFile(code).ok()) return 1;
    Settle(*window);
    const double reloadMs = Milliseconds(written);
    const double insertMs = Milliseconds(inserting);
    const CodeTextView* view = host.CodeView("Module1");
    if (view == nullptr || view->MarkedLines().empty() ||
        view->LineText(view->MarkedLines().back()) != "End Sub") {
        std::cerr << "bench_host: the code window does not show the insertion\n";
        return 1;
    }

    std::cout << "lines=" << lines << " file_mb=" << static_cast<double>(text.size()) / 1e6
              << " open_ms=" << openMs << " growth_mb=" << growth / 1e6 << " reload_ms=" << reloadMs
              << " insert_ms=" << insertMs << " coloured_open=" << colouredOpen
              << " coloured_reload=" << view->ColouredLineCount() << "\n";
    return 0;
}

int Project(long components) {
    Scratch scratch;
    fs::create_directory(scratch.Dir() / "Mods");
    std::string vbp = "Type=Exe\r\nName=\"Large\"\r\n";
    for (long i = 0; i < components; ++i) {
        const std::string name = "Mod" + std::to_string(i);
        WriteFile(scratch.Dir() / "Mods" / (name + ".bas"),
                  "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n");
        vbp += "Module=" + name + "; MODS\\MOD" + std::to_string(i) + ".BAS\r\n";
    }
    WriteFile(scratch.Dir() / "Large.vbp", vbp);
    HostSession& session = scratch.Session();
    QtMessageBoxService messages;
    HostWindow host(session, messages);
    host.resize(1024, 768);
    host.show();
    Settle(host);

    const double residentBefore = Resident();
    const Clock::time_point opening = Clock::now();
    if (!host.OpenProject(scratch.Dir() / "Large.vbp").ok()) return 1;
    Settle(host);
    const double openMs = Milliseconds(opening);
    std::cout << "components=" << components << " rows=" << host.ProjectTree()->model()->rowCount()
              << " open_ms=" << openMs << " growth_mb=" << (Resident() - residentBefore) / 1e6
              << "\n";
    return 0;
}

// Memory of the host's undo history: a module of `megabytes` open in its code window, as a user
// has it, `count` insertions into it through the component (as Finish makes them), then each
// undone through Edit > Undo Insertion. The history holds edits and a hash, so the resident
// memory after each insertion is that of the module and its window, not copies of the module.
int UndoHistory(long megabytes, long count) {
    Scratch scratch;
    const fs::path module = scratch.Dir() / "Module1.bas";
    const double lineBytes = static_cast<double>(ModuleText(10000).size()) / 10000;
    const std::string text =
        ModuleText(static_cast<long>(static_cast<double>(megabytes) * 1e6 / lineBytes) + 1);
    WriteFile(module, text);
    WriteFile(scratch.Dir() / "Big.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\n");
    HostSession& session = scratch.Session();
    QtMessageBoxService messages;
    HostWindow host(session, messages);
    host.resize(1024, 768);
    if (!host.OpenProject(scratch.Dir() / "Big.vbp").ok()) return 1;
    host.show();
    Settle(host);
    const double started = Resident();
    host.ViewCode("Module1");
    QMdiSubWindow* window = host.CodeWindow("Module1");
    if (window == nullptr) return 1;
    Settle(*window);
    const double opened = Resident();
    const double openedHeap = HeapInUse();

    const Result<std::shared_ptr<DiskComponent>> component =
        session.Environment().FindComponent("Module1");
    if (!component.ok()) return 1;
    std::cout << "file_mb=" << static_cast<double>(text.size()) / 1e6
              << " started_mb=" << started / 1e6 << " opened_mb=" << opened / 1e6
              << " opened_heap_mb=" << openedHeap / 1e6;
    for (long n = 1; n <= count; ++n) {
        const fs::path code = scratch.Dir() / "code.txt";
        // A declaration for the declarations section and a procedure for the end: two edits.
        WriteFile(code, "Private mAdded" + std::to_string(n) + " As Long\r\n\r\nPublic Sub Added" +
                            std::to_string(n) + "()\r\n    mAdded" + std::to_string(n) +
                            " = 1\r\nEnd Sub\r\n");
        if (!(*component)->InsertFile(code).ok()) return 1;
        Settle(*window);
        std::cout << " inserted" << n << "_mb=" << Resident() / 1e6 << " inserted" << n
                  << "_heap_mb=" << HeapInUse() / 1e6;
    }
    const std::size_t history = host.Insertions().Footprint();
    if (host.Insertions().Size() != static_cast<std::size_t>(count)) {
        std::cerr << "bench_host: the history does not hold every insertion\n";
        return 1;
    }
    const Clock::time_point undoing = Clock::now();
    while (!host.Insertions().Empty()) {
        host.UndoInsertion();
        Settle(*window);
    }
    const double undoMs = Milliseconds(undoing) / static_cast<double>(count);
    std::cout << " undone_mb=" << Resident() / 1e6 << " undone_heap_mb=" << HeapInUse() / 1e6
              << " peak_mb=" << PeakResident() / 1e6 << " history_bytes=" << history
              << " undo_ms=" << undoMs << "\n";
    std::ifstream back(module, std::ios::binary);
    const std::string restored((std::istreambuf_iterator<char>(back)),
                               std::istreambuf_iterator<char>());
    if (restored != text || host.CodeView("Module1")->Text() != text) {
        std::cerr << "bench_host: the undoing did not give the module back\n";
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace stubsmith

int main(int argc, char** argv) {
    constexpr char kUsage[] =
        "usage: bench_host code-window LINES | project COMPONENTS | undo-history MB [N]\n";
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[1], "undo-history") == 0)) {
        std::cerr << kUsage;
        return 2;
    }
    QApplication qt(argc, argv);
    const long count = std::atol(argv[2]);
    if (std::strcmp(argv[1], "code-window") == 0) return stubsmith::CodeWindow(count);
    if (std::strcmp(argv[1], "project") == 0) return stubsmith::Project(count);
    if (std::strcmp(argv[1], "undo-history") == 0) {
        return stubsmith::UndoHistory(count, argc == 4 ? std::atol(argv[3]) : 4);
    }
    std::cerr << kUsage;
    return 2;
}
