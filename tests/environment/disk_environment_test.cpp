// Tests of the environment over a project in a real directory: opening it, selection and code
// windows, and insertion that rewrites module files.
#include "environment/disk_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/file_io.h"
#include "tests/support/module_texts.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::kClassHeaderVb6;
using test_support::kDeclarationPart;
using test_support::kFunctionPart;
using test_support::kSub;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WithLf;
using test_support::WriteBytes;

// Windows-style paths in other cases than the disk's, a module named by its line, a class, a
// form with its binary file, a VB4 bare path named by its VB_Name, one named by its stem, and
// one whose file is missing.
const std::string kProject =
    "Type=Exe\r\n"
    "Form=FORMS\\FRMMAIN.FRM\r\n"
    "Module=Module1; MODULES\\MODULE1.BAS\r\n"
    "Class=CItem; classes\\citem.CLS\r\n"
    "Module=modules\\GLOBALS.bas\r\n"
    "Module=Util.BAS\r\n"
    "Module=Lost; Modules\\Lost.bas\r\n"
    "Startup=\"frmMain\"\r\n"
    "Name=\"Inventory\"\r\n";

const std::string kModule =
    "Attribute VB_Name = \"Module1\"\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "Private mCount As Long\r\n"
    "\r\n"
    "Public Sub Reset()\r\n"
    "    mCount = 0\r\n"
    "End Sub\r\n";

const std::string kFormHeader =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmMain \r\n"
    "   Caption         =   \"Main\"\r\n"
    "   ClientHeight    =   3195\r\n"
    "   Begin VB.CommandButton cmdOK \r\n"
    "      Caption         =   \"Sub OK()\"\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmMain\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n";
const std::string kFormCode =
    "Option Explicit\r\n"
    "\r\n"
    "Private Sub Form_Load()\r\n"
    "    Caption = \"Main\"\r\n"
    "End Sub\r\n";

class DiskEnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"Forms", "Modules", "Classes"}) {
            fs::create_directory(dir / folder);
        }
        WriteBytes(dir / "Inventory.vbp", kProject);
        WriteBytes(FormFile(), kFormHeader + kFormCode);
        WriteBytes(dir / "Forms/frmMain.frx", std::string("\x01\x00\xff", 3));
        WriteBytes(ModuleFile(), kModule);
        WriteBytes(ClassFile(), kClassHeaderVb6);
        WriteBytes(dir / "Modules/Globals.bas", "Attribute VB_Name = \"modGlobals\"\r\n");
        WriteBytes(dir / "util.bas", "Option Explicit\r\n");
        WriteBytes(InsertFile(), kDeclarationPart + kFunctionPart);
    }

    fs::path FormFile() const { return dir / "Forms/frmMain.frm"; }
    fs::path ModuleFile() const { return dir / "Modules/Module1.bas"; }
    fs::path ClassFile() const { return dir / "Classes/CItem.cls"; }
    fs::path InsertFile() const { return dir / "insert.txt"; }

    void Open() {
        const Result<void> opened = environment.OpenProject(dir / "Inventory.vbp");
        ASSERT_TRUE(opened.ok()) << opened.error().Describe();
    }

    std::shared_ptr<DiskComponent> Component(const std::string& name) const {
        for (const auto& component : environment.Project()->ComponentList()) {
            if (component->ComponentName() == name) return component;
        }
        ADD_FAILURE() << "no component " << name;
        return nullptr;
    }

    TemporaryDirectory dir;
    DiskEnvironment environment;
};

TEST_F(DiskEnvironmentTest, OpensTheComponentsInTheProjectsOrder) {
    Open();
    EXPECT_EQ(environment.Project()->Name(), "Inventory");
    struct Row {
        std::string name;
        ComponentKind kind;
        std::vector<std::string> fileNames;
    };
    const Row rows[] = {
        {"frmMain",
         ComponentKind::kForm,
         {FormFile().string(), (dir / "Forms/frmMain.frx").string()}},
        {"Module1", ComponentKind::kModule, {ModuleFile().string()}},
        {"CItem", ComponentKind::kClass, {ClassFile().string()}},
        {"modGlobals", ComponentKind::kModule, {(dir / "Modules/Globals.bas").string()}},
        {"Util", ComponentKind::kModule, {(dir / "util.bas").string()}},
        {"Lost", ComponentKind::kModule, {"Modules\\Lost.bas"}},
    };
    const Result<std::shared_ptr<VBProject>> project = environment.ActiveProject();
    ASSERT_TRUE(project.ok());
    const Result<std::vector<std::shared_ptr<VBComponent>>> components = (*project)->Components();
    ASSERT_TRUE(components.ok());
    ASSERT_EQ(components->size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(*(*components)[i]->Name(), rows[i].name);
        EXPECT_EQ(*(*components)[i]->FileNames(), rows[i].fileNames);
        EXPECT_EQ(environment.Project()->ComponentList()[i]->Kind(), rows[i].kind);
    }
    // The add-in tells a class by its file name, in any case.
    std::string classFile = (*components)[2]->FileNames()->front();
    for (char& c : classFile) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(classFile.ends_with("CLS")) << classFile;
}

