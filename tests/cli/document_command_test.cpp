// Tests of the command line over Office documents: components of a document, insert
// --document with its dry run, backup and refusals, on copies of real documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/compound_file.h"
#include "formats/module_text.h"
#include "formats/office_document.h"
#include "formats/zip_archive.h"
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

const fs::path kFixtures = STUBSMITH_OFFICE_FIXTURES;

constexpr const char* kDescription =
    R"({"procedures": [{"procName": "AddedByTest", "procType": 0, "isPublic": true}]})";

#define SKIP_WITHOUT_FIXTURES()                                                  \
    if (!fs::is_directory(kFixtures)) {                                          \
        GTEST_SKIP() << "the Office fixtures are not at " << kFixtures.string(); \
    }

// A copy of a fixture, writable by its owner, and a description beside it.
struct Copy {
    explicit Copy(const std::string& fixture, const std::string& name) {
        path = dir / name;
        fs::copy_file(kFixtures / fixture, path);
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        description = (dir / "d.json").string();
        WriteBytes(description, kDescription);
    }
    TemporaryDirectory dir;
    fs::path path;
    std::string description;
};

std::string ModuleSource(const std::string& bytes, const std::string& module) {
    const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    if (!document.ok()) return "unreadable: " + document.error().message;
    for (std::size_t i = 0; i < document->project.directory.modules.size(); ++i) {
        if (document->project.directory.modules[i].name == module) {
            return DocumentModuleSource(*document, i).value();
        }
    }
    return "no module";
}

TEST(DocumentCommandTest, ComponentsListsTheModulesWithTheirKinds) {
    SKIP_WITHOUT_FIXTURES();
    struct Row {
        const char* fixture;
        const char* name;  // the copy's: the kind of file is told by its bytes
        bool kinds;
        std::string out;
    };
    const Row rows[] = {
        {"poi-simplemacro.xlsm", "Book.xlsm", false,
         "Module1\nThisWorkbook\nSheet1\nSheet2\nSheet3\n"},
        {"poi-simplemacro.doc", "Letter.doc", true, "ThisDocument\tdocument\nModule1\tstandard\n"},
        {"progressbar-demo.xlsm", "Demo.bin", true,
         "ThisWorkbook\tdocument\nSheet1\tdocument\nProgressBar\tclass\nProgressForm\tform\n"
         "Demo\tstandard\nDemoClass\tclass\n"},
        {"poi-spanish.xls", "Libro.xls", false,
         "ThisWorkbook\nHoja1\nM\xC3\xB3"
         "dulo1\nHoja2\nHoja3\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        Copy copy(row.fixture, row.name);
        std::vector<std::string> args = {"components"};
        if (row.kinds) args.push_back("--kinds");
        args.push_back(copy.path.string());
        const RunResult result = RunCli(args);
        EXPECT_EQ(result.status, kExitSuccess) << result.err;
        EXPECT_EQ(result.out, row.out);
    }
    // A file named as a document that is none is told so, not read as a project file.
    TemporaryDirectory dir;
    for (const std::string name : {"Notes.xlsm", "Notes.DOC"}) {
        WriteBytes(dir.path() / name, "Type=Exe\r\nModule=M; M.bas\r\n");
        const RunResult result = RunCli({"components", (dir.path() / name).string()});
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_NE(result.err.find("not an Office document"), std::string::npos) << result.err;
    }
}

TEST(DocumentCommandTest, InsertsIntoAModuleAndKeepsEveryOtherPart) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("vbaweb-blank.xlsm", "Book.xlsm");
    const std::string before = ReadBytes(copy.path);
    const RunResult result = RunCli({"insert", "--document", copy.path.string(), "--component",
                                     "webhelpers", copy.description});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_NE(result.err.find("Inserted into WebHelpers"), std::string::npos) << result.err;
    const std::string after = ReadBytes(copy.path);
    const std::string source = ModuleSource(after, "WebHelpers");
    const std::string old = ModuleSource(before, "WebHelpers");
    // Compared without printing: the module is 116 KB.
    // Placed as in a module file.
    const RunResult generated = RunCli({"generate", copy.description});
    EXPECT_TRUE(source == InsertIntoModuleText(old, generated.out));
    EXPECT_TRUE(ModuleSource(after, "WebClient") == ModuleSource(before, "WebClient"));
    // The mode stays, and nothing is left beside the document.
    struct stat status {};
    ASSERT_EQ(::stat(copy.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.dir.Entries(), (std::set<std::string>{"Book.xlsm", "d.json"}));
}

TEST(DocumentCommandTest, ADryRunShowsTheModulesDiffAndABackupKeepsTheDocument) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("poi-simplemacro.docm", "Letter.docm");
    const std::string before = ReadBytes(copy.path);
    const fs::path here = fs::current_path();
    fs::current_path(copy.dir.path());
    const RunResult dry = RunCli({"insert", "--dry-run", "--document", "Letter.docm", "--component",
                                  "Module1", copy.description});
    fs::current_path(here);
    ASSERT_EQ(dry.status, kExitSuccess) << dry.err;
    EXPECT_EQ(dry.out.substr(0, dry.out.find("@@")),
              "--- a/Letter.docm/Module1\n+++ b/Letter.docm/Module1\n");
    EXPECT_NE(dry.out.find("+Public Sub AddedByTest()"), std::string::npos) << dry.out;
    EXPECT_EQ(ReadBytes(copy.path), before);

    const RunResult backed = RunCli({"insert", "--backup", "--document", copy.path.string(),
                                     "--component", "Module1", copy.description});
    ASSERT_EQ(backed.status, kExitSuccess) << backed.err;
    EXPECT_EQ(ReadBytes(copy.dir / "Letter.docm~"), before);
    EXPECT_NE(ReadBytes(copy.path), before);
}

