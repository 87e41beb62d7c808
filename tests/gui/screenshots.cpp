// Takes the pictures of the windows that the README shows: every page of the wizard, the help
// window, the host window before and after an insertion, and the questions about a module
// outside the project. Run by scripts/screenshots.sh
// under a virtual X server, once at 96 dpi and once at twice that.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "environment/host_session.h"
#include "gui/declare_dialog.h"
#include "gui/desktop_program.h"
#include "gui/form_view.h"
#include "gui/host_window.h"
#include "gui/qt_message_box.h"
#include "gui/stub_dialog.h"
#include "palettes.h"

namespace fs = std::filesystem;
using namespace stubsmith;

namespace {

// Lets the windows draw what changed.
void Settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget* window, const fs::path& path) {
    Settle();
    const QPixmap image = window->grab();
    if (image.isNull() || !image.save(QString::fromStdString(path.string()), "PNG")) {
        std::cerr << "screenshots: cannot write " << path << "\n";
        return false;
    }
    std::cout << path.string() << "\n";
    return true;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The four dialogs of the stubs the project dictates, over a copy of the Inventory project
// with an interface and a class that implements it, and fields in CItem: each saved as
// PREFIXhost-NAME.png.
bool SaveStubDialogs(HostSession& session, const fs::path& copy, const fs::path& out,
                     const std::string& prefix) {
    const std::string shape =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
        "Attribute VB_Name = \"IShape\"\r\nOption Explicit\r\n"
        "Public Name As String\r\n"
        "Public Function Area(Optional ByVal Scale As Double = 1.5) As Double\r\nEnd Function\r\n"
        "Public Sub Draw(ByVal hDC As Long, ParamArray Options())\r\nEnd Sub\r\n";
    const std::string circle =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
        "Attribute VB_Name = \"CCircle\"\r\nOption Explicit\r\nImplements IShape\r\n"
        "Private m_Radius As Double\r\n";
    WriteText(copy / "Classes" / "IShape.cls", shape);
    WriteText(copy / "Classes" / "CCircle.cls", circle);
    WriteText(copy / "Classes" / "citem.CLS",
              ReadText(copy / "Classes" / "citem.CLS") +
                  "Public Title As String\r\nPrivate m_Price As Currency\r\n");
    std::string vbp = ReadText(copy / "Inventory.vbp");
    const std::string line = "Class=CItem; CLASSES\\CItem.cls\r\n";
    const std::size_t at = vbp.find(line);
    if (at != std::string::npos) {
        vbp.insert(at + line.size(),
                   "Class=IShape; Classes\\IShape.cls\r\nClass=CCircle; Classes\\CCircle.cls\r\n");
    }
    WriteText(copy / "Inventory.vbp", vbp);
    QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
    HostWindow host(session, hostMessages);
    host.resize(1000, 640);
    bool ok = host.OpenProject(copy / "Inventory.vbp").ok();
    host.show();
    const auto shown = [&](const std::string& name) {
        return [&ok, &out, name, prefix](QDialog& dialog) {
            dialog.show();
            ok &= Save(&dialog, out / (prefix + "host-" + name + ".png"));
            dialog.reject();
        };
    };
    host.ShowStubDialog(static_cast<int>(StubDialogKind::kImplement), "CCircle",
                        shown("implement-interface"));
    host.ShowStubDialog(static_cast<int>(StubDialogKind::kHandlers), "frmMain",
                        [&](QDialog& dialog) {
                            auto& stubs = static_cast<StubDialog&>(dialog);
                            stubs.SetChecked("cmdRefresh_GotFocus Sub", true);
                            stubs.SetChecked("Form_QueryUnload Sub", true);
                            shown("event-handlers")(dialog);
                        });
    host.ShowStubDialog(static_cast<int>(StubDialogKind::kEncapsulate), "CItem",
                        [&](QDialog& dialog) {
                            auto& stubs = static_cast<StubDialog&>(dialog);
                            stubs.SetChecked("Title Property Get", true);
                            stubs.SetChecked("Title Property Let", true);
                            shown("properties-from-fields")(dialog);
                        });
    host.ShowDeclareDialog("CItem", [&](QDialog& dialog) {
        auto& declare = static_cast<DeclareDialog&>(dialog);
        declare.NameBox()->setText("SendMessage");
        declare.LibraryBox()->setText("user32");
        declare.AliasBox()->setText("SendMessageA");
        declare.ParametersBox()->setPlainText(
            "ByVal hWnd As LongPtr\nByVal wMsg As Long\nByVal wParam As LongPtr\n"
            "ByRef lParam As Any");
        declare.ReturnTypeBox()->setText("LongPtr");
        declare.PublicBox()->setChecked(true);
        declare.LevelBox()->setCurrentIndex(2);
        shown("declare")(dialog);
    });
    host.close();
    Settle();
    return ok;
}

void Type(frmRoutineWiz& wizard, TextBox& box, std::string_view text) {
    wizard.Window().SetFocus(box);
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    wizard.Window().Type(text);
}

// Goes through the wizard as a user describing `name`, saving each page it shows once.
bool TourPages(frmRoutineWiz& wizard, FormView& view, const fs::path& out, int kind,
               std::set<int>& saved) {
    WizardControls& c = wizard.Controls();
    Type(wizard, c.txtProcName, kind == 1 ? "Calc" : "Level");
    c.optProcType(kind).Click();
    bool ok = true;
    for (int guard = 0; guard < 14; ++guard) {
        const int page = wizard.State().currentPage;
        switch (page) {
            case 2: {
                // A Long Function; a String property, whose values the wizard can name.
                c.optReturnType(0).Click();
                const std::vector<std::string>& types = c.cboBasicType.List();
                const auto at =
                    std::find(types.begin(), types.end(), kind == 1 ? "Long" : "String");
                c.cboBasicType.Choose(static_cast<int>(at - types.begin()));
                break;
            }
            case 4:
                if (kind == 1 && c.txtParameters.Text().empty()) {
                    Type(wizard, c.txtParameters, "ByVal a As Integer\r\nOptional b As Variant");
                }
                break;
            case 5:
                if (c.txtRemark.Text().empty()) {
                    Type(wizard, c.txtRemark,
                         kind == 1 ? "Adds up a and b, and returns the sum."
                                   : "How much of the item is in stock.");
                }
                c.optRemark(2).Click();
                break;
            case 8:
                if (c.txtVariables.Text().empty()) Type(wizard, c.txtVariables, "total As Long");
                break;
            case 9:
                c.optPrivateVar(1).Click();  // Yes: the next page names its values
                break;
            case 10:
                if (c.txtEnumValues.Text().empty()) {
                    Type(wizard, c.txtEnumValues, "Empty\r\nLow\r\nPlenty");
                }
                break;
            default:
                break;
        }
        if (!saved.contains(page)) {
            char name[32];
            std::snprintf(name, sizeof name, "wizard-page%02d.png", page);
            ok &= Save(view.Window(), out / name);
            saved.insert(page);
        }
        if (page == 12) break;
        c.cmdWizard(3).Click();
    }
    return ok;
}

// The keyboard focus where the keys put it: Alt+N on page 9 moves it between "&No" and
// "&Next", which share the key. Then on a check box.
bool ShowFocus(frmRoutineWiz& wizard, FormView& view, const fs::path& out) {
    WizardControls& c = wizard.Controls();
    wizard.ResetWizard();
    Type(wizard, c.txtProcName, "Level");
    c.optProcType(2).Click();
    for (int guard = 0; guard < 12 && wizard.State().currentPage != 9; ++guard) {
        c.cmdWizard(3).Click();
    }
    Form& form = wizard.Window();
    bool ok = wizard.State().currentPage == 9 && view.Window()->isActiveWindow();
    for (int i = 0; i < 2; ++i) {
        form.PressKey(KeyStroke::Alt('N'));
        const Control* focused = form.ActiveControl();
        const bool onNo = focused == &c.optPrivateVar(0);
        ok &= onNo || focused == &c.Button(WizardButton::kNext);
        ok &= Save(view.Window(), out / (onNo ? "wizard-focus-no.png" : "wizard-focus-next.png"));
    }
    // And on a check box: the Preview switch at the window's foot.
    ok &= form.SetFocus(c.chkPreview);
    ok &= Save(view.Window(), out / "wizard-focus-check.png");
    return ok;
}

// The window with the modal box that stands over it, where it stands, as one picture; the box
// is answered by `answer` once it has been taken.
void SaveWithBox(QWidget* window, const fs::path& path, bool& ok,
                 const std::function<void(QWidget& box)>& answer) {
    QTimer::singleShot(150, [window, path, &ok, answer] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            std::cerr << "screenshots: no box for " << path << "\n";
            ok = false;
            return;
        }
        Settle();
        const QPixmap under = window->grab();
        const QPixmap over = box->grab();
        const QPoint at = window->mapFromGlobal(box->mapToGlobal(QPoint()));
        const QSize size = under.deviceIndependentSize().toSize().expandedTo(
            QSize(at.x() + over.deviceIndependentSize().toSize().width(),
                  at.y() + over.deviceIndependentSize().toSize().height()));
        QPixmap both(size * under.devicePixelRatio());
        both.setDevicePixelRatio(under.devicePixelRatio());
        both.fill(window->palette().color(QPalette::Window));
        QPainter painter(&both);
        painter.drawPixmap(0, 0, under);
        painter.drawPixmap(at, over);
        // A virtual X server has no window manager to frame the box: a line shows its edge.
        painter.setPen(QPen(box->palette().color(QPalette::Shadow), 1));
        painter.drawRect(QRect(at, over.deviceIndependentSize().toSize()).adjusted(0, 0, -1, -1));
        painter.end();
        ok &= both.save(QString::fromStdString(path.string()), "PNG");
        std::cout << path.string() << "\n";
        answer(*box);
    });
}

