// Tests of reading project files and of finding their components in real directories.
#include "formats/vb_project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/file_io.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

const std::string kInventoryProject =
    "Type=Exe\r\n"
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\SYSTEM\\"
    "STDOLE2.TLB#OLE Automation\r\n"
    "Object={F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0; COMDLG32.OCX\r\n"
    "Form=Forms\\frmMain.frm\r\n"
    "Module=Module1; Module1.bas\r\n"
    "Class=CItem; Classes\\CItem.cls\r\n"
    "UserControl=Controls\\ctlGauge.ctl\r\n"
    "Startup=\"frmMain\"\r\n"
    "Name=\"Inventory\"\r\n"
    "HelpFile=\"\"\r\n"
    "ExeName32=\"Inventory.exe\"\r\n"
    "\r\n"
    "[MS Transaction Server]\r\n"
    "AutoRefresh=1\r\n";

ProjectComponent Component(ComponentKind kind, std::string name, std::string path,
                           std::string portablePath, int line) {
    return {kind, std::move(name), std::move(path), std::move(portablePath), line};
}

TEST(VbProjectFileTest, ReadsTheComponentsOfAProject) {
    const Result<ProjectFile> project = ParseProjectFile(kInventoryProject);
    ASSERT_TRUE(project.ok()) << project.error().Describe();
    EXPECT_EQ(project->name, "Inventory");
    EXPECT_EQ(project->type, "Exe");
    const std::vector<ProjectComponent> expected = {
        Component(ComponentKind::kForm, "", "Forms\\frmMain.frm", "Forms/frmMain.frm", 4),
        Component(ComponentKind::kModule, "Module1", "Module1.bas", "Module1.bas", 5),
        Component(ComponentKind::kClass, "CItem", "Classes\\CItem.cls", "Classes/CItem.cls", 6),
        Component(ComponentKind::kUserControl, "", "Controls\\ctlGauge.ctl",
                  "Controls/ctlGauge.ctl", 7),
    };
    EXPECT_EQ(project->components, expected);
}

TEST(VbProjectFileTest, ReadsFilesWithAByteOrderMarkOrLoneCrLineEnds) {
    // Saved by editors of other systems: no component may hide behind the mark or the ends.
    std::string crOnly;
    for (const char c : kInventoryProject) {
        if (c != '\n') crOnly += c;
    }
    const std::string mark = "\xEF\xBB\xBF";
    const Result<ProjectFile> plain = ParseProjectFile(kInventoryProject);
    ASSERT_TRUE(plain.ok());
    for (const std::string& text : {mark + kInventoryProject, crOnly, mark + crOnly}) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 12)));
        const Result<ProjectFile> project = ParseProjectFile(text);
        ASSERT_TRUE(project.ok()) << project.error().Describe();
        EXPECT_EQ(*project, *plain);
    }
    // Columns of the first line count from after the mark, as editors show them.
    const Result<ProjectFile> bad = ParseProjectFile(mark + "  Module1.bas\rType=Exe\r");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().line, 1);
    EXPECT_EQ(bad.error().column, 3);
    const Result<ProjectFile> nul = ParseProjectFile(std::string("Type=Exe\rName=\"A\0\"\r", 18));
    ASSERT_FALSE(nul.ok());
    EXPECT_EQ(nul.error().line, 2);
}