TEST_F(DiskEnvironmentTest, APlaceNamesTheFileTheRootAndTheLevelTheFileShowsNow) {
    const fs::path root = fs::canonical(dir.path());
    const std::string vb6Keys = "CompilationType=0\r\nNoAliasing=0\r\n";
    WriteBytes(dir / "Alone.bas",
               "Attribute VB_Name = \"Alone\"\r\nPrivate Declare PtrSafe Sub Sleep Lib "
               "\"kernel32\" (ByVal ms As Long)\r\n");
    struct Row {
        const char* name;
        std::function<Result<void>()> open;
        fs::path file;
        std::optional<LanguageLevel> level;
    };
    const Row rows[] = {
        {"a project file as VB4 writes it shows none",
         [&] { return environment.OpenProject(dir / "Inventory.vbp"); }, dir / "Inventory.vbp",
         std::nullopt},
        {"one with the native-code compiler's keys shows 6",
         [&] {
             WriteBytes(dir / "Six.vbp", kProject + vb6Keys);
             return environment.OpenProject(dir / "Six.vbp");
         },
         dir / "Six.vbp", LanguageLevel::kVb6},
        {"a module alone that declares with PtrSafe shows 7",
         [&] { return environment.OpenModule(dir / "Alone.bas"); }, dir / "Alone.bas",
         LanguageLevel::kVba7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.open().ok());
        const std::shared_ptr<VBProject> project = *environment.ActiveProject();
        const Result<ProjectPlace> place = project->Place();
        ASSERT_TRUE(place.ok()) << place.error().Describe();
        EXPECT_EQ(place->file, row.file);
        EXPECT_EQ(fs::canonical(place->root), root);
        EXPECT_EQ(place->level, row.level);
    }
    // The file as it is now: the project file that gained the keys shows 6.
    Open();
    WriteBytes(dir / "Inventory.vbp", kProject + vb6Keys);
    EXPECT_EQ((*environment.ActiveProject())->Place()->level, LanguageLevel::kVb6);
    // A closed project has no place.
    const std::shared_ptr<VBProject> closed = *environment.ActiveProject();
    environment.CloseProject();
    EXPECT_FALSE(closed->Place().ok());
}

TEST_F(DiskEnvironmentTest, RefusesProjectFilesItCannotRead) {
    struct Row {
        const char* name;
        std::function<fs::path()> make;
        int line;
    };
    const Row rows[] = {
        {"missing", [&] { return dir / "Missing.vbp"; }, 0},
        {"a directory",
         [&] {
             fs::create_directory(dir / "Folder.vbp");
             return dir / "Folder.vbp";
         },
         0},
        {"a FIFO",
         [&] {
             ::mkfifo((dir / "Pipe.vbp").c_str(), 0600);
             return dir / "Pipe.vbp";
         },
         0},
        {"larger than its limit",
         [&] {
             WriteBytes(dir / "Huge.vbp", "");
             fs::resize_file(dir / "Huge.vbp", kProjectFileLimit + 1);
             return dir / "Huge.vbp";
         },
         0},
        {"a line that is no setting",
         [&] {
             WriteBytes(dir / "Bad.vbp", "Type=Exe\r\nName=\"Bad\"\r\nnot a setting\r\n");
             return dir / "Bad.vbp";
         },
         3},
        {"a NUL byte",
         [&] {
             WriteBytes(dir / "Nul.vbp", std::string("Type=Exe\r\nName=\"A") + '\0' + "\"\r\n");
             return dir / "Nul.vbp";
         },
         2},
    };
    Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = row.make();
        const Result<void> opened = environment.OpenProject(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().message.find(path.string()), std::string::npos)
            << opened.error().message;
        EXPECT_EQ(opened.error().line, row.line);
        // The project that was open stays open.
        ASSERT_NE(environment.Project(), nullptr);
        EXPECT_EQ(environment.Project()->Name(), "Inventory");
    }
}