// A button of a box by its caption.
void Click(QWidget& box, const QString& caption) {
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            button->click();
            return;
        }
    }
    std::cerr << "screenshots: no button " << caption.toStdString() << "\n";
}

// A project whose Module1 is a link out of its folder: the preview's warning about it, the
// wizard's question at Finish, and the host's own question, each answered Cancel.
bool ShootOutside(DesktopProgram& desktop, Application& application, const fs::path& work,
                  const fs::path& out, const std::string& prefix) {
    const fs::path project = work / (prefix + "Outside");
    const fs::path far = work / (prefix + "Far");
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", project,
             fs::copy_options::recursive);
    fs::create_directories(far);
    fs::copy_file(project / "Modules" / "Module1.bas", far / "Module1.bas");
    fs::remove(project / "Modules" / "Module1.bas");
    fs::create_symlink(far / "Module1.bas", project / "Modules" / "Module1.bas");
    WizardWindows& windows = desktop.windows;
    HostSession session(desktop.registry, application);
    session.Start();
    QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
    HostWindow host(session, hostMessages);
    hostMessages.SetParent(&host);
    host.resize(1000, 640);
    bool ok = host.OpenProject(project / "Inventory.vbp").ok();
    ok &= session.SetConnected("Stubsmith.Connector", true).ok();
    host.show();
    host.ViewCode("Module1");
    ok &= session.Select({"Module1"}).ok();
    session.ChooseMenuItem("&Stubsmith");
    Settle();
    frmRoutineWiz& wizard = desktop.server.Program()->RoutineWizard();
    std::set<int> none = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ok &= TourPages(wizard, *windows.View(), out, 1, none);
    wizard.Controls().optCopyTo(1).Click();
    desktop.previews.Flush();
    ok &= Save(windows.View()->Window(), out / (prefix + "wizard-outside-warning.png"));
    SaveWithBox(windows.View()->Window(), out / (prefix + "wizard-outside-question.png"), ok,
                [](QWidget& box) { Click(box, "Cancel"); });
    wizard.Controls().cmdWizard(4).Click();
    ok &= wizard.Loaded();
    // The host's own question, as its Tools menu's insertions ask it.
    const fs::path text = work / (prefix + "insert.txt");
    std::ofstream(text) << "Public Sub Tally()\r\nEnd Sub\r\n";
    SaveWithBox(&host, out / (prefix + "host-outside-question.png"), ok,
                [](QWidget& box) { Click(box, "Cancel"); });
    if (Result<std::shared_ptr<DiskComponent>> module =
            session.Environment().FindComponent("Module1");
        module.ok()) {
        ok &= !(*module)->InsertFile(text).ok();
    }
    desktop.server.Program()->End();
    host.close();
    Settle();
    return ok;
}