TEST(DocumentCommandTest, RefusesChangingNothing) {
    SKIP_WITHOUT_FIXTURES();
    struct Row {
        const char* name;
        const char* fixture;
        const char* component;
        std::string description;
        const char* besideIt;  // a file made beside the document first
        std::vector<std::string> flags;
        int status;
        const char* message;
    };
    const std::string accented =
        R"({"procedures": [{"procName": "Cafe", "procType": 0, "remark": "Caf\u00e9"}]})";
    const Row rows[] = {
        {"a signed project",
         "xlsxwriter-signed.xlsm",
         "Module1",
         kDescription,
         nullptr,
         {},
         kExitFailure,
         "signed"},
        {"a locked project",
         "xlwings-locked.xlam",
         "Main",
         kDescription,
         nullptr,
         {},
         kExitFailure,
         "protected by a password"},
        {"a new module",
         "poi-simplemacro.xlsm",
         "Module2",
         kDescription,
         nullptr,
         {},
         kExitFailure,
         "adding a module to a document is not supported"},
        {"open in Office",
         "poi-simplemacro.xlsm",
         "Module1",
         kDescription,
         "~$Book.xlsm",
         {},
         kExitFailure,
         "open in another program"},
        {"open in Word, which shortens the owner file's name",
         "poi-simplemacro.xlsm",
         "Module1",
         kDescription,
         "~$ok.xlsm",
         {},
         kExitFailure,
         "open in another program"},
        {"open in LibreOffice",
         "poi-simplemacro.xlsm",
         "Module1",
         kDescription,
         ".~lock.Book.xlsm#",
         {"--dry-run"},
         kExitFailure,
         "open in another program"},
        // The description's texts are read for the project's code page: bad input, named
        // with its field.
        {"a character the code page lacks",
         "calamine-cp932.xlsm",
         "testVBA",
         accented,
         nullptr,
         {},
         kExitUsage,
         "procedures[0].remark: character U+00E9 cannot be written in code page 932"},
        {"a character the code page lacks, Cyrillic",
         "battleship.xlsm",
         "Macros",
         accented,
         nullptr,
         {},
         kExitUsage,
         "procedures[0].remark: character U+00E9 cannot be written in Windows-1251"},
        {"remove-signature without a document",
         nullptr,
         nullptr,
         kDescription,
         nullptr,
         {"--remove-signature"},
         kExitUsage,
         "--remove-signature goes with --document"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Copy copy(row.fixture ? row.fixture : "poi-simplemacro.xlsm", "Book.xlsm");
        WriteBytes(copy.description, row.description);
        if (row.besideIt) WriteBytes(copy.dir / row.besideIt, "owner");
        const std::string before = ReadBytes(copy.path);
        std::vector<std::string> args = {"insert"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        if (row.fixture) {
            args.insert(args.end(),
                        {"--document", copy.path.string(), "--component", row.component});
        } else {
            args.insert(args.end(), {"--module", copy.path.string()});
        }
        args.push_back(copy.description);
        const RunResult result = RunCli(args);
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_EQ(ReadBytes(copy.path), before);
    }
}

TEST(DocumentCommandTest, RemoveSignatureWritesASignedProjectWithoutItsSignature) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("xlsxwriter-signed.xlsm", "Book.xlsm");
    const RunResult result =
        RunCli({"insert", "--remove-signature", "--document", copy.path.string(), "--component",
                "Module1", copy.description});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    const std::string after = ReadBytes(copy.path);
    const Result<OfficeDocument> document = ReadOfficeDocument(after);
    ASSERT_TRUE(document.ok());
    EXPECT_FALSE(document->Signed());
    EXPECT_NE(ModuleSource(after, "Module1").find("Public Sub AddedByTest()"), std::string::npos);
}

// A binary workbook or document signed as Office signs one: a \x05DigitalSignature stream at
// the root of its compound file (the signature's bytes are the signer's; any will do to be
// found). None of the fixtures is signed, so the test signs a copy.
std::string SignedLegacyCopy(const fs::path& fixture) {
    Result<CompoundFile> file = ReadCompoundFile(ReadBytes(fixture));
    EXPECT_TRUE(file.ok());
    if (!file.ok()) return {};
    CompoundEntry signature;
    signature.name = u"\x05" + AsciiName("DigitalSignature");
    signature.data = std::string(2048, '\x30');
    file->entries.push_back(signature);
    std::vector<std::size_t>& children = file->entries[0].children;
    children.push_back(file->entries.size() - 1);
    std::sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
        return CompareEntryNames(file->entries[a].name, file->entries[b].name) < 0;
    });
    return WriteCompoundFile(*file);
}