TEST_F(DiskEnvironmentTest, SelectsComponentsAndOpensCodeWindows) {
    EXPECT_FALSE(environment.ActiveProject().ok());
    EXPECT_FALSE(environment.Select({"Module1"}).ok());
    EXPECT_FALSE(environment.OpenCodeWindow("Module1").ok());
    Open();
    const std::shared_ptr<VBProject> project = *environment.ActiveProject();
    EXPECT_FALSE(project->SelectedComponent(0).ok());

    // Named in another case and order: the project's order and spelling count.
    ASSERT_TRUE(environment.Select({"citem", "FRMMAIN"}).ok());
    EXPECT_EQ(*(*project->SelectedComponent(0))->Name(), "frmMain");
    EXPECT_EQ(*(*project->SelectedComponent(1))->Name(), "CItem");
    EXPECT_FALSE(project->SelectedComponent(2).ok());
    EXPECT_FALSE(project->SelectedComponent(-1).ok());
    EXPECT_FALSE(environment.Select({"Module1", "NoSuch"}).ok());
    EXPECT_EQ(environment.Project()->Selection(), (std::vector<std::string>{"frmMain", "CItem"}));
    ASSERT_TRUE(environment.Select({}).ok());
    EXPECT_FALSE(project->SelectedComponent(0).ok());

    ASSERT_TRUE(environment.OpenCodeWindow("module1").ok());
    ASSERT_TRUE(environment.OpenCodeWindow("CItem").ok());
    ASSERT_TRUE(environment.OpenCodeWindow("Module1").ok());
    EXPECT_FALSE(environment.OpenCodeWindow("NoSuch").ok());
    EXPECT_EQ(environment.OpenCodeWindows(), (std::vector<std::string>{"Module1", "CItem"}));
    EXPECT_TRUE(environment.FindWindow(kCodeWindowClass, "Module1"));
    EXPECT_FALSE(environment.FindWindow(kCodeWindowClass, "module1"));
    EXPECT_FALSE(environment.FindWindow("VBFloatingPalette", "Module1"));
    ASSERT_TRUE(environment.CloseCodeWindow("MODULE1").ok());
    EXPECT_FALSE(environment.CloseCodeWindow("Module1").ok());
    EXPECT_FALSE(environment.FindWindow(kCodeWindowClass, "Module1"));

    // Opening the project again starts without a selection or windows; closing it leaves
    // nothing to ask for.
    ASSERT_TRUE(environment.Select({"Module1"}).ok());
    Open();
    EXPECT_TRUE(environment.OpenCodeWindows().empty());
    EXPECT_FALSE((*environment.ActiveProject())->SelectedComponent(0).ok());
    environment.CloseProject();
    EXPECT_FALSE(environment.ActiveProject().ok());
    EXPECT_FALSE(project->Components().ok());
}

TEST_F(DiskEnvironmentTest, InsertsIntoEachKindOfModule) {
    struct Row {
        const char* name;
        std::string component;
        fs::path file;
        std::string module;
        std::string inserted;
        std::string expected;
    };
    const Row rows[] = {
        {"bas with declarations and a procedure", "Module1", ModuleFile(), kModule,
         kDeclarationPart + kFunctionPart,
         "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\nPrivate mCount As Long\r\n" +
             kDeclarationPart + "\r\nPublic Sub Reset()\r\n    mCount = 0\r\nEnd Sub\r\n" +
             kFunctionPart},
        {"bas without a line end after its last procedure", "Module1", ModuleFile(),
         "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub", kSub,
         "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n\r\n" + kSub},
        {"bas with LF line ends", "Module1", ModuleFile(), WithLf(kModule),
         kDeclarationPart + kFunctionPart,
         WithLf("Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
                "Private mCount As Long\r\n" +
                kDeclarationPart + "\r\nPublic Sub Reset()\r\n    mCount = 0\r\nEnd Sub\r\n" +
                kFunctionPart)},
        {"cls with nothing but its header", "CItem", ClassFile(), kClassHeaderVb6,
         kDeclarationPart + kFunctionPart, kClassHeaderVb6 + kDeclarationPart + kFunctionPart},
        {"cls with a declaration and no procedure", "CItem", ClassFile(),
         kClassHeaderVb6 + "Option Explicit\r\nPrivate mName As String\r\n", kSub,
         kClassHeaderVb6 + "Option Explicit\r\nPrivate mName As String\r\n\r\n" + kSub},
        {"frm with code", "frmMain", FormFile(), kFormHeader + kFormCode,
         kDeclarationPart + kFunctionPart,
         kFormHeader + "Option Explicit\r\n" + kDeclarationPart +
             "\r\nPrivate Sub Form_Load()\r\n    Caption = \"Main\"\r\nEnd Sub\r\n" +
             kFunctionPart},
        {"frm without code", "frmMain", FormFile(), kFormHeader, kSub, kFormHeader + "\r\n" + kSub},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(row.file, row.module);
        WriteBytes(InsertFile(), row.inserted);
        Open();
        std::vector<ModuleInsertion> written;
        const Connection listener = environment.ModuleWritten().Connect(
            [&](const ModuleInsertion& insertion) { written.push_back(insertion); });
        const std::set<std::string> entries = TemporaryDirectory::EntriesOf(row.file.parent_path());

        const Result<void> inserted = Component(row.component)->InsertFile(InsertFile());
        ASSERT_TRUE(inserted.ok()) << inserted.error().Describe();
        EXPECT_EQ(ReadBytes(row.file), row.expected);
        ASSERT_EQ(written.size(), 1u);
        // Those who hear of it learn what it did: the bytes before and after, and the file.
        EXPECT_EQ(written[0].component, row.component);
        EXPECT_TRUE(fs::equivalent(written[0].file, row.file));
        EXPECT_EQ(written[0].before, row.module);
        EXPECT_EQ(written[0].after, row.expected);
        std::string kept;
        std::size_t from = 0;
        for (const ByteRange& range : written[0].inserted) {
            kept += row.expected.substr(from, range.begin - from);
            from = range.end;
        }
        EXPECT_EQ(kept + row.expected.substr(from), row.module) << "outside the inserted bytes";
        EXPECT_EQ(TemporaryDirectory::EntriesOf(row.file.parent_path()), entries);
    }
}

