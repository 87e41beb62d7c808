// Tests of Office documents as projects of the environment on disk: their modules as
// components, insertion in the module's own line ends, and what changes under the lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "environment/disk_environment.h"
#include "environment/insertion_history.h"
#include "formats/office_document.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// The path is fixed when the test is compiled, but whether a folder is there is checked anew each
// time a test runs.
const fs::path kFixtures = STUBSMITH_OFFICE_FIXTURES;

// GTEST_SKIP returns from the function it stands in, so this is a macro for use in the test body
// itself; in a helper function it would leave only the helper. It has to come before the first
// copy of a fixture, since fs::copy_file throws when its source does not exist.
#define SKIP_WITHOUT_FIXTURES()                                                  \
    if (!fs::is_directory(kFixtures)) {                                          \
        GTEST_SKIP() << "the Office fixtures are not at " << kFixtures.string(); \
    }

// The lines end in CR LF, so a module that uses another line end shows whether the insertion
// converted them.
constexpr const char* kInserted = "Public Sub Added()\r\nEnd Sub\r\n";

// Parses the bytes afresh on each call, so a test sees what is in the file and not what an
// environment remembers. `module` counts from 0. Bytes that cannot be read give the word
// "unreadable", which makes a comparison fail with a plain message instead of using a document
// that is not there.
std::string Source(const std::string& bytes, std::size_t module) {
    const Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    return document.ok() ? DocumentModuleSource(*document, module).value() : "unreadable";
}

// The document with module `module`'s source made `source`.
std::string WithSource(const std::string& bytes, std::size_t module, const std::string& source) {
    // The result is used unchecked, so the bytes must be those of a readable document. Nothing is
    // written to disk here: the caller gets the new bytes and stores them itself.
    Result<OfficeDocument> document = ReadOfficeDocument(bytes);
    return WriteOfficeDocument(*document, {{module, source}}, false).value();
}

// Gives a test its own copy of one document and a file with the text to insert, so that no
// insertion reaches the shared fixtures. `dir` is declared first because the two paths lie in it.
struct Fixture {
    explicit Fixture(const std::string& fixture) {
        document = dir / fixture;
        fs::copy_file(kFixtures / fixture, document);
        // copy_file may carry over the source's permissions, and a read-only fixture would then
        // give a copy that refuses insertions. The owner's read and write bits replace whatever
        // was copied.
        fs::permissions(document, fs::perms::owner_read | fs::perms::owner_write);
        insertion = dir / "insertion.txt";
        WriteBytes(insertion, kInserted);
    }
    TemporaryDirectory dir;
    fs::path document;
    fs::path insertion;
};

TEST(DocumentEnvironmentTest, TheModulesAreTheComponentsWithTheirKinds) {
    SKIP_WITHOUT_FIXTURES();
    Fixture f("oletools-forms.docm");
    DiskEnvironment environment;
    ASSERT_TRUE(environment.OpenDocument(f.document).ok());
    EXPECT_TRUE(environment.DocumentOpen());
    const std::shared_ptr<DiskProject>& project = environment.Project();
    EXPECT_EQ(project->Name(), "Project");
    std::vector<std::string> seen;
    for (const std::shared_ptr<DiskComponent>& component : project->ComponentList()) {
        // Builds entries such as "NewMacros:standard". The kind is used unchecked, so this relies
        // on each component of an opened document having one.
        seen.push_back(component->ComponentName() + ":" +
                       std::string(VbaModuleKindName(*component->DocumentKind())));
    }
    // Comparing whole vectors checks the order and the spelling of the names too, as in TEST1
    // beside Test2.
    EXPECT_EQ(seen, (std::vector<std::string>{"ThisDocument:document", "UserFormTEST1:form",
                                              "UserFormTest2:form", "NewMacros:standard"}));
    // The module is called NewMacros, so this lookup succeeds only if case is ignored.
    EXPECT_TRUE(environment.FindComponent("newmacros").ok());
    const Result<std::shared_ptr<DiskComponent>> missing = environment.FindComponent("Module9");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("adding a module"), std::string::npos);
    // The code as the core reads it, and the document is not a project file.
    EXPECT_NE((*environment.FindComponent("NewMacros"))->ReadCode().value().find("Sub "),
              std::string::npos);
    DiskEnvironment other;
    EXPECT_FALSE(other.OpenDocument(kFixtures / "SOURCES.md").ok());
}