TEST(DocumentCommandTest, ASignedBinaryDocumentIsRefusedOrWrittenWithoutItsSignature) {
    SKIP_WITHOUT_FIXTURES();
    const bool dump = fs::exists("/usr/bin/python3") && fs::exists(STUBSMITH_OFFICE_VBA_DUMP);
    // What olefile, which nobody here wrote, finds in the file.
    const auto olefile = [&](const fs::path& file, bool info) {
        std::vector<std::string> args = {"/usr/bin/python3", STUBSMITH_OFFICE_VBA_DUMP,
                                         "--olefile"};
        if (info) args.push_back("--project-info");
        args.push_back(file.string());
        const test_support::ProgramRun run = test_support::RunProgram(args, file.parent_path());
        EXPECT_EQ(run.status, 0) << run.out;
        return run.out;
    };
    for (const std::string name : {"poi-simplemacro.xls", "poi-simplemacro.doc"}) {
        SCOPED_TRACE(name);
        Copy copy(name, "Signed" + fs::path(name).extension().string());
        WriteBytes(copy.path, SignedLegacyCopy(kFixtures / name));
        const std::string before = ReadBytes(copy.path);
        ASSERT_TRUE(ReadOfficeDocument(before).value().Signed());
        if (dump) {
            EXPECT_NE(olefile(copy.path, true).find("signature: \\x05DigitalSignature"),
                      std::string::npos);
        }

        const std::vector<std::string> insert = {"insert",      "--document", copy.path.string(),
                                                 "--component", "Module1",    copy.description};
        const RunResult refused = RunCli(insert);
        EXPECT_EQ(refused.status, kExitFailure) << refused.err;
        EXPECT_NE(refused.err.find("signed"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--remove-signature"), std::string::npos) << refused.err;
        EXPECT_EQ(ReadBytes(copy.path), before) << "nothing written";

        std::vector<std::string> removing = insert;
        removing.insert(removing.begin() + 1, "--remove-signature");
        const RunResult written = RunCli(removing);
        ASSERT_EQ(written.status, kExitSuccess) << written.err;
        const std::string after = ReadBytes(copy.path);
        const Result<OfficeDocument> document = ReadOfficeDocument(after);
        ASSERT_TRUE(document.ok());
        EXPECT_FALSE(document->Signed());
        EXPECT_NE(ModuleSource(after, "Module1").find("Public Sub AddedByTest()"),
                  std::string::npos);
        if (dump) {
            EXPECT_NE(olefile(copy.path, true).find("signature: none"), std::string::npos);
            EXPECT_NE(olefile(copy.path, false).find("Public Sub AddedByTest()"),
                      std::string::npos);
        }
    }
}

TEST(DocumentCommandTest, ANewMemberOfAnInterfaceIsImplementedInTheDocument) {
    // The user adds a member to the interface IShip, then implements it in Ship, the class
    // that says Implements IShip; olefile, which nobody here wrote, reads back both.
    SKIP_WITHOUT_FIXTURES();
    Copy copy("battleship.xlsm", "Game.xlsm");
    WriteBytes(copy.description,
               R"({"procedures": [{"procName": "Extra", "procType": 1, "isPublic": true,)"
               R"( "returnType": 0, "returnTypeName": "Long",)"
               R"( "parameterText": "ByVal times As Integer"}]})");
    const RunResult member = RunCli(
        {"insert", "--document", copy.path.string(), "--component", "IShip", copy.description});
    ASSERT_EQ(member.status, kExitSuccess) << member.err;
    const std::string before = ModuleSource(ReadBytes(copy.path), "Ship");
    const RunResult implemented = RunCli({"implement", "--interface", "IShip", "--document",
                                          copy.path.string(), "--component", "Ship"});
    ASSERT_EQ(implemented.status, kExitSuccess) << implemented.err;
    const std::string after = ModuleSource(ReadBytes(copy.path), "Ship");
    ASSERT_TRUE(after.starts_with(before.substr(0, before.size() - 2))) << "the old code stays";
    EXPECT_NE(after.find("Private Function IShip_Extra(ByVal times As Integer) As Long"),
              std::string::npos)
        << after.substr(before.size() - 2);
    if (fs::exists("/usr/bin/python3") && fs::exists(STUBSMITH_OFFICE_VBA_DUMP)) {
        const test_support::ProgramRun run = test_support::RunProgram(
            {"/usr/bin/python3", STUBSMITH_OFFICE_VBA_DUMP, "--olefile", copy.path.string()},
            copy.dir.path());
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("Private Function IShip_Extra(ByVal times As Integer) As Long"),
                  std::string::npos);
    }
}

TEST(DocumentCommandTest, AFormsCodeIsWrittenWithItsDesignerKept) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("progressbar-demo.xlsm", "Book.xlsm");
    const std::string before = ReadBytes(copy.path);
    const RunResult result = RunCli({"insert", "--document", copy.path.string(), "--component",
                                     "ProgressForm", copy.description});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    const std::string after = ReadBytes(copy.path);
    EXPECT_NE(ModuleSource(after, "ProgressForm").find("Public Sub AddedByTest()"),
              std::string::npos);
    // The form's designer storage, beside the VBA storage, keeps every stream.
    const Result<OfficeDocument> old = ReadOfficeDocument(before);
    const Result<OfficeDocument> fresh = ReadOfficeDocument(after);
    ASSERT_TRUE(old.ok() && fresh.ok());
    const std::optional<std::size_t> a = old->file.Child(0, u"ProgressForm");
    const std::optional<std::size_t> b = fresh->file.Child(0, u"ProgressForm");
    ASSERT_TRUE(a && b);
    const CompoundEntry& x = old->file.entries[*a];
    const CompoundEntry& y = fresh->file.entries[*b];
    EXPECT_EQ(x.classId, y.classId);
    EXPECT_EQ(x.modified, y.modified);
    ASSERT_EQ(x.children.size(), y.children.size());
    for (std::size_t i = 0; i < x.children.size(); ++i) {
        EXPECT_TRUE(old->file.entries[x.children[i]].data ==
                    fresh->file.entries[y.children[i]].data);
    }
}