TEST_F(DiskEnvironmentTest, AFailedInsertionLeavesTheModuleAsItWas) {
    struct Row {
        const char* name;
        std::string component;
        std::function<void()> fault;
        std::string named;  // what the message names
    };
    const fs::path module = ModuleFile();
    const Row rows[] = {
        {"the inserted file is missing", "Module1", [&] { fs::remove(InsertFile()); },
         InsertFile().string()},
        {"a directory stands where the inserted file should be", "Module1",
         [&] {
             fs::remove(InsertFile());
             fs::create_directory(InsertFile());
         },
         InsertFile().string()},
        // The file is looked for when the insertion needs it.
        {"the module's file is gone", "Module1", [&] { fs::remove(module); },
         "cannot find \"MODULE1.BAS\" in " + (dir / "Modules").string()},
        {"a directory stands where the module's file should be", "Module1",
         [&] {
             fs::remove(module);
             fs::create_directory(module);
         },
         module.string()},
        {"the module's file is larger than its limit", "Module1",
         [&] { fs::resize_file(module, kModuleFileLimit + 1); }, module.string()},
        {"the module would grow past its limit", "Module1",
         [&] { fs::resize_file(module, kModuleFileLimit - 8); }, module.string()},
        {"the module's file was not found when the project opened", "Lost", [] {}, "Lost"},
        {"the project is closed", "Module1", [&] { environment.CloseProject(); }, "Module1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(module);
        fs::remove_all(InsertFile());
        WriteBytes(module, kModule);
        WriteBytes(InsertFile(), kDeclarationPart + kFunctionPart);
        Open();
        const std::shared_ptr<DiskComponent> component = Component(row.component);
        bool written = false;
        const Connection listener =
            environment.ModuleWritten().Connect([&](const ModuleInsertion&) { written = true; });
        row.fault();
        const fs::file_status before = fs::status(module);
        const std::uintmax_t size = fs::is_regular_file(before) ? fs::file_size(module) : 0;
        const bool small = fs::is_regular_file(before) && size < kMebibyte;
        const std::string bytes = small ? ReadBytes(module) : std::string();
        const std::set<std::string> entries = dir.EntriesOf(dir / "Modules");

        // A preview fails for the same reason, with the same words, and changes nothing.
        const Result<ModuleInsertion> previewed = component->PreviewInsertFile(InsertFile());
        ASSERT_FALSE(previewed.ok());
        EXPECT_EQ(fs::status(module).type(), before.type());
        const Result<void> inserted = component->InsertFile(InsertFile());
        ASSERT_FALSE(inserted.ok());
        EXPECT_NE(inserted.error().message.find(row.named), std::string::npos)
            << inserted.error().message;
        EXPECT_EQ(previewed.error().Describe(), inserted.error().Describe());
        EXPECT_FALSE(written);
        EXPECT_EQ(fs::status(module).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(module), size);
            if (small) {
                EXPECT_EQ(ReadBytes(module), bytes);
            }
        }
        EXPECT_EQ(dir.EntriesOf(dir / "Modules"), entries);
    }
    EXPECT_FALSE(fs::exists(dir / "Modules/Lost.bas"));
}

TEST_F(DiskEnvironmentTest, TakesOnlyModulesByTheirExtension) {
    // The host reaches modules through the project's lines, the command line through them and
    // through a file named alone: neither writes into a file that is no module.
    WriteBytes(dir / "notes.txt", "Shopping list\r\n");
    WriteBytes(dir / "Odd.vbp", "Type=Exe\r\nModule=Notes; NOTES.TXT\r\nModule=Self; odd.VBP\r\n");
    for (const char* file : {"notes.txt", "Odd.vbp", "Inventory.vbp"}) {
        SCOPED_TRACE(file);
        const Result<void> opened = environment.OpenModule(dir / file);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().message,
                  (dir / file).string() +
                      ": not a module file (a module is a .bas, .cls, .frm, .ctl, .pag, .dob or "
                      ".dsr file)");
    }
    ASSERT_TRUE(environment.OpenProject(dir / "Odd.vbp").ok());
    for (const char* name : {"Notes", "Self"}) {
        SCOPED_TRACE(name);
        const std::string before = ReadBytes(*Component(name)->ModuleFile());
        const Result<void> inserted = Component(name)->InsertFile(InsertFile());
        ASSERT_FALSE(inserted.ok());
        EXPECT_NE(inserted.error().message.find("not a module file"), std::string::npos);
        EXPECT_FALSE(Component(name)->PreviewInsertFile(InsertFile()).ok());
        EXPECT_EQ(ReadBytes(*Component(name)->ModuleFile()), before);
    }
    // Each kind, in any case.
    for (const auto& [file, kind] :
         {std::pair{"a.BAS", ComponentKind::kModule}, std::pair{"b.Cls", ComponentKind::kClass},
          std::pair{"c.frm", ComponentKind::kForm}, std::pair{"d.CTL", ComponentKind::kUserControl},
          std::pair{"e.pag", ComponentKind::kPropertyPage},
          std::pair{"f.dob", ComponentKind::kUserDocument},
          std::pair{"g.DSR", ComponentKind::kDesigner}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ModuleKindOfFile(std::string("dir\\") + file), kind);
        WriteBytes(dir / file, "Option Explicit\r\n");
        ASSERT_TRUE(environment.OpenModule(dir / file).ok());
        EXPECT_EQ(environment.Project()->ComponentList().front()->Kind(), kind);
    }
    for (const char* other : {"a.txt", "a.vbp", "bas", ".bas", "dir.bas/readme", "a.bas~"}) {
        EXPECT_EQ(ModuleKindOfFile(other), std::nullopt) << other;
    }
}

