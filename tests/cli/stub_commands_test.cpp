// implement, handlers, encapsulate and members on a small project on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/json.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/processes.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// Runs the commands that write stubs and declarations on a small VB project in a temporary folder,
// and checks messages, diffs and the modules' bytes afterwards. The texts of an interface, a class
// and a form are kept as constants; the fixture writes them out before each test and they serve
// again as the expected "unchanged" content. Most tests then run one command through the fixture
// and look for exact lines in its output or in the module. Some run a second command on the result
// of the first, so the order of calls within a test matters.
const std::string kShape =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"IShape\"\r\nOption Explicit\r\n"
    "Public Name As String\r\n"
    "Public Function Area(Optional ByVal Scale As Double = 1.5) As Double\r\nEnd Function\r\n";
// Implements IShape but has none of its members yet, so all of them are still to be written. It
// ends with the line break after its last declaration, which lets expected results be written as
// this text plus the inserted code.
const std::string kCircle =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"cCircle\"\r\nOption Explicit\r\nImplements IShape\r\n"
    "Private m_Radius As Double\r\n";
const std::string kForm =
    "VERSION 5.00\r\nBegin VB.Form frmMain \r\n   Caption = \"Main\"\r\n"
    "   Begin VB.CommandButton cmdOK \r\n      Caption = \"OK\"\r\n   End\r\nEnd\r\n"
    "Attribute VB_Name = \"frmMain\"\r\nOption Explicit\r\n"
    "Private cmdOK_Click As Long\r\n";

class StubCommandsTest : public testing::Test {
  protected:
    // The project and the user's home are separate directories, so an SBW.INI in one and a
    // Stubsmith.ini in the other can disagree. The members below are already constructed when this
    // body runs, so it can write to them and replace the environment's callback.
    StubCommandsTest() {
        WriteBytes(folder / "P.vbp",
                   "Type=Exe\r\nClass=IShape; IShape.cls\r\nClass=cCircle; cCircle.cls\r\n"
                   "Form=frmMain.frm\r\n");
        WriteBytes(folder / "IShape.cls", kShape);
        WriteBytes(folder / "cCircle.cls", kCircle);
        WriteBytes(folder / "frmMain.frm", kForm);
        environment.programDirectory = [this] { return home.path().string(); };
    }
    RunResult Run(std::vector<std::string> args) { return RunCli(args, "", environment); }

    TemporaryDirectory folder;
    TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
};