// The window made larger by the user, and the bar between the preview and the warnings
// dragged up to give the warnings more room; then back to its least size.
bool SaveResized(FormView& view, WizardControls& c, const fs::path& path) {
    QWidget* window = view.Window();
    const QSize least = window->size();
    window->resize(least + QSize(260, 140));
    Settle();
    if (QWidget* bar = view.WidgetOf(c.splPreview)) {
        const QPoint grip(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip - QPoint(0, 60));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(0, 60));
    }
    const bool ok = Save(window, path);
    window->resize(least);
    Settle();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: stubsmith-screenshots OUTPUT_DIRECTORY\n";
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    // A program directory and a Windows directory of their own, and a fixed author. The
    // folder's name is fixed too: the questions about a module outside the project show its
    // path, and the pictures must come out the same on every run. A folder of that name left
    // by an earlier run of this user is taken anew; anything else there is refused.
    const fs::path work = fs::temp_directory_path() / "stubsmith-screens";
    struct stat found {};
    if (::lstat(work.c_str(), &found) == 0) {
        if (!S_ISDIR(found.st_mode) || found.st_uid != ::geteuid()) {
            std::cerr << "stubsmith-screenshots: " << work.string()
                      << " is not a folder of this user's; remove it first\n";
            return 1;
        }
        fs::remove_all(work);
    }
    if (::mkdir(work.c_str(), 0700) != 0) {
        std::cerr << "stubsmith-screenshots: cannot make " << work.string() << "\n";
        return 1;
    }
    fs::create_directories(work / "home");
    fs::create_directories(work / "windows");
    ::setenv("STUBSMITH_HOME", (work / "home").c_str(), 1);
    ::setenv("STUBSMITH_WINDIR", (work / "windows").c_str(), 1);
    ::setenv("STUBSMITH_AUTHOR", "Ann Example", 1);
    fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
             work / "Inventory", fs::copy_options::recursive);

    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The system font is the desktop's, and the forms follow its size: the pictures are taken
    // with the one that scripts/screenshots.sh names, so that they come out the same anywhere.
    const char* fontName = std::getenv("STUBSMITH_SCREENSHOT_FONT");
    QFont font;
    if (!font.fromString(QString::fromUtf8(fontName != nullptr ? fontName : "DejaVu Sans,9"))) {
        std::cerr << "screenshots: STUBSMITH_SCREENSHOT_FONT is not a font (FAMILY,POINTS)\n";
        return 2;
    }
    if (QFontInfo(font).family() != font.family()) {
        std::cerr << "screenshots: the font " << font.family().toStdString()
                  << " is not installed (scripts/setup.sh installs it)\n";
        return 1;
    }
    QApplication::setFont(font);
    // Settings of their own: the preview starts hidden, whatever the user chose.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((work / "settings").string()));
    SetProgramIcon(FormViewSettings());
    Application application;
    DesktopProgram desktop(application, [] { return LocalTime{1997, 2, 3, 9, 5, 59}; });
    StubsmithServer& server = desktop.server;
    WizardWindows& windows = desktop.windows;
    QtHelpService& help = desktop.help;
    bool ok = true;

    {
        // The wizard by itself.
        std::shared_ptr<StubsmithProgram> program = server.Start(StartMode::kStandalone);
        frmRoutineWiz& wizard = program->RoutineWizard();
        std::set<int> saved;
        // A Function with parameters first, then a Property pair for the pages it adds.
        ok &= TourPages(wizard, *windows.View(), out, 1, saved);
        wizard.ResetWizard();
        ok &= TourPages(wizard, *windows.View(), out, 2, saved);
        // The help of the parameters page.
        wizard.ResetWizard();
        Type(wizard, wizard.Controls().txtProcName, "Calc");
        for (int i = 0; i < 3; ++i) wizard.Controls().cmdWizard(3).Click();
        wizard.Controls().cmdWizard(0).Click();
        if (help.Browser() != nullptr) {
            help.Browser()->resize(560, 420);
            ok &= Save(help.Browser(), out / "help-page04.png");
            help.Browser()->hide();
            // The wizard's window has the keyboard again, as a window manager would give it
            // back: its focus shows in the pictures that follow.
            windows.View()->Window()->activateWindow();
        }
        // The preview and the warnings: parameters that would not compile.
        WizardControls& c = wizard.Controls();
        Type(wizard, c.txtParameters, "Optional first As Long = 1\r\nDate As Date");
        c.chkPreview.Click();
        desktop.previews.Flush();
        ok &= Save(windows.View()->Window(), out / "wizard-preview.png");
        ok &= SaveResized(*windows.View(), c, out / "wizard-preview-resized.png");
        c.chkPreview.Click();
        desktop.previews.Flush();
        ok &= Save(windows.View()->Window(), out / "wizard-warnings.png");
        ok &= ShowFocus(wizard, *windows.View(), out);
        program->End();
        Settle();
    }
    {
        // The host over the Inventory project, with the add-in connected and Module1 open.
        HostSession session(desktop.registry, application);
        session.Start();
        QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
        HostWindow host(session, hostMessages);
        host.resize(1000, 640);
        ok &= host.OpenProject(work / "Inventory" / "Inventory.vbp").ok();
        ok &= session.SetConnected("Stubsmith.Connector", true).ok();
        host.show();
        host.ViewCode("Module1");
        ok &= session.Select({"Module1"}).ok();
        if (QMdiSubWindow* window = host.CodeWindow("Module1")) {
            window->move(8, 8);
            window->resize(620, 560);
        }
        ok &= Save(&host, out / "host.png");
        // Add-Ins > Stubsmith, a Function to the code window.
        session.ChooseMenuItem("&Stubsmith");
        Settle();
        frmRoutineWiz& wizard = server.Program()->RoutineWizard();
        std::set<int> none = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        ok &= TourPages(wizard, *windows.View(), out, 1, none);
        wizard.Controls().optCopyTo(1).Click();
        ok &= Save(windows.View()->Window(), out / "wizard-to-code-window.png");
        // Finish's menu, opened by its arrow: the window with the menu under Finish.
        QTimer::singleShot(100, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                const QPixmap window = windows.View()->Window()->grab();
                const QPixmap items = menu->grab();
                const QPoint at = windows.View()->Window()->mapFromGlobal(menu->pos());
                QPixmap both(window.deviceIndependentSize().toSize().expandedTo(
                                 QSize(at.x() + qRound(items.deviceIndependentSize().width()),
                                       at.y() + qRound(items.deviceIndependentSize().height()))) *
                             window.devicePixelRatio());
                both.setDevicePixelRatio(window.devicePixelRatio());
                both.fill(Qt::white);
                QPainter painter(&both);
                painter.drawPixmap(0, 0, window);
                painter.drawPixmap(at, items);
                painter.end();
                const fs::path path = out / "wizard-finish-menu.png";
                ok &= both.save(QString::fromStdString(path.string()), "PNG");
                std::cout << path.string() << "\n";
                menu->close();
            }
        });
        wizard.Controls().Button(WizardButton::kFinish).OpenMenu();
        // The preview of the code window: the module around where the code lands.
        wizard.Controls().chkPreview.Click();
        desktop.previews.Flush();
        ok &= Save(windows.View()->Window(), out / "wizard-preview-code-window.png");
        wizard.Controls().chkPreview.Click();
        wizard.Controls().cmdWizard(4).Click();
        ok &= Save(&host, out / "host-after-insert.png");
        host.close();
        Settle();
    }
    ok &= ShootOutside(desktop, application, work, out, "");
    if (const fs::path letter = fs::path(STUBSMITH_OFFICE_FIXTURES) / "poi-cyrillic.docm";
        fs::exists(letter)) {
        // An Office document of code page 1251 as the host opens it: its module in its own
        // characters.
        fs::copy_file(letter, work / "Letter.docm");
        fs::permissions(work / "Letter.docm", fs::perms::owner_read | fs::perms::owner_write);
        HostSession session(desktop.registry, application);
        session.Start();
        QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
        HostWindow host(session, hostMessages);
        host.resize(1000, 640);
        ok &= host.OpenProject(work / "Letter.docm").ok();
        host.show();
        host.ViewCode("NewMacros");
        ok &= session.Select({"NewMacros"}).ok();
        if (QMdiSubWindow* window = host.CodeWindow("NewMacros")) {
            window->move(8, 8);
            window->resize(620, 560);
        }
        ok &= Save(&host, out / "host-document.png");
        host.close();
        Settle();
        session.Close();
    }
    {
        // The dialogs of the stubs the project dictates.
        HostSession session(desktop.registry, application);
        session.Start();
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
                 work / "Stubs", fs::copy_options::recursive);
        ok &= SaveStubDialogs(session, work / "Stubs", out, "");
        session.Close();
    }
    {
        // The same in a dark palette, as a desktop's dark style gives it: page 1, the preview
        // of the code window with its new lines, and the code window after the insertion.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(testing::DarkPalette());
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory", work / "Dark",
                 fs::copy_options::recursive);
        HostSession session(desktop.registry, application);
        session.Start();
        QtMessageBoxService hostMessages(nullptr, "Stubsmith Host");
        HostWindow host(session, hostMessages);
        host.resize(1000, 640);
        ok &= host.OpenProject(work / "Dark" / "Inventory.vbp").ok();
        ok &= session.SetConnected("Stubsmith.Connector", true).ok();
        host.show();
        host.ViewCode("Module1");
        ok &= session.Select({"Module1"}).ok();
        if (QMdiSubWindow* window = host.CodeWindow("Module1")) {
            window->move(8, 8);
            window->resize(620, 560);
        }
        session.ChooseMenuItem("&Stubsmith");
        Settle();
        frmRoutineWiz& wizard = server.Program()->RoutineWizard();
        ok &= Save(windows.View()->Window(), out / "dark-wizard-page01.png");
        std::set<int> none = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        ok &= TourPages(wizard, *windows.View(), out, 1, none);
        wizard.Controls().optCopyTo(1).Click();
        wizard.Controls().chkPreview.Click();
        desktop.previews.Flush();
        ok &= Save(windows.View()->Window(), out / "dark-wizard-preview-code-window.png");
        ok &= SaveResized(*windows.View(), wizard.Controls(),
                          out / "dark-wizard-preview-resized.png");
        wizard.Controls().chkPreview.Click();
        wizard.Controls().cmdWizard(4).Click();
        ok &= Save(&host, out / "dark-host-after-insert.png");
        host.close();
        Settle();
        fs::copy(fs::path(STUBSMITH_SOURCE_DIR) / "tests" / "fixtures" / "Inventory",
                 work / "DarkStubs", fs::copy_options::recursive);
        ok &= SaveStubDialogs(session, work / "DarkStubs", out, "dark-");
    }
    ok &= ShootOutside(desktop, application, work, out, "dark-");
    fs::remove_all(work);
    return ok ? 0 : 1;
}
