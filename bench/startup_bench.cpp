// Start-up of the desktop program, measured from outside by bench/startup.py: this program
// starts the wizard by itself exactly as `stubsmith` does, and ends as soon as the wizard's
// window has been painted, printing the moment of that paint on the system's monotonic clock
// (which bench/startup.py reads too) and its resident memory then. With --bare it shows a bare
// Qt dialog of the same size instead, the yardstick of the same machine.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "gui/desktop.h"

namespace {

// The monotonic clock in nanoseconds, as Python's time.monotonic_ns() reads it.
long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// VmRSS and VmHWM of this process, in kB, as one line.
std::string Memory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string out;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0 || line.rfind("VmHWM:", 0) == 0) {
            out += line.substr(0, 6) + std::to_string(std::stol(line.substr(6))) + " ";
        }
    }
    return out;
}

// The moment the window had been painted, then VmRSS and VmHWM of this process in kB.
std::string Shown() { return "shown=" + std::to_string(MonotonicNanoseconds()) + " " + Memory(); }

class QuitOnPaint final : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, [] {
                std::cout << Shown() << "\n";
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

  private:
    bool done_ = false;
};

int Bare(int argc, char** argv) {
    QApplication qt(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Bare dialog");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A bare Qt dialog with a few widgets."));
    layout->addWidget(new QLineEdit);
    for (const char* caption : {"?", "Exit", "Back", "Next", "Finish"}) {
        layout->addWidget(new QPushButton(caption));
    }
    dialog.resize(478, 288);
    QuitOnPaint quit;
    dialog.installEventFilter(&quit);
    dialog.show();
    return qt.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare(argc, argv);
    stubsmith::DesktopHooks hooks;
    hooks.firstShown = [](QWidget*) {
        std::cout << Shown() << "\n";
        // The program's end unloads the wizard without its Exit question.
        QCoreApplication::exit(0);
    };
    return stubsmith::RunDesktop(argc, argv, std::cout, std::cerr, hooks);
}