TEST_F(StubCommandsTest, ImplementWritesTheInterfacesMembersIntoTheModule) {
    const std::string project = (folder / "P.vbp").string();
    // The flag --not-implemented gives each stub a body that raises error 445 in place of the
    // usual one.
    const RunResult result =
        Run({"implement", "--project", project, "--component", "cCircle", "--not-implemented"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Inserted into cCircle"), std::string::npos) << result.err;
    const std::string module = ReadBytes(folder / "cCircle.cls");
    // The old text must stay byte for byte at the front, with the new procedures after it.
    EXPECT_TRUE(module.starts_with(kCircle));
    // A Public variable of an interface counts as a property, so Name gives a Get and a Let while
    // the function Area gives one procedure. The interface's name is put before each, and the
    // optional argument keeps its default of 1.5.
    for (const char* line : {"Private Function IShape_Area(Optional ByVal Scale As Double = 1.5) "
                             "As Double\r\n",
                             "Private Property Get IShape_Name() As String\r\n",
                             "Private Property Let IShape_Name(ByVal RHS As String)\r\n",
                             "    Err.Raise 445 ' Object doesn't support this action\r\n"}) {
        EXPECT_NE(module.find(line), std::string::npos) << line << module;
    }
    // Written once: a second run finds nothing to write.
    const RunResult again = Run({"implement", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("nothing to write"), std::string::npos) << again.err;
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), module);
}

TEST_F(StubCommandsTest, AModuleAloneIsReadWithTheModulesOfItsFolder) {
    // No project is named, so IShape can be found only through IShape.cls in the same folder. The
    // plus sign in the expected text is the diff's mark for an added line.
    const RunResult result =
        Run({"implement", "--module", (folder / "cCircle.cls").string(), "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("+Private Function IShape_Area("), std::string::npos) << result.out;
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), kCircle);
}

TEST_F(StubCommandsTest, AClashRefusesTheHandlersUnlessForced) {
    const std::vector<std::string> args = {"handlers", "--module",
                                           (folder / "frmMain.frm").string(), "--object", "cmdOK"};
    // No event is named, so the handler for Click is among those wanted, and its name is taken by
    // the variable. The refusal covers the whole call: the form stays unchanged, so handlers with
    // free names are not written either.
    const RunResult refused = Run(args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the module has the variable cmdOK_Click at line 10"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadBytes(folder / "frmMain.frm"), kForm);
    std::vector<std::string> other = args;
    // GotFocus alone needs the name cmdOK_GotFocus, which is free, so the same form now takes its
    // handler.
    other.insert(other.end(), {"--event", "GotFocus"});
    const RunResult written = Run(other);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(ReadBytes(folder / "frmMain.frm").find("Private Sub cmdOK_GotFocus()\r\n"),
              std::string::npos);
}

TEST_F(StubCommandsTest, EncapsulateWithTheTemplateOfTheOptionsFile) {
    WriteBytes(home / "opts.ini", "[Options]\r\nPrivatePropTemplate=m_%P\r\n");
    const RunResult result = Run(
        {"encapsulate", "--module", (folder / "cCircle.cls").string(), "--read-only", "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The prefix m_ of the field m_Radius is taken off to name the property.
    EXPECT_NE(result.out.find("+Public Property Get Radius() As Double"), std::string::npos)
        << result.out;
    // With --read-only the field gets no Property Let, although it is an ordinary variable that
    // could be assigned.
    EXPECT_EQ(result.out.find("Property Let"), std::string::npos) << result.out;
}

// The options as every command layers them: the user's SBW.INI, then the project's
// Stubsmith.ini over it, for the stubs as for generate.
TEST_F(StubCommandsTest, TheStubsTakeTheProjectsOptionsFileOverTheUsers) {
    WriteBytes(home / "SBW.INI", "[Options]\r\nTabSpaces=8\r\n");
    const std::string project = (folder / "P.vbp").string();
    // One argument list serves both runs, so the options file added between them is the only
    // difference. The dry run keeps cCircle without its stubs; otherwise the second run would find
    // nothing to write.
    const std::vector<std::string> args = {"implement",   "--project", project,
                                           "--component", "cCircle",   "--not-implemented",
                                           "--dry-run"};
    const RunResult user = Run(args);
    EXPECT_EQ(user.status, 0) << user.err;
    // The line break and plus sign fix the start of the line, so the match needs exactly eight
    // spaces of indentation, one level of TabSpaces=8.
    EXPECT_NE(user.out.find("\n+        Err.Raise 445"), std::string::npos) << user.out;
    WriteBytes(folder / "Stubsmith.ini", "[Options]\r\nTabSpaces=2\r\n");
    const RunResult shared = Run(args);
    EXPECT_EQ(shared.status, 0) << shared.err;
    // Two spaces: the project's value has replaced the user's 8, which is still in SBW.INI.
    EXPECT_NE(shared.out.find("\n+  Err.Raise 445"), std::string::npos) << shared.out;
    // No project is passed here, yet the indentation is again two spaces, so Stubsmith.ini also
    // applies to a module opened by its own path.
    const RunResult handlers =
        Run({"handlers", "--module", (folder / "frmMain.frm").string(), "--object", "cmdOK",
             "--event", "GotFocus", "--dry-run", "--not-implemented"});
    EXPECT_NE(handlers.out.find("\n+  Err.Raise 445"), std::string::npos) << handlers.out;
}

TEST_F(StubCommandsTest, MembersListsWhatCanBeWrittenAsTextAndJson) {
    const std::string project = (folder / "P.vbp").string();
    const RunResult text = Run({"members", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The listing has the interface's members, under a heading for each interface, and the private
    // fields with the property that each could get.
    EXPECT_NE(text.out.find("Implements IShape:\n  [ ] Private Function IShape_Area("),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  [ ] m_Radius As Double -> Property Get/Let Radius"),
              std::string::npos)
        << text.out;
    const RunResult json =
        Run({"members", "--json", "--project", project, "--component", "cCircle"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The function returns an optional that holds an error, so an empty result means the text is
    // well-formed JSON. The schema printed by help is put to the same check.
    EXPECT_FALSE(FindJsonSyntaxError(json.out).has_value()) << json.out;
    EXPECT_NE(json.out.find("\"procedure\": \"IShape_Area\""), std::string::npos) << json.out;
    const RunResult schema = Run({"help", "members-schema"});
    EXPECT_FALSE(FindJsonSyntaxError(schema.out).has_value());
}

TEST_F(StubCommandsTest, UsageErrors) {
    const std::string module = (folder / "cCircle.cls").string();
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    // Besides missing arguments, the rows try options that belong to another command: --field is
    // for encapsulate, and --dry-run has no use in members, which only lists. The files a.json and
    // b.ini do not exist, so that refusal has to come from the arguments alone.
    const Row rows[] = {
        {{"handlers", "--module", module}, "handlers: missing --object NAME"},
        {{"encapsulate", "--read-only", "--write-only", "--module", module},
         "--read-only and --write-only exclude each other"},
        {{"implement"}, "implement: missing --project P.vbp --component NAME, or --module FILE"},
        {{"implement", "--module", module, "--field", "x"}, "implement: unknown option '--field'"},
        {{"members", "--module", module, "--dry-run"}, "members: unknown option '--dry-run'"},
        {{"implement", "--module", module, "--skeleton", "a.json", "--options", "b.ini"},
         "--skeleton and --options go alone"},
        {{"implement", "--module", module, "--lock-wait", "soon"},
         "implement: --lock-wait takes a number of seconds"},
    };
    for (const Row& row : rows) {
        const RunResult result = Run(row.args);
        EXPECT_EQ(result.status, 2) << row.message;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    // Checked once after the loop: none of the refused calls may have changed the module that most
    // of them name.
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"), kCircle);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

TEST_F(StubCommandsTest, ADescriptionGoesIntoAModuleFileButNotOnTheClipboard) {
    // The JSON escapes become plain quotes around the word circle, and VB writes a quote inside a
    // string as two. This is why the expected attribute ends in three quotes: two for the text and
    // one to close it.
    WriteBytes(folder / "d.json",
               R"({"procedures": [{"procName": "Grow", "procType": 1, "returnTypeName": "Long",)"
               R"( "description": "Grows the \"circle\""}]})");
    const RunResult generated = Run({"generate", (folder / "d.json").string()});
    EXPECT_EQ(generated.status, 0) << generated.err;
    // Attribute lines are valid in a module file but not in code pasted into the editor, so
    // generate leaves the description out.
    EXPECT_EQ(generated.out.find("Attribute"), std::string::npos) << generated.out;
    const RunResult inserted = Run(
        {"insert", "--module", (folder / "cCircle.cls").string(), (folder / "d.json").string()});
    EXPECT_EQ(inserted.status, 0) << inserted.err;
    // The attribute must come directly after the procedure's first line, as VB stores it in the
    // file.
    EXPECT_NE(ReadBytes(folder / "cCircle.cls")
                  .find("Public Function Grow() As Long\r\n"
                        "Attribute Grow.VB_Description = \"Grows the \"\"circle\"\"\"\r\n"),
              std::string::npos)
        << ReadBytes(folder / "cCircle.cls");
    // Inside the raw string \n is a JSON escape, so the description holds a real line break, which
    // a one-line attribute cannot carry. Even generate refuses it, although it would not write the
    // attribute.
    WriteBytes(folder / "two.json",
               R"({"procedures": [{"procName": "Grow", "description": "one\ntwo"}]})");
    const RunResult refused = Run({"generate", (folder / "two.json").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("procedures[0].description: must be one line"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// X shares its declaration with Y, and the line has an indent and a comment, so renaming one
// variable means splitting the line without losing either. Move uses X by name, which goes on
// naming something because a property X takes the field's place.
const std::string kPoint =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"cPoint\"\r\nOption Explicit\r\n"
    "    Public X As Double, Y As Double ' where it is\r\n"
    "Private m_Tag As String\r\n\r\nPublic Sub Move()\r\n    X = X + 1\r\nEnd Sub\r\n";

// The order matters: the dry run must leave the file alone, its diff is applied to a separate
// copy, and only then does the real run change the file to compare with.
TEST_F(StubCommandsTest, APublicFieldBecomesPrivateAndRenamedBehindItsProperty) {
    const fs::path file = folder / "cPoint.cls";
    WriteBytes(file, kPoint);
    // The dry run shows the rename and the properties, and patch turns the module into what
    // the real run then writes.
    const RunResult dry = Run({"encapsulate", "--module", file.string(), "--field", "X",
                               "--not-implemented", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    // The one declaration becomes two lines with the same indent. The trailing comment stays with
    // the last of them, here Y, which remains Public.
    EXPECT_NE(dry.out.find("-    Public X As Double, Y As Double ' where it is\r\n"
                           "+    Private m_X As Double\r\n"
                           "+    Public Y As Double ' where it is\r\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.err.find("cPoint.cls:7: the Public field X becomes Private m_X"),
              std::string::npos)
        << dry.err;
    EXPECT_EQ(ReadBytes(file), kPoint);
    WriteBytes(folder / "dry.diff", dry.out);
    // A directory of its own, because patch changes its target in place and the original is still
    // needed for the real run.
    TemporaryDirectory patched;
    WriteBytes(patched.path() / "cPoint.cls", kPoint);
    // With --batch patch asks no questions, so a diff that does not fit ends in a failing status
    // and does not hang the test. The diff is given by its full path because the program runs in
    // the other directory.
    const test_support::ProgramRun patch = test_support::RunProgram(
        {"patch", "--batch", "cPoint.cls", "-i", (folder / "dry.diff").string()}, patched.path());
    ASSERT_EQ(patch.status, 0) << patch.out;

    // The same arguments as in the dry run apart from --backup, or the two results could not be
    // compared byte for byte.
    const RunResult real = Run({"encapsulate", "--module", file.string(), "--field", "X",
                                "--not-implemented", "--backup"});
    ASSERT_EQ(real.status, 0) << real.err;
    const std::string module = ReadBytes(file);
    EXPECT_EQ(ReadBytes(patched.path() / "cPoint.cls"), module);
    // The backup has a tilde after the full file name and holds the text from before this run.
    EXPECT_EQ(ReadBytes(folder / "cPoint.cls~"), kPoint);
    for (const char* line :
         {"    Private m_X As Double\r\n    Public Y As Double ' where it is\r\n",
          "Public Property Get X() As Double\r\n",
          "Public Property Let X(ByVal newValue As Double)\r\n"}) {
        EXPECT_NE(module.find(line), std::string::npos) << line << module;
    }
    // With the skeleton's bodies, the property reads and writes the renamed field.
    const RunResult y = Run({"encapsulate", "--module", file.string(), "--field", "Y"});
    ASSERT_EQ(y.status, 0) << y.err;
    const std::string both = ReadBytes(file);
    EXPECT_NE(both.find("    Private m_Y As Double ' where it is\r\n"), std::string::npos) << both;
    // The first text is the getter's assignment to its own name, the second the setter's
    // assignment from its argument. Both must use m_Y: a body that still named Y would call the
    // property itself.
    EXPECT_NE(both.find("Y = m_Y"), std::string::npos) << both;
    EXPECT_NE(both.find("m_Y = newValue"), std::string::npos) << both;
}

TEST_F(StubCommandsTest, APublicFieldThatCannotBeRenamedSafelyIsLeftAsItIs) {
    struct Row {
        const char* name;
        std::string declarations;
        std::string why;
    };
    // Each row makes the rewrite of a single line unsafe in another way: m_Name would be declared
    // twice, a colon puts a second statement on the line, an underscore carries the statement on,
    // and #If makes the declaration conditional. A continued line is reported with the same words
    // as a shared one.
    const Row rows[] = {
        {"its Private name is taken", "Public Name As String\r\nPrivate m_Name As Long\r\n",
         "Private name m_Name the module has already"},
        {"it shares its line with another statement", "Public Name As String: Dim k As Long\r\n",
         "shares its line"},
        {"it goes on over the next line", "Public Name _\r\n  As String\r\n", "shares its line"},
        {"it stands inside #If", "#If VBA7 Then\r\nPublic Name As String\r\n#End If\r\n",
         "inside #If"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = folder / "cName.cls";
        const std::string text =
            "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
            "Attribute VB_Name = \"cName\"\r\nOption Explicit\r\n" +
            row.declarations;
        WriteBytes(file, text);
        // A warning or a refusal that says why; the module keeps every byte.
        const RunResult result = Run({"encapsulate", "--module", file.string(), "--field", "Name"});
        EXPECT_NE(result.err.find(row.why), std::string::npos) << result.err;
        EXPECT_EQ(ReadBytes(file), text);
    }
}

TEST_F(StubCommandsTest, DeclaresGoAmongTheDeclarationsAsTheModuleAndTheLevelAllow) {
    // The parameters are separated by a line break in JSON and come out separated by a comma. The
    // first item gives no kind or return type, so the expected code shows the defaults, Function
    // and Long; the second is not marked public and is written Private.
    WriteBytes(folder / "d.json",
               R"({"declares": [{"name": "GetTickCount", "lib": "kernel32", "isPublic": true},)"
               R"( {"name": "SendMessage", "lib": "user32", "alias": "SendMessageA",)"
               R"( "parameterText": "ByVal hWnd As LongPtr\nByVal wMsg As Long",)"
               R"( "returnType": "LongPtr"}]})");
    const std::string description = (folder / "d.json").string();
    // A class takes a Public Declare only as Private, and says so.
    const RunResult cls = Run(
        {"insert", "--module", (folder / "cCircle.cls").string(), "--language", "7", description});
    ASSERT_EQ(cls.status, 0) << cls.err;
    EXPECT_NE(cls.err.find("Declare GetTickCount: a Declare is Public only in a standard module; "
                           "written Private"),
              std::string::npos)
        << cls.err;
    // At level 7 each declaration gets its own #If VBA7 block. The first branch has PtrSafe and
    // LongPtr; the #Else branch is for older versions that know neither word, so it drops PtrSafe
    // and turns LongPtr into Long.
    EXPECT_EQ(ReadBytes(folder / "cCircle.cls"),
              kCircle.substr(0, kCircle.size()) +
                  "#If VBA7 Then\r\n"
                  "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\r\n"
                  "#Else\r\n"
                  "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
                  "#End If\r\n"
                  "#If VBA7 Then\r\n"
                  "Private Declare PtrSafe Function SendMessage Lib \"user32\" Alias "
                  "\"SendMessageA\" (ByVal hWnd As LongPtr, ByVal wMsg As Long) As LongPtr\r\n"
                  "#Else\r\n"
                  "Private Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" "
                  "(ByVal hWnd As Long, ByVal wMsg As Long) As Long\r\n"
                  "#End If\r\n");
    // Again: the names are there, which is a clash; --strict refuses the warning alike.
    const RunResult again =
        Run({"insert", "--module", (folder / "cCircle.cls").string(), description});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("2 clashes"), std::string::npos) << again.err;
    // A standard module keeps Public; at level 4 the plain statement, before the procedures.
    const std::string standard =
        "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
        "Sub Main()\r\nEnd Sub\r\n";
    WriteBytes(folder / "Module1.bas", standard);
    // With --strict a warning would refuse the call, so success also shows that Public raises none
    // in a standard module.
    const RunResult bas = Run({"insert", "--module", (folder / "Module1.bas").string(), "--strict",
                               "--language", "4", description});
    ASSERT_EQ(bas.status, 0) << bas.err;
    // The new lines go directly after Option Explicit, ahead of the blank line and Main, because
    // VB allows no declarations after the first procedure. At level 4 there is just the plain
    // form, with Long for LongPtr.
    EXPECT_EQ(ReadBytes(folder / "Module1.bas"),
              "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n"
              "Public Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
              "Private Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" "
              "(ByVal hWnd As Long, ByVal wMsg As Long) As Long\r\n"
              "\r\nSub Main()\r\nEnd Sub\r\n");
    // With procedures, the declares come first on standard output and in the declarations.
    WriteBytes(folder / "both.json",
               R"({"declares": [{"name": "Beep", "lib": "kernel32", "kind": "Sub"}],)"
               R"( "procedures": [{"procName": "Ring"}]})");
    const RunResult both = Run({"generate", (folder / "both.json").string()});
    ASSERT_EQ(both.status, 0) << both.err;
    // A Sub has no return type, so nothing follows the parentheses. One blank line separates the
    // declares from the procedures.
    EXPECT_TRUE(both.out.starts_with("Private Declare Sub Beep Lib \"kernel32\" ()\r\n\r\n"))
        << both.out;
    EXPECT_NE(both.out.find("Public Sub Ring()"), std::string::npos) << both.out;
}

TEST_F(StubCommandsTest, ADeclareItemIsReadByItsFieldsAndRefusedWithItsPlace) {
    struct Row {
        const char* name;
        std::string json;
        std::string error;
    };
    // The start of a message tells where to look: declares[0] alone for a fault of the item, such
    // as a missing or unknown field, and declares[0].name for a fault in one field's value. The
    // last row's fault lies in the combination with finishMode 1, so it names no item.
    const Row rows[] = {
        {"no library", R"({"declares": [{"name": "F"}]})", "declares[0]: missing \"lib\""},
        {"a name that is no identifier", R"({"declares": [{"name": "1F", "lib": "k"}]})",
         "declares[0].name: must be a plain identifier"},
        {"an unknown field", R"({"declares": [{"name": "F", "lib": "k", "library": "k"}]})",
         "declares[0]: unknown field \"library\""},
        {"a kind of its own", R"({"declares": [{"name": "F", "lib": "k", "kind": "Property"}]})",
         "declares[0].kind: must be \"Sub\" or \"Function\""},
        {"an empty array", R"({"declares": []})", "declares: must be a non-empty array"},
        {"with a body alone",
         R"({"finishMode": 1, "declares": [{"name": "F", "lib": "k"}],)"
         R"( "procedures": [{"procName": "P"}]})",
         "a body alone (finishMode 1) takes no declares"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder / "bad.json", row.json);
        const RunResult result = Run({"generate", (folder / "bad.json").string()});
        // The file is rewritten for each row, and each fault must be found while the description
        // is read, with status 2 and not a partial output.
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// In a UTF-8 module the renamed line keeps its comment's bytes, also characters that
// Windows-1252 lacks, and the rest of the module keeps every byte.
TEST_F(StubCommandsTest, AUtf8ModulesRenamedLineKeepsItsComment) {
    const fs::path file = folder / "cTitle.cls";
    // The comment's characters are given as escaped bytes, so the test does not depend on the
    // encoding in which this source is saved.
    const std::string text =
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
        "Attribute VB_Name = \"cTitle\"\r\nOption Explicit\r\n"
        "Public Title As String ' "
        "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA\r\n";
    WriteBytes(file, text);
    const RunResult result = Run({"encapsulate", "--module", file.string(), "--field", "Title"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string module = ReadBytes(file);
    // Only the keyword and the name before the comment change. Passing the line through
    // Windows-1252 would lose these bytes, so finding them unchanged shows that the line was
    // handled as UTF-8.
    EXPECT_NE(module.find("Private m_Title As String ' \xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB"
                          "\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA\r\n"),
              std::string::npos)
        << module;
    // Everything in front of the renamed declaration, header and attribute included, is compared
    // byte for byte.
    EXPECT_TRUE(module.starts_with(text.substr(0, text.find("Public Title"))));
}

}  // namespace
}  // namespace stubsmith