TEST(VbProjectFileTest, RefusesANameThatTwoLinesGive) {
    struct Row {
        const char* name;
        std::string text;
        std::string message;  // empty when the project is read
        int line;
    };
    const Row rows[] = {
        {"two modules", "Type=Exe\r\nName=\"P\"\r\n\r\nModule=M1; a.bas\r\nModule=M1; b.bas\r\n",
         "component \"M1\" is named on line 4 too", 5},
        {"a module and a class, in other cases",
         "Module=Item; a.bas\nForm=f.frm\nClass=ITEM; b.cls\n",
         "component \"ITEM\" is named on line 1 too", 3},
        {"one file named twice with one name", "Module=M1; a.bas\nModule=M1; a.bas\n",
         "component \"M1\" is named on line 1 too", 2},
        {"names that differ", "Module=M1; a.bas\nModule=M2; a.bas\n", "", 0},
        {"bare paths give no names to compare", "Module=a.bas\nModule=a.bas\nForm=f.frm\n", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<ProjectFile> project = ParseProjectFile(row.text);
        if (row.message.empty()) {
            EXPECT_TRUE(project.ok()) << project.error().Describe();
            continue;
        }
        ASSERT_FALSE(project.ok());
        EXPECT_EQ(project.error().message, row.message);
        EXPECT_EQ(project.error().line, row.line);
        EXPECT_EQ(project.error().column, 1);
        EXPECT_EQ(project.error().detail, "");
    }
}

TEST(VbProjectFileTest, ReadsEveryFormOfAComponentLine) {
    struct Row {
        const char* name;
        std::string text;
        ProjectComponent component;
    };
    const Row rows[] = {
        {"VB4 module with a bare path", "Module=MODULE1.BAS",
         Component(ComponentKind::kModule, "", "MODULE1.BAS", "MODULE1.BAS", 1)},
        {"VB4 class with a bare path", "Class=Classes\\Item.cls\r\n",
         Component(ComponentKind::kClass, "", "Classes\\Item.cls", "Classes/Item.cls", 1)},
        {"key in another case, blanks around", "  form =  Forms\\frmMain.frm \t\r\n",
         Component(ComponentKind::kForm, "", "Forms\\frmMain.frm", "Forms/frmMain.frm", 1)},
        {"quoted path with blanks", "Form=\"My Forms\\frm Main.frm\"",
         Component(ComponentKind::kForm, "", "My Forms\\frm Main.frm", "My Forms/frm Main.frm", 1)},
        {"name and quoted path", "Module= Module1 ;  \"..\\Shared\\Util.bas\" ",
         Component(ComponentKind::kModule, "Module1", "..\\Shared\\Util.bas", "../Shared/Util.bas",
                   1)},
        {"semicolon inside a quoted bare path", "Module=\"Odd;Name.bas\"",
         Component(ComponentKind::kModule, "", "Odd;Name.bas", "Odd;Name.bas", 1)},
        {"semicolon in a form's path", "Form=a;b.frm",
         Component(ComponentKind::kForm, "", "a;b.frm", "a;b.frm", 1)},
        {"property page", "PropertyPage=Pages\\General.pag",
         Component(ComponentKind::kPropertyPage, "", "Pages\\General.pag", "Pages/General.pag", 1)},
        {"user document", "USERDOCUMENT=Docs\\Main.dob",
         Component(ComponentKind::kUserDocument, "", "Docs\\Main.dob", "Docs/Main.dob", 1)},
        {"designer after LF-only lines", "Type=Exe\n\nDesigner=DataEnvironment1.Dsr\n",
         Component(ComponentKind::kDesigner, "", "DataEnvironment1.Dsr", "DataEnvironment1.Dsr",
                   3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<ProjectFile> project = ParseProjectFile(row.text);
        ASSERT_TRUE(project.ok()) << project.error().Describe();
        ASSERT_EQ(project->components.size(), 1u);
        EXPECT_EQ(project->components[0], row.component);
    }
}

TEST(VbProjectFileTest, IgnoresWhatIsNotTheProjectsOwn) {
    const std::string text =
        "Name=\"First\"\r\n"
        "NAME=\"Second\"\r\n"
        "SomethingNew=whatever; it holds\r\n"
        "=no key\r\n"
        "Module=Module1; Module1.bas\r\n"
        "[Add-In Settings]\r\n"
        "Module=Late; Late.bas\r\n"
        "a line of an add-in without an equals sign\r\n";
    const Result<ProjectFile> project = ParseProjectFile(text);
    ASSERT_TRUE(project.ok()) << project.error().Describe();
    EXPECT_EQ(project->name, "First");
    EXPECT_EQ(project->type, "");
    ASSERT_EQ(project->components.size(), 1u);
    EXPECT_EQ(project->components[0].name, "Module1");
}

TEST(VbProjectFileTest, RefusesMalformedLinesNamingThem) {
    struct Row {
        const char* name;
        std::string text;
        int line;
        int column;
        std::string detail;
    };
    const Row rows[] = {
        {"form without a path", "Type=Exe\r\nForm=\r\n", 2, 6, "Form="},
        {"quoted empty path", "Form=\"  \"", 1, 6, "Form=\"  \""},
        {"module with a name and no path", "Module=Module1;  \r\n", 1, 16, "Module=Module1;"},
        {"name starting with a digit", "Class=1Item; Item.cls", 1, 7, "1Item"},
        {"name with a blank", "Module= My Module; a.bas", 1, 9, "My Module"},
        {"empty name", "Module=; a.bas", 1, 8, ""},
        {"line without an equals sign", "Type=Exe\n  Module1.bas\n", 2, 3, "Module1.bas"},
        {"NUL byte", std::string("Type=Exe\r\nName=\"A\0\"\r\n", 21), 2, 8, ""},
        {"NUL byte after a section", std::string("Type=Exe\r\n[x]\r\na\0", 17), 3, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<ProjectFile> project = ParseProjectFile(row.text);
        ASSERT_FALSE(project.ok());
        EXPECT_FALSE(project.error().message.empty());
        EXPECT_EQ(project.error().line, row.line);
        EXPECT_EQ(project.error().column, row.column);
        EXPECT_EQ(project.error().detail, row.detail);
    }
}

TEST(VbProjectFileTest, FindsTheModuleNameInTheHeader) {
    struct Row {
        const char* name;
        std::string text;
        std::string moduleName;
    };
    const Row rows[] = {
        {"bas", "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n", "Module1"},
        {"form, after its block",
         "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Caption = \"x\"\r\nEnd\r\n"
         "Attribute VB_Name = \"frmMain\"\r\nAttribute VB_Creatable = False\r\n",
         "frmMain"},
        {"other case, no blanks", "attribute vb_name=\"lower\"\n", "lower"},
        {"after other attributes",
         "VERSION 1.0 CLASS\r\nAttribute VB_Exposed = False\r\nAttribute VB_Name = \"C\"\r\n", "C"},
        {"not quoted", "Attribute VB_Name = Bare ' comment\r\n", "Bare"},
        {"a longer attribute name is another attribute", "Attribute VB_Names = \"No\"\r\n", ""},
        {"in the code, not the header", "Option Explicit\r\nAttribute VB_Name = \"Late\"\r\n", ""},
        {"inside a Begin block", "Begin VB.Form f\r\nAttribute VB_Name = \"Inner\"\r\nEnd\r\n", ""},
        {"absent", "Sub Main()\r\nEnd Sub\r\n", ""},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ModuleNameFromText(row.text), row.moduleName);
    }
}

TEST(VbProjectFileTest, ReadsTheModuleNameFromTheHeaderAlone) {
    TemporaryDirectory dir;
    // A form whose header is thousands of lines long, then its code.
    std::string form = "VERSION 5.00\r\nBegin VB.Form frmBig\r\n";
    for (int i = 0; i < 5000; ++i) {
        form += "   Begin VB.TextBox txt" + std::to_string(i) +
                "\r\n      Text = \"Sub\"\r\n   End\r\n";
    }
    form += "End\r\nAttribute VB_Name = \"frmBig\"\r\nOption Explicit\r\n";
    WriteBytes(dir / "big.frm", form);
    // A module past the limit of what is read for an insertion: only its header is read.
    WriteBytes(dir / "huge.bas", "Attribute VB_Name = \"Huge\"\r\nOption Explicit\r\n");
    std::filesystem::resize_file(dir / "huge.bas", 2 * kModuleFileLimit);
    WriteBytes(dir / "nameless.bas", "Option Explicit\r\n");
    WriteBytes(dir / "cr.cls", "VERSION 1.0 CLASS\rBEGIN\rEND\rAttribute VB_Name = \"CrClass\"\r");
    ASSERT_EQ(::mkfifo((dir / "pipe.bas").c_str(), 0600), 0);
    struct Row {
        const char* file;
        std::string name;  // empty when the reading fails
    };
    const Row rows[] = {
        {"big.frm", "frmBig"}, {"huge.bas", "Huge"}, {"nameless.bas", ""},
        {"cr.cls", "CrClass"}, {"pipe.bas", ""},     {"missing.bas", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const Result<std::string> name = ReadModuleName(dir / row.file);
        const bool fails = std::string(row.file).starts_with("pipe") ||
                           std::string(row.file).starts_with("missing");
        ASSERT_EQ(name.ok(), !fails);
        if (name.ok()) {
            EXPECT_EQ(*name, row.name);
        }
    }
}

// A project as it comes from a case-insensitive disk: the project file spells names one way,
// the disk another.
class ResolveProjectPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "Project" / "Forms");
        fs::create_directories(root_ / "Shared");
        WriteBytes(project() / "Module1.bas", "");
        WriteBytes(project() / "Forms" / "frmMain.frm", "");
        WriteBytes(root_ / "Shared" / "Util.bas", "");
        WriteBytes(project() /
                       "M\xc3\xb3"
                       "dulo.bas",
                   "");  // UTF-8 on disk
    }

    fs::path project() const { return root_ / "Project"; }

    TemporaryDirectory root_;
};

TEST_F(ResolveProjectPathTest, FindsStepsWhateverTheirCase) {
    struct Row {
        std::string relative;
        fs::path expected;
    };
    const Row rows[] = {
        {"Module1.bas", project() / "Module1.bas"},
        {"MODULE1.BAS", project() / "Module1.bas"},
        {"forms\\FRMMAIN.FRM", project() / "Forms" / "frmMain.frm"},
        {"Forms/frmMain.frm", project() / "Forms" / "frmMain.frm"},
        {".\\module1.bas", project() / "Module1.bas"},
        {"..\\shared\\util.BAS", root_.path() / "Shared" / "Util.bas"},
        {"Missing\\..\\Forms\\\\frmMain.frm", project() / "Forms" / "frmMain.frm"},
        {"forms", project() / "Forms"},
        {"M\xf3"
         "dulo.bas",
         project() / "M\xc3\xb3"
                     "dulo.bas"},
        {"M\xd3"
         "DULO.BAS",
         project() / "M\xc3\xb3"
                     "dulo.bas"},
    };
    // Alone, and all through one resolver that lists each folder once.
    ProjectPathResolver resolver(project());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.relative);
        const Result<fs::path> resolved = ResolveProjectPath(project(), row.relative);
        ASSERT_TRUE(resolved.ok()) << resolved.error().Describe();
        EXPECT_EQ(*resolved, row.expected);
        const Result<fs::path> shared = resolver.Resolve(row.relative);
        ASSERT_TRUE(shared.ok()) << shared.error().Describe();
        EXPECT_EQ(*shared, row.expected);
    }
}