TEST(DocumentCommandTest, TheStubCommandsReadAndWriteADocumentsModules) {
    SKIP_WITHOUT_FIXTURES();
    Copy book("poi-simplemacro.xlsm", "Book.xlsm");
    // A document module's own events: ThisWorkbook is a Workbook by its VB_Base.
    const RunResult handlers = RunCli({"handlers", "--document", book.path.string(), "--component",
                                       "ThisWorkbook", "--object", "Workbook", "--event", "Open"});
    ASSERT_EQ(handlers.status, kExitSuccess) << handlers.err;
    EXPECT_NE(
        ModuleSource(ReadBytes(book.path), "ThisWorkbook").find("Private Sub Workbook_Open()"),
        std::string::npos);
    EXPECT_NE(ModuleSource(ReadBytes(book.path), "Module1").find("Sub TestMacro()"),
              std::string::npos);

    // A form's events, and a class's fields, read from the project's modules.
    Copy demo("progressbar-demo.xlsm", "Demo.xlsm");
    const RunResult members =
        RunCli({"members", "--document", demo.path.string(), "--component", "ProgressForm"});
    ASSERT_EQ(members.status, kExitSuccess) << members.err;
    EXPECT_NE(members.out.find("Private Sub UserForm_Initialize()"), std::string::npos)
        << members.out;
    Copy web("vbaweb-blank.xlsm", "Web.xlsm");
    const std::string before = ReadBytes(web.path);
    const RunResult fields = RunCli(
        {"encapsulate", "--dry-run", "--document", web.path.string(), "--component", "WebClient"});
    ASSERT_EQ(fields.status, kExitSuccess) << fields.err;
    EXPECT_NE(fields.out.find("+Public Property Get "), std::string::npos) << fields.out;
    EXPECT_EQ(ReadBytes(web.path), before) << "a dry run";
    // A class module's VB_Base is the plain class Office gives every class module: no
    // document module of an unknown host.
    const RunResult classMembers =
        RunCli({"members", "--document", web.path.string(), "--component", "WebClient"});
    ASSERT_EQ(classMembers.status, kExitSuccess) << classMembers.err;
    EXPECT_EQ(classMembers.err, "");
    EXPECT_NE(classMembers.out.find("Private Sub Class_Initialize()"), std::string::npos);
    // A module the project does not have is bad input, as for a project.
    EXPECT_EQ(RunCli({"members", "--document", web.path.string(), "--component", "Nope"}).status,
              kExitUsage);
}