TEST(DocumentEnvironmentTest, InsertedLinesTakeTheModulesLineEnds) {
    SKIP_WITHOUT_FIXTURES();
    Fixture f("poi-simplemacro.docm");
    // A module saved by Office for the Mac ends its lines with CR alone.
    const std::string original = ReadBytes(f.document);
    std::string macSource = Source(original, 1);
    ASSERT_NE(macSource.find("TestMacro"), std::string::npos);
    // Drops the LF of each CR LF pair. With "a\r\nb" the pair is found at 1, the character at 2 is
    // erased, and the search goes on from 2, where "b" now stands. An LF without a CR before it
    // would stay.
    for (std::size_t at = 0; (at = macSource.find("\r\n", at)) != std::string::npos;) {
        macSource.erase(at + 1, 1);
        ++at;
    }
    WriteBytes(f.document, WithSource(original, 1, macSource));
    DiskEnvironment environment;
    ASSERT_TRUE(environment.OpenDocument(f.document).ok());
    const std::shared_ptr<DiskComponent> module = *environment.FindComponent("Module1");
    ASSERT_TRUE(module->InsertFile(f.insertion).ok());
    const std::string after = Source(ReadBytes(f.document), 1);
    // The module ends with a blank line already.
    ASSERT_TRUE(macSource.ends_with("End Sub\r\r"));
    // The module already ends in a blank line, so the text follows it directly, with each CR LF
    // turned into CR. In the next test the module lacks that blank line and one is added.
    EXPECT_EQ(after, macSource + "Public Sub Added()\rEnd Sub\r");
    EXPECT_EQ(after.find('\n'), std::string::npos);
}

TEST(DocumentEnvironmentTest, AnInsertionReadsTheDocumentAgainUnderTheLock) {
    SKIP_WITHOUT_FIXTURES();
    Fixture f("poi-simplemacro.xlsm");
    DiskEnvironment environment;
    ASSERT_TRUE(environment.OpenDocument(f.document).ok());
    // In this workbook Module1 is module 0, whereas in the Word fixtures it is module 1. The
    // component is fetched before the file changes below, so it starts from what is by then old
    // text.
    const std::shared_ptr<DiskComponent> module = *environment.FindComponent("Module1");
    // Another program saved the document after it was opened: its text is kept.
    const std::string theirs = Source(ReadBytes(f.document), 0) + "' saved by someone else\r\n";
    WriteBytes(f.document, WithSource(ReadBytes(f.document), 0, theirs));
    ASSERT_TRUE(module->InsertFile(f.insertion).ok());
    // Their last line survives only if the insertion worked from the file's present text. That
    // line is not blank, so an empty line is put before the inserted text.
    EXPECT_EQ(Source(ReadBytes(f.document), 0), theirs + "\r\n" + kInserted);
    // A document that stopped being one is refused, and left as it is.
    WriteBytes(f.document, "not a document any more");
    const Result<void> refused = module->InsertFile(f.insertion);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(ReadBytes(f.document), "not a document any more");
}

TEST(DocumentEnvironmentTest, ADocumentBehindALinkOutOfItsFolderNeedsConsent) {
    SKIP_WITHOUT_FIXTURES();
    Fixture f("poi-simplemacro.xlsm");
    // A second directory holds the link, so the document it leads to lies outside the folder that
    // was opened.
    TemporaryDirectory here;
    fs::create_symlink(f.document, here / "Book.xlsm");
    const std::string before = ReadBytes(f.document);
    // The refusal has to come first: it must leave the bytes equal to `before`, which the agreed
    // round then changes.
    for (const bool agree : {false, true}) {
        DiskEnvironment environment;
        bool asked = false;
        environment.SetOutsideConsent([&](const std::string&, const fs::path&) {
            asked = true;
            return agree;
        });
        // Opening succeeds in both rounds, so a refusal bears on the insertion alone.
        ASSERT_TRUE(environment.OpenDocument(here / "Book.xlsm").ok());
        const Result<void> inserted =
            (*environment.FindComponent("Module1"))->InsertFile(f.insertion);
        EXPECT_TRUE(asked);
        EXPECT_EQ(inserted.ok(), agree);
        EXPECT_EQ(ReadBytes(f.document) == before, !agree);
        // The link stays a link: the document it leads to was replaced.
        EXPECT_TRUE(fs::is_symlink(here / "Book.xlsm"));
    }
}