TEST_F(DiskEnvironmentTest, AUtf8ModuleTakesTheCodeInUtf8) {
    // The code comes in Windows-1252 ("Größe"); a module that is UTF-8 gets it in UTF-8, every
    // other one as it is.
    const std::string code =
        "Public Sub Gr\xF6\xDF"
        "e()\r\nEnd Sub\r\n";
    WriteBytes(InsertFile(), code);
    struct Row {
        const char* name;
        std::string module;
        std::string inserted;  // the procedure's first line as the module holds it
    };
    const Row rows[] = {
        {"UTF-8 with a character above 127",
         "Attribute VB_Name = \"M\"\r\n' Gr\xC3\xBC\xC3\x9F Gott\r\n",
         "Public Sub Gr\xC3\xB6\xC3\x9F"
         "e()\r\n"},
        {"a byte-order mark, ASCII after it",
         "\xEF\xBB\xBF"
         "Attribute VB_Name = \"M\"\r\n",
         "Public Sub Gr\xC3\xB6\xC3\x9F"
         "e()\r\n"},
        {"ASCII only", "Attribute VB_Name = \"M\"\r\n",
         "Public Sub Gr\xF6\xDF"
         "e()\r\n"},
        {"Windows-1252 (no UTF-8)", "Attribute VB_Name = \"M\"\r\n' Gr\xFC\xDF Gott\r\n",
         "Public Sub Gr\xF6\xDF"
         "e()\r\n"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A file of its own for each row: nothing of the row before is in the way.
        const fs::path module = dir / ("m" + std::to_string(n++) + ".bas");
        WriteBytes(module, row.module);
        ASSERT_TRUE(environment.OpenModule(module).ok());
        const Result<void> done =
            environment.Project()->ComponentList().front()->InsertFile(InsertFile());
        ASSERT_TRUE(done.ok()) << done.error().Describe();
        const std::string after = ReadBytes(module);
        EXPECT_TRUE(after.starts_with(row.module)) << "every other byte stays";
        EXPECT_NE(after.find(row.inserted), std::string::npos) << after;
    }
}

TEST_F(DiskEnvironmentTest, APreviewAndADryRunGoEveryStepOfAnInsertionButWriteNothing) {
    Open();
    const std::shared_ptr<DiskComponent> component = Component("Module1");
    std::vector<ModuleInsertion> written;
    const Connection listener = environment.ModuleWritten().Connect(
        [&](const ModuleInsertion& insertion) { written.push_back(insertion); });
    int changes = 0;
    const Connection changed = environment.Changed().Connect([&] { ++changes; });
    const fs::file_time_type time = fs::last_write_time(ModuleFile());
    const std::set<std::string> entries = dir.EntriesOf(dir / "Modules");
    const auto untouched = [&] {
        EXPECT_EQ(ReadBytes(ModuleFile()), kModule);
        EXPECT_EQ(fs::last_write_time(ModuleFile()), time);
        EXPECT_EQ(dir.EntriesOf(dir / "Modules"), entries);
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(changes, 0);
    };

    const Result<ModuleInsertion> previewed = component->PreviewInsertFile(InsertFile());
    ASSERT_TRUE(previewed.ok()) << previewed.error().Describe();
    EXPECT_EQ(previewed->component, "Module1");
    EXPECT_TRUE(fs::equivalent(previewed->file, ModuleFile()));
    EXPECT_EQ(previewed->before, kModule);
    untouched();

    // A dry run hands the same over from the insertion's own call, and writes nothing.
    std::vector<ModuleInsertion> dry;
    environment.SetDryRun([&](const ModuleInsertion& insertion) { dry.push_back(insertion); });
    ASSERT_TRUE(component->InsertFile(InsertFile()).ok());
    untouched();
    ASSERT_EQ(dry.size(), 1u);
    EXPECT_EQ(dry[0].after, previewed->after);
    EXPECT_EQ(dry[0].inserted, previewed->inserted);

    // Then the insertion writes exactly what was previewed.
    environment.SetDryRun({});
    ASSERT_TRUE(component->InsertFile(InsertFile()).ok());
    EXPECT_EQ(ReadBytes(ModuleFile()), previewed->after);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].before, previewed->before);
    EXPECT_EQ(written[0].inserted, previewed->inserted);
    EXPECT_EQ(dry.size(), 1u);
}