TEST_F(ResolveProjectPathTest, AResolverSeesFilesMadeAfterItListedTheirFolder) {
    ProjectPathResolver resolver(project());
    ASSERT_TRUE(resolver.Resolve("FORMS\\FRMMAIN.FRM").ok());
    ASSERT_FALSE(resolver.Resolve("FORMS\\FRMNEW.FRM").ok());
    WriteBytes(project() / "Forms" / "frmNew.frm", "");
    const Result<fs::path> made = resolver.Resolve("FORMS\\FRMNEW.FRM");
    ASSERT_TRUE(made.ok()) << made.error().Describe();
    EXPECT_EQ(*made, project() / "Forms" / "frmNew.frm");
    fs::remove(project() / "Forms" / "frmMain.frm");
    EXPECT_FALSE(resolver.Resolve("forms\\frmmain.frm").ok());
}

TEST_F(ResolveProjectPathTest, PrefersTheExactSpellingThenTheFirstInOrder) {
    // Every case of "dup", made in both orders so that no listing order of the directory
    // puts the first name first by chance in both.
    std::vector<std::string> names;
    for (const char* d : {"D", "d"}) {
        for (const char* u : {"U", "u"}) {
            for (const char* p : {"P", "p"}) names.push_back(std::string(d) + u + p + ".bas");
        }
    }
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "made last to first" : "made first to last");
        const fs::path folder = root_ / (reversed ? "Reversed" : "InOrder");
        fs::create_directory(folder);
        for (std::size_t i = 0; i < names.size(); ++i) {
            WriteBytes(folder / names[reversed ? names.size() - 1 - i : i], "");
        }
        for (const std::string& name : names) {
            const Result<fs::path> exact = ResolveProjectPath(folder, name);
            ASSERT_TRUE(exact.ok()) << exact.error().Describe();
            EXPECT_EQ(exact->filename().string(), name);
        }
        const Result<fs::path> folded = ResolveProjectPath(folder, "dup.BAS");
        ASSERT_TRUE(folded.ok()) << folded.error().Describe();
        EXPECT_EQ(folded->filename().string(), "DUP.bas");
    }
}

TEST_F(ResolveProjectPathTest, NamesWhatCannotBeFound) {
    fs::create_symlink("nowhere.bas", project() / "Dangling.bas");
    struct Row {
        std::string relative;
        std::string named;  // must appear in the message
    };
    const Row rows[] = {
        {"C:\\Projects\\Module1.bas", "C:\\Projects\\Module1.bas"},
        {"c:Module1.bas", "c:Module1.bas"},
        {"\\Module1.bas", "\\Module1.bas"},
        {"/etc/passwd", "/etc/passwd"},
        {"Classes\\CItem.cls", "\"Classes\""},
        {"forms\\nothere.frm", "\"nothere.frm\""},
        {"Module1.bas\\inner", "\"inner\""},
        {"dangling.bas", "\"dangling.bas\""},
        {"", "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.relative);
        const Result<fs::path> resolved = ResolveProjectPath(project(), row.relative);
        ASSERT_FALSE(resolved.ok()) << *resolved;
        EXPECT_NE(resolved.error().message.find(row.named), std::string::npos)
            << resolved.error().message;
    }
}

}  // namespace
}  // namespace stubsmith