// battleship.xlsm (code page 1251) with its module Macros renamed to a Cyrillic name that
// Windows-1252 cannot hold: in the dir stream, the PROJECT stream, its stream and its source.
std::string WithCyrillicModule(const std::string& bytes) {
    Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    OfficeDocument& d = *document;
    const std::string cyrillic = "\xCC\xE0\xEA\xF0\xEE\xF1";  // Макрос in code page 1251
    const std::u16string wide = u"\u041C\u0430\u043A\u0440\u043E\u0441";
    const auto replaceAll = [](std::string& text, std::string_view from, std::string_view to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
            text.replace(at, from.size(), to);
        }
    };
    std::size_t index = 0;
    while (d.project.directory.modules[index].name != "Macros") ++index;
    replaceAll(d.project.directory.bytes, "Macros", cyrillic);
    std::string wideBytes;
    for (const char16_t c : wide) {
        wideBytes.push_back(static_cast<char>(c & 0xFF));
        wideBytes.push_back(static_cast<char>(c >> 8));
    }
    replaceAll(d.project.directory.bytes, std::string("M\0a\0c\0r\0o\0s\0", 12), wideBytes);
    std::string source = DocumentModuleSource(d, index).value();
    replaceAll(source, "\"Macros\"", "\"" + cyrillic + "\"");
    const std::size_t vba = d.project.vbaStorage;
    CompoundEntry& stream = d.file.entries[*d.file.Child(vba, u"Macros")];
    stream.name = wide;
    std::vector<std::size_t>& children = d.file.entries[vba].children;
    std::sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
        return CompareEntryNames(d.file.entries[a].name, d.file.entries[b].name) < 0;
    });
    std::string& project = d.file.entries[*d.file.Child(0, u"PROJECT")].data;
    replaceAll(project, "Macros", cyrillic);
    d.project.directory.modules[index].name = cyrillic;
    d.project.directory.modules[index].streamName = wide;
    return WriteOfficeDocument(d, {{index, source}}, false).value();
}