TEST_F(DiskEnvironmentTest, APreviewAsksForAModuleOutsideTheRootAsAnInsertionDoes) {
    TemporaryDirectory elsewhere;
    const fs::path outside = fs::canonical(elsewhere.path()) / "Module1.bas";
    WriteBytes(outside, kModule);
    fs::remove(ModuleFile());
    fs::create_symlink(outside, ModuleFile());
    Open();
    std::vector<fs::path> asked;
    bool agree = false;
    environment.SetOutsideConsent([&](const std::string&, const fs::path& module) {
        asked.push_back(module);
        return agree;
    });
    const Result<ModuleInsertion> refused = Component("Module1")->PreviewInsertFile(InsertFile());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message,
              "Module1 is outside the project's folder: " + outside.string());
    agree = true;
    const Result<ModuleInsertion> agreed = Component("Module1")->PreviewInsertFile(InsertFile());
    ASSERT_TRUE(agreed.ok()) << agreed.error().Describe();
    EXPECT_EQ(agreed->file, outside) << "the file written is the end of the link";
    EXPECT_EQ(asked, (std::vector<fs::path>{outside, outside}));
    EXPECT_EQ(ReadBytes(outside), kModule);
}

// The wizard asks before its insertion, with its own box: the component says where a module
// outside the root lies, and an agreement to write that file holds for the next insertion
// alone, which then asks nothing. A file that is not the one agreed to is still asked about.
TEST_F(DiskEnvironmentTest, AnAgreementToWriteOutsideHoldsForTheNextInsertionOfThatFileOnly) {
    TemporaryDirectory elsewhere;
    const fs::path outside = fs::canonical(elsewhere.path()) / "Module1.bas";
    const fs::path other = fs::canonical(elsewhere.path()) / "Other.bas";
    WriteBytes(outside, kModule);
    WriteBytes(other, kModule);
    fs::remove(ModuleFile());
    fs::create_symlink(outside, ModuleFile());
    Open();
    std::vector<fs::path> asked;
    environment.SetOutsideConsent([&](const std::string&, const fs::path& module) {
        asked.push_back(module);
        return false;
    });
    const std::shared_ptr<DiskComponent> module1 = Component("Module1");
    const Result<std::optional<fs::path>> where = module1->OutsideModule();
    ASSERT_TRUE(where.ok());
    EXPECT_EQ(*where, outside) << "the end of the link";
    const Result<std::optional<fs::path>> inside = Component("CItem")->OutsideModule();
    ASSERT_TRUE(inside.ok());
    EXPECT_EQ(*inside, std::nullopt);

    module1->AgreeToWriteOutside(outside);
    ASSERT_TRUE(module1->InsertFile(InsertFile()).ok());
    EXPECT_NE(ReadBytes(outside), kModule);
    EXPECT_TRUE(asked.empty()) << "agreed before, not asked";
    WriteBytes(outside, kModule);
    EXPECT_FALSE(module1->InsertFile(InsertFile()).ok()) << "the agreement is used up";
    EXPECT_EQ(asked, std::vector<fs::path>{outside});

    // Agreed to one file, the link now leads to another: that one is asked about.
    module1->AgreeToWriteOutside(outside);
    fs::remove(ModuleFile());
    fs::create_symlink(other, ModuleFile());
    EXPECT_FALSE(module1->InsertFile(InsertFile()).ok());
    EXPECT_EQ(asked, (std::vector<fs::path>{outside, other}));
    EXPECT_EQ(ReadBytes(other), kModule);
    EXPECT_EQ(ReadBytes(outside), kModule);
}