TEST(DocumentEnvironmentTest, AnInsertionIsUndoneInTheModuleWhileItHoldsWhatWasWritten) {
    SKIP_WITHOUT_FIXTURES();
    Fixture f("poi-simplemacro.doc");
    DiskEnvironment environment;
    InsertionHistory history;
    // The history learns of insertions only through this signal, so it is connected before the
    // first one.
    const Connection heard =
        environment.ModuleWritten().Connect([&](const ModuleInsertion& i) { history.Record(i); });
    ASSERT_TRUE(environment.OpenDocument(f.document).ok());
    const std::shared_ptr<DiskComponent> module = *environment.FindComponent("Module1");
    const std::string original = ReadBytes(f.document);
    const std::string before = Source(original, 1);
    // Round 0 inserts and undoes; round 1 inserts again through the same component and then
    // changes the module from outside. The first undo empties the history, so its size is 1 after
    // either insertion.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(module->InsertFile(f.insertion).ok());
        ASSERT_EQ(history.Size(), 1u);
        ASSERT_TRUE(history.Newest().inDocument);
        if (round == 1) {
            // Someone changed the module since: it stays, and the insertion is forgotten.
            const std::string changed = Source(ReadBytes(f.document), 1) + "' edited\r\n";
            WriteBytes(f.document, WithSource(ReadBytes(f.document), 1, changed));
            ASSERT_FALSE(history.UndoNewest().ok());
            EXPECT_EQ(Source(ReadBytes(f.document), 1), changed);
            EXPECT_TRUE(history.Empty());
            break;
        }
        const Result<UndoneStep> undone = history.UndoNewest();
        ASSERT_TRUE(undone.ok()) << undone.error().Describe();
        EXPECT_EQ(Source(ReadBytes(f.document), 1), before);
        // The other module and the document's own streams are as they were.
        EXPECT_EQ(Source(ReadBytes(f.document), 0), Source(original, 0));
        const Result<OfficeDocument> document = ReadOfficeDocument(ReadBytes(f.document));
        ASSERT_TRUE(document.ok());
        const Result<OfficeDocument> old = ReadOfficeDocument(original);
        // The stream is looked up separately in each file, so its index may differ between them.
        // EXPECT_TRUE around == keeps a failure from printing the binary data.
        EXPECT_TRUE(document->file.entries[*document->file.Child(0, u"WordDocument")].data ==
                    old->file.entries[*old->file.Child(0, u"WordDocument")].data);
    }
}

TEST(DocumentEnvironmentTest, AnUndoWaitsWhileAnotherProgramHasTheDocumentOpen) {
    // The owner files of Office and LibreOffice refuse the undoing as they refuse an
    // insertion, changing nothing, and the insertion can be undone once they are gone.
    SKIP_WITHOUT_FIXTURES();
    // Three ways to name an owner file for Book.xlsm: the whole name between ".~lock." and "#",
    // the whole name after "~$", and "~$" in place of the first two letters, which leaves
    // "~$ok.xlsm".
    for (const std::string owner : {".~lock.Book.xlsm#", "~$Book.xlsm", "~$ok.xlsm"}) {
        SCOPED_TRACE(owner);
        TemporaryDirectory dir;
        const fs::path document = dir.path() / "Book.xlsm";
        fs::copy_file(kFixtures / "poi-simplemacro.xlsm", document);
        fs::permissions(document, fs::perms::owner_read | fs::perms::owner_write);
        WriteBytes(dir.path() / "insertion.txt", kInserted);
        DiskEnvironment environment;
        InsertionHistory history;
        const Connection heard = environment.ModuleWritten().Connect(
            [&](const ModuleInsertion& i) { history.Record(i); });
        ASSERT_TRUE(environment.OpenDocument(document).ok());
        const std::string original = ReadBytes(document);
        ASSERT_TRUE(
            (*environment.FindComponent("Module1"))->InsertFile(dir.path() / "insertion.txt").ok());
        const std::string inserted = ReadBytes(document);

        // The owner file is made only after the insertion, which would otherwise be refused
        // itself.
        WriteBytes(dir.path() / owner, "");
        const Result<UndoneStep> refused = history.UndoNewest();
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().Describe().find("open in another program"), std::string::npos)
            << refused.error().Describe();
        EXPECT_EQ(ReadBytes(document), inserted) << "nothing written";
        // Unlike a module changed since, which makes the history drop its step, this refusal keeps
        // the step for a later try.
        ASSERT_EQ(history.Size(), 1u) << "the insertion can still be undone";

        fs::remove(dir.path() / owner);
        ASSERT_TRUE(history.UndoNewest().ok());
        const std::size_t modules =
            ReadOfficeDocument(original).value().project.directory.modules.size();
        for (std::size_t i = 0; i < modules; ++i) {
            EXPECT_EQ(Source(ReadBytes(document), i), Source(original, i)) << "module " << i;
        }
    }
}

}  // namespace
}  // namespace stubsmith