TEST(DocumentCommandTest, AModuleNameTheCoreCannotHoldIsListedAndFoundInUtf8) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("battleship.xlsm", "Ship.xlsm");
    WriteBytes(copy.path, WithCyrillicModule(ReadBytes(copy.path)));
    const RunResult listed = RunCli({"components", "--kinds", copy.path.string()});
    ASSERT_EQ(listed.status, kExitSuccess) << listed.err;
    EXPECT_NE(listed.out.find("\n\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE\xD1\x81\tstandard\n"),
              std::string::npos)
        << listed.out;
    const RunResult z = RunCli({"components", "-z", copy.path.string()});
    EXPECT_NE(z.out.find(std::string("\0\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE\xD1\x81\0", 14)),
              std::string::npos);
    const RunResult inserted =
        RunCli({"insert", "--document", copy.path.string(), "--component",
                "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE\xD1\x81", copy.description});
    ASSERT_EQ(inserted.status, kExitSuccess) << inserted.err;
    EXPECT_NE(ModuleSource(ReadBytes(copy.path), "\xCC\xE0\xEA\xF0\xEE\xF1").find("AddedByTest"),
              std::string::npos);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

// Declares alone go among a document module's declarations through the edit of a module:
// Private in the workbook's own module with a warning, Public kept in a standard module; the
// other modules keep their source.
TEST(DocumentCommandTest, DeclaresGoIntoADocumentsModulesAsTheirKindsAllow) {
    SKIP_WITHOUT_FIXTURES();
    Copy copy("vbaweb-blank.xlsm", "Book.xlsm");
    WriteBytes(copy.dir / "declares.json",
               R"({"declares": [{"name": "GetTickCount", "lib": "kernel32", "isPublic": true}]})");
    const std::string declares = (copy.dir / "declares.json").string();
    const std::string before = ReadBytes(copy.path);
    const RunResult workbook = RunCli({"insert", "--document", copy.path.string(), "--component",
                                       "ThisWorkbook", "--language", "7", declares});
    ASSERT_EQ(workbook.status, kExitSuccess) << workbook.err;
    EXPECT_NE(workbook.err.find("a Declare is Public only in a standard module; written Private"),
              std::string::npos)
        << workbook.err;
    const std::string once = ReadBytes(copy.path);
    const std::string source = ModuleSource(once, "ThisWorkbook");
    EXPECT_NE(source.find("#If VBA7 Then\r\nPrivate Declare PtrSafe Function GetTickCount Lib "
                          "\"kernel32\" () As Long\r\n#Else\r\n"),
              std::string::npos)
        << source;
    const RunResult standard = RunCli({"insert", "--document", copy.path.string(), "--component",
                                       "WebHelpers", "--language", "6", declares});
    ASSERT_EQ(standard.status, kExitSuccess) << standard.err;
    const std::string helpers = ModuleSource(ReadBytes(copy.path), "WebHelpers");
    // After the module's last declaration, before its first procedure.
    EXPECT_NE(helpers.find("Public AsyncRequests As Dictionary\r\nPublic Declare Function "
                           "GetTickCount Lib \"kernel32\" () As Long\r\n\r\n"),
              std::string::npos);
    EXPECT_TRUE(ModuleSource(ReadBytes(copy.path), "WebClient") ==
                ModuleSource(before, "WebClient"));
}

}  // namespace
}  // namespace stubsmith