TEST_F(DiskEnvironmentTest, ABackupHoldsTheBytesTheInsertionReplacedBesideTheFileWritten) {
    // The module's file is a link inside the project: the backup stands beside the file that
    // is written, with its permissions.
    const fs::path real = dir / "Modules/Real.bas";
    fs::rename(ModuleFile(), real);
    fs::create_symlink("Real.bas", ModuleFile());
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    Open();
    environment.SetBackups(true);
    const std::shared_ptr<DiskComponent> component = Component("Module1");
    ASSERT_TRUE(component->InsertFile(InsertFile()).ok());
    const std::string once = ReadBytes(real);
    EXPECT_EQ(ReadBytes(dir / "Modules/Real.bas~"), kModule);
    EXPECT_EQ(fs::status(dir / "Modules/Real.bas~").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Modules/Module1.bas~")));

    // The next insertion replaces the user's own backup with what it replaced.
    WriteBytes(InsertFile(), kSub);
    ASSERT_TRUE(component->InsertFile(InsertFile()).ok());
    EXPECT_EQ(ReadBytes(dir / "Modules/Real.bas~"), once);

    // Without backups, none is written.
    environment.SetBackups(false);
    const std::string twice = ReadBytes(real);
    ASSERT_TRUE(component->InsertFile(InsertFile()).ok());
    EXPECT_EQ(ReadBytes(dir / "Modules/Real.bas~"), once);
    EXPECT_NE(ReadBytes(real), twice);
}

TEST_F(DiskEnvironmentTest, WhatCannotBeABackupMakesTheInsertionFailAndChangesNothing) {
    Open();
    environment.SetBackups(true);
    const fs::path backup = dir / "Modules/Module1.bas~";
    WriteBytes(dir / "Modules/target.txt", "kept");
    fs::create_symlink("target.txt", backup);
    const std::set<std::string> entries = dir.EntriesOf(dir / "Modules");
    const std::shared_ptr<DiskComponent> component = Component("Module1");
    const Result<ModuleInsertion> previewed = component->PreviewInsertFile(InsertFile());
    const Result<void> inserted = component->InsertFile(InsertFile());
    ASSERT_FALSE(inserted.ok());
    EXPECT_EQ(inserted.error().message,
              "cannot back up the module: " + backup.string() +
                  " is a symbolic link, not the user's own regular file; it is left as it was");
    ASSERT_FALSE(previewed.ok());
    EXPECT_EQ(previewed.error().message, inserted.error().message);
    EXPECT_EQ(ReadBytes(ModuleFile()), kModule);
    EXPECT_TRUE(fs::is_symlink(backup));
    EXPECT_EQ(ReadBytes(dir / "Modules/target.txt"), "kept");
    EXPECT_EQ(dir.EntriesOf(dir / "Modules"), entries);
}

TEST_F(DiskEnvironmentTest, TellsViewsOfEveryChange) {
    int changes = 0;
    const Connection listener = environment.Changed().Connect([&] { ++changes; });
    struct Row {
        const char* name;
        std::function<void()> action;
        int changes;  // emissions the action makes
    };
    std::shared_ptr<VBMenuLine> line;
    const Row rows[] = {
        {"open", [&] { Open(); }, 1},
        {"select", [&] { ASSERT_TRUE(environment.Select({"Module1"}).ok()); }, 1},
        {"select the same again", [&] { ASSERT_TRUE(environment.Select({"module1"}).ok()); }, 0},
        {"a refused selection", [&] { ASSERT_FALSE(environment.Select({"NoSuch"}).ok()); }, 0},
        {"open a code window", [&] { ASSERT_TRUE(environment.OpenCodeWindow("Module1").ok()); }, 1},
        {"open it again", [&] { ASSERT_TRUE(environment.OpenCodeWindow("Module1").ok()); }, 0},
        {"close it", [&] { ASSERT_TRUE(environment.CloseCodeWindow("Module1").ok()); }, 1},
        {"add a menu item",
         [&] { line = *(*(*environment.AddInMenu())->Items())->Add("Procedure Builder..."); }, 1},
        {"insert", [&] { ASSERT_TRUE(Component("Module1")->InsertFile(InsertFile()).ok()); }, 1},
        {"remove the menu item",
         [&] { ASSERT_TRUE((*(*environment.AddInMenu())->Items())->Remove(line).ok()); }, 1},
        {"close the project", [&] { environment.CloseProject(); }, 1},
        {"close it again", [&] { environment.CloseProject(); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = changes;
        row.action();
        EXPECT_EQ(changes - before, row.changes);
    }
}

TEST_F(DiskEnvironmentTest, LooksForAComponentsFileOnlyWhenSomethingNeedsIt) {
    // Neither opening the project nor an insertion into Module1 looks for the other files:
    // made only afterwards, and spelled in yet another case, they are found when asked for.
    fs::remove(dir / "Modules/Globals.bas");
    fs::remove(dir / "util.bas");
    Open();
    ASSERT_TRUE(environment.Select({"module1"}).ok());
    ASSERT_TRUE(environment.OpenCodeWindow("MODULE1").ok());
    const Result<std::shared_ptr<VBComponent>> selected =
        environment.Project()->SelectedComponent(0);
    ASSERT_TRUE(selected.ok());
    ASSERT_TRUE((*selected)->InsertFile(InsertFile()).ok());
    EXPECT_NE(ReadBytes(ModuleFile()).find(kDeclarationPart), std::string::npos);

    WriteBytes(dir / "Modules/LOST.BAS", "Attribute VB_Name = \"Lost\"\r\n");
    WriteBytes(dir / "Modules/globals.BAS", "Attribute VB_Name = \"modGlobals\"\r\n");
    WriteBytes(dir / "UTIL.bas", "Option Explicit\r\n");
    const std::vector<std::shared_ptr<DiskComponent>>& components =
        environment.Project()->ComponentList();
    ASSERT_EQ(components.size(), 6u);
    EXPECT_EQ(components[3]->ComponentName(), "modGlobals");
    EXPECT_EQ(components[3]->ModuleFile(), dir / "Modules/globals.BAS");
    EXPECT_EQ(components[4]->ComponentName(), "Util");
    EXPECT_EQ(components[4]->ModuleFile(), dir / "UTIL.bas");
    EXPECT_EQ(components[5]->ModuleFile(), dir / "Modules/LOST.BAS");
    EXPECT_TRUE(environment.Select({"lost"}).ok());
}

TEST_F(DiskEnvironmentTest, ReadsAModulesHeaderOnceAndOnlyWhenItsNameIsNeeded) {
    // One module named on hundreds of lines by its path alone, and too large to be read
    // whole: an insertion into another component never reads it, and its name comes from
    // its header, read once for all its lines.
    std::string project = "Type=Exe\r\nModule=Other; other.bas\r\n";
    for (int i = 0; i < 400; ++i) project += "Module=BIG.bas\r\n";
    WriteBytes(dir / "Many.vbp", project);
    WriteBytes(dir / "other.bas", kModule);
    const auto header = [&](const std::string& name) {
        WriteBytes(dir / "big.bas", "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n");
        fs::resize_file(dir / "big.bas", 2 * kModuleFileLimit);
    };
    header("Big");
    ASSERT_TRUE(environment.OpenProject(dir / "Many.vbp").ok());
    ASSERT_TRUE(environment.Select({"Other"}).ok());
    ASSERT_TRUE((*environment.Project()->SelectedComponent(0))->InsertFile(InsertFile()).ok());

    header("Renamed");
    const std::vector<std::shared_ptr<DiskComponent>>& components =
        environment.Project()->ComponentList();
    EXPECT_EQ(components[1]->ComponentName(), "Renamed") << "the name was read before";
    header("Again");
    EXPECT_EQ(components[400]->ComponentName(), "Renamed") << "the header was read twice";
    // Names that files give are compared once they are read: the lines name one module.
    const Result<void> ambiguous = environment.Select({"renamed"});
    ASSERT_FALSE(ambiguous.ok());
    EXPECT_EQ(ambiguous.error().message,
              "the project has two components named \"renamed\" (lines 3 and 4)");
    EXPECT_FALSE(environment.OpenCodeWindow("Renamed").ok());
    EXPECT_TRUE(environment.Select({"other"}).ok()) << "a name its line gives is never in doubt";
    const Result<void> tooLarge = components[2]->InsertFile(InsertFile());
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error().message.find("larger than the limit of 64 MiB"), std::string::npos)
        << tooLarge.error().message;
}

TEST(SecondUserTest, InsertsOnlyIntoFilesTheUserMayWriteAndWhoseOwnerStays) {
    // Modules in a folder that the second user may write: only the user's own writable file
    // is replaced; the others keep their bytes, mode, owner and group, and nothing is left.
    if (!test_support::CanRunAsSecondUser()) {
        GTEST_SKIP() << "a second user needs root and setpriv";
    }
    using test_support::kSecondGroup;
    using test_support::kSecondUser;
    struct Row {
        const char* name;
        uid_t owner;
        gid_t group;
        unsigned mode;
        std::string reason;  // in the message; empty when the insertion goes through
    };
    const Row rows[] = {
        {"another user's file, readable only", 0, 0, 0644,
         "may not be written by this user (Permission denied)"},
        {"a colleague's group-writable file", 0, kSecondGroup, 0664,
         "belongs to user root and group "},
        {"another user's file that anyone may write", 0, 0, 0666,
         "which a replacement written by this user cannot keep; it is left as it was"},
        {"the user's own read-only file", kSecondUser, kSecondGroup, 0444,
         "is read-only (it has no write permission)"},
        {"the user's own file", kSecondUser, kSecondGroup, 0640, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const fs::path module = dir / "Module1.bas";
        const fs::path inserted = dir / "insert.txt";
        WriteBytes(module, kModule);
        WriteBytes(inserted, kDeclarationPart + kFunctionPart);
        ASSERT_EQ(::chmod(inserted.c_str(), 0644), 0);
        ASSERT_EQ(::chown(module.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(module.c_str(), row.mode), 0);
        const std::set<std::string> entries = dir.Entries();

        // The preview refuses with the same words, and writes nothing even when it would not.
        const test_support::SecondUserRun preview =
            test_support::RunAsSecondUser({STUBSMITH_INSERT_PROBE, module, inserted, "--preview"});
        EXPECT_EQ(ReadBytes(module), kModule);
        EXPECT_EQ(dir.Entries(), entries) << "the preview left something";
        const test_support::SecondUserRun run =
            test_support::RunAsSecondUser({STUBSMITH_INSERT_PROBE, module, inserted});
        EXPECT_EQ(preview.status, run.status) << preview.out;
        EXPECT_EQ(preview.out, run.out);
        struct stat after {};
        ASSERT_EQ(::stat(module.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, row.owner);
        EXPECT_EQ(after.st_gid, row.group);
        EXPECT_EQ(after.st_mode & 07777, row.mode);
        EXPECT_EQ(dir.Entries(), entries) << "something was left or removed";
        if (row.reason.empty()) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_NE(ReadBytes(module).find(kDeclarationPart), std::string::npos);
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_TRUE(run.out.starts_with(module.string())) << run.out;
        EXPECT_NE(run.out.find(row.reason), std::string::npos) << run.out;
        EXPECT_EQ(ReadBytes(module), kModule);
    }
}

}  // namespace
}  // namespace stubsmith
