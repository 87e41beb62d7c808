// Tests of the add-in: its entry in VB.INI, its connection and disconnection, its menu item,
// and a whole session of the headless host that ends with a procedure in a module file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "addin/stubsmith_addin.h"
#include "environment/host_session.h"
#include "environment/memory_environment.h"
#include "tests/addin/addin_fixture.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::AddInWorld;
using test_support::FillFunction;
using test_support::ReadBytes;
using test_support::TypeInto;
using test_support::WriteBytes;

class AddInTest : public testing::Test, public AddInWorld {};

TEST_F(AddInTest, TheEntryRoutineEntersTheAddInWhereVbIniLacksIt) {
    struct Row {
        const char* name;
        std::optional<std::string> before;  // none: no VB.INI at all
        std::string after;
    };
    const Row rows[] = {
        {"no VB.INI", std::nullopt,
         "[Add-Ins32]\r\nStubsmith.Connector=0\r\n\r\n[Add-Ins16]\r\nStubsmith.Connector=0\r\n"},
        {"checked in one section, absent from the other",
         "[Add-Ins16]\r\nStubsmith.Connector=1\r\n",
         "[Add-Ins16]\r\nStubsmith.Connector=1\r\n\r\n[Add-Ins32]\r\nStubsmith.Connector=0\r\n"},
        {"comments and other sections survive byte for byte",
         "; VB.INI of the build machine\r\n"
         "[Visual Basic]\r\n"
         "vbpath=C:\\VB\r\n"
         "\r\n"
         "[add-ins32]\r\n"
         "AppWizard.Wizard=1\r\n"
         "  ; keep this one\r\n"
         "\r\n"
         "[Add-Ins16]\r\n"
         "stubsmith.connector = 1\r\n",
         "; VB.INI of the build machine\r\n"
         "[Visual Basic]\r\n"
         "vbpath=C:\\VB\r\n"
         "\r\n"
         "[add-ins32]\r\n"
         "AppWizard.Wizard=1\r\n"
         "  ; keep this one\r\n"
         "Stubsmith.Connector=0\r\n"
         "\r\n"
         "[Add-Ins16]\r\n"
         "stubsmith.connector = 1\r\n"},
        {"a value starting with * counts as absent",
         "[Add-Ins32]\r\nStubsmith.Connector=*\r\n[Add-Ins16]\r\nStubsmith.Connector=0\r\n",
         "[Add-Ins32]\r\nStubsmith.Connector=0\r\n[Add-Ins16]\r\nStubsmith.Connector=0\r\n"},
        {"an empty value is a value",
         "[Add-Ins32]\r\nStubsmith.Connector=\r\n[Add-Ins16]\r\nStubsmith.Connector=1\r\n",
         "[Add-Ins32]\r\nStubsmith.Connector=\r\n[Add-Ins16]\r\nStubsmith.Connector=1\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(Ini());
        if (row.before) WriteBytes(Ini(), *row.before);
        StubsmithProgram program(Services());
        program.Main(StartMode::kAutomation);
        EXPECT_EQ(ReadBytes(Ini()), row.after);
    }
}

TEST_F(AddInTest, AVbIniThatCannotBeWrittenDoesNotStopTheStart) {
    fs::create_directory(Ini());
    StubsmithProgram program(Services());
    program.Main(StartMode::kStandalone);
    EXPECT_TRUE(program.RoutineWizard().Loaded());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(AddInTest, StartedByItselfTheWizardShowsAtOnceWithoutAnEnvironment) {
    std::shared_ptr<StubsmithProgram> program = Server().Start(StartMode::kStandalone);
    frmRoutineWiz& wizard = program->RoutineWizard();
    ASSERT_TRUE(wizard.Loaded());
    EXPECT_FALSE(program->VBInstance());
    EXPECT_EQ(wizard.GetCodeModuleName(), "");
    FillFunction(wizard, "Calc");
    EXPECT_FALSE(wizard.Controls().optCopyTo(1).Enabled());

    // Started by the environment, it waits to be connected.
    StubsmithProgram waiting(Services());
    waiting.Main(StartMode::kAutomation);
    EXPECT_FALSE(waiting.RoutineWizard().Loaded());
}

TEST_F(AddInTest, ConnectAddInPutsTheItemOnTheMenuAndItsClicksShowTheWizard) {
    auto environment = std::make_shared<MemoryEnvironment>();
    std::shared_ptr<AddInConnector> created = registry.Find("stubsmith.connector")->create();
    auto& connector = static_cast<Connector&>(*created);
    ASSERT_TRUE(connector.ConnectAddIn(environment).ok());
    std::shared_ptr<StubsmithProgram> program = Server().Program();
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Mode(), StartMode::kAutomation);
    // The program holds the environment, behind its guard: what it answers is this one's.
    ASSERT_TRUE(program->VBInstance());
    environment->OpenCodeWindow("Module1");
    EXPECT_TRUE(program->VBInstance().Get()->FindWindow(kCodeWindowClass, "Module1"));
    EXPECT_EQ(environment->MenuCaptions(), std::vector<std::string>{"&Stubsmith"});
    EXPECT_EQ(connector.ConnectItems[1]->CommandIndex, 1);
    EXPECT_EQ(environment->Connections(), 1);
    EXPECT_FALSE(program->RoutineWizard().Loaded());

    ASSERT_TRUE(environment->ChooseMenuItem("&Stubsmith"));
    frmRoutineWiz& wizard = program->RoutineWizard();
    ASSERT_TRUE(wizard.Loaded());
    TypeInto(wizard, wizard.Controls().txtProcName, "Calc");
    wizard.Controls().cmdWizard(3).Click();
    const int page = wizard.State().currentPage;
    // Chosen again while the wizard is open, the same form comes forward as it is.
    ASSERT_TRUE(environment->ChooseMenuItem("&Stubsmith"));
    EXPECT_EQ(wizard.State().currentPage, page);
    wizard.Controls().cmdWizard(2).Click();
    EXPECT_EQ(wizard.Controls().txtProcName.Text(), "Calc");
    // As the host does before it lets go: the environment and the add-in hold each other
    // (the menu holds the item's sink, the program the environment) until then.
    connector.DisconnectAddIn(0);
}

TEST_F(AddInTest, DisconnectAddInRunsEveryStepAndLetsNoErrorOut) {
    struct Row {
        const char* name;
        std::function<void(MemoryEnvironment&, Connector&)> disconnect;
    };
    const Row rows[] = {
        {"once", [](MemoryEnvironment&, Connector& c) { c.DisconnectAddIn(0); }},
        {"twice",
         [](MemoryEnvironment&, Connector& c) {
             c.DisconnectAddIn(0);
             c.DisconnectAddIn(1);
         }},
        {"after the menu is gone",
         [](MemoryEnvironment& e, Connector& c) {
             e.failMenu = true;
             c.DisconnectAddIn(0);
             e.failMenu = false;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto environment = std::make_shared<MemoryEnvironment>();
        std::shared_ptr<AddInConnector> created = registry.Find("Stubsmith.Connector")->create();
        auto& connector = static_cast<Connector&>(*created);
        ASSERT_TRUE(connector.ConnectAddIn(environment).ok());
        std::shared_ptr<StubsmithProgram> program = Server().Program();
        environment->ChooseMenuItem("&Stubsmith");
        // Entries the user would be asked about on Exit; the end of the process asks nothing.
        TypeInto(program->RoutineWizard(), program->RoutineWizard().Controls().txtProcName, "Calc");

        EXPECT_NO_THROW(row.disconnect(*environment, connector));
        EXPECT_EQ(environment->Connections(), 0);
        EXPECT_FALSE(program->VBInstance());
        EXPECT_TRUE(program->Ended());
        EXPECT_FALSE(program->RoutineWizard().Loaded());
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_FALSE(Server().Program()) << "the process ended with its connection";
        // Clicks on an item left behind reach nobody.
        EXPECT_FALSE(environment->ChooseMenuItem("&Stubsmith") &&
                     program->RoutineWizard().Loaded());
    }
}

TEST_F(AddInTest, AFailureToConnectComesBackAsTheResult) {
    auto environment = std::make_shared<MemoryEnvironment>();
    environment->failMenu = true;
    std::shared_ptr<AddInConnector> connector = registry.Find("Stubsmith.Connector")->create();
    Result<void> connected;
    EXPECT_NO_THROW(connected = connector->ConnectAddIn(environment));
    ASSERT_FALSE(connected.ok());
    EXPECT_EQ(connected.error().message, "the Add-Ins menu cannot be reached");
    EXPECT_FALSE(connector->ConnectAddIn(nullptr).ok());
}

// The host's side: a session over the Inventory project with a fresh Windows directory.
class HostedAddInTest : public AddInTest {
  protected:
    HostedAddInTest() : session(registry, App()) {}

    // Starts the host, opens the project and connects the add-in in the Add-In Manager.
    void Connect() {
        EXPECT_TRUE(session.Start().empty());
        ASSERT_TRUE(session.OpenProject(Vbp()).ok());
        ASSERT_TRUE(session.SetConnected("Stubsmith.Connector", true).ok());
    }
    // Opens and selects Module1's code window and chooses the add-in's menu item.
    frmRoutineWiz& OpenWizardOnModule1() {
        EXPECT_TRUE(session.OpenCodeWindow("Module1").ok());
        EXPECT_TRUE(session.Select({"Module1"}).ok());
        EXPECT_TRUE(session.ChooseMenuItem("&Stubsmith"));
        return Server().Program()->RoutineWizard();
    }
    void FinishToCodeWindow(frmRoutineWiz& wizard) {
        ASSERT_TRUE(wizard.Controls().optCopyTo(1).Enabled());
        wizard.Controls().optCopyTo(1).Click();
        wizard.Controls().cmdWizard(4).Click();
    }

    HostSession session;
};

TEST_F(HostedAddInTest, AWholeSessionPutsTheProcedureIntoModule1sFile) {
    EXPECT_TRUE(session.Start().empty());
    // The entry routine ran as the system starts a registered server, so a fresh Windows
    // directory has the add-in's entries, unchecked.
    EXPECT_EQ(
        ReadBytes(Ini()),
        "[Add-Ins32]\r\nStubsmith.Connector=0\r\n\r\n[Add-Ins16]\r\nStubsmith.Connector=0\r\n");
    EXPECT_EQ(session.AddIns(), (std::vector<AddInEntry>{{"Stubsmith.Connector", false}}));
    ASSERT_TRUE(session.OpenProject(Vbp()).ok());
    ASSERT_TRUE(session.SetConnected("Stubsmith.Connector", true).ok());
    EXPECT_EQ(
        ReadBytes(Ini()),
        "[Add-Ins32]\r\nStubsmith.Connector=1\r\n\r\n[Add-Ins16]\r\nStubsmith.Connector=0\r\n");
    EXPECT_EQ(session.MenuCaptions(), std::vector<std::string>{"&Stubsmith"});

    const std::string before = ReadBytes(Module1());
    frmRoutineWiz& wizard = OpenWizardOnModule1();
    ASSERT_TRUE(wizard.Loaded());
    EXPECT_EQ(wizard.GetCodeModuleName(), "Module1");
    FillFunction(wizard, "Calc");
    FinishToCodeWindow(wizard);

    EXPECT_FALSE(wizard.Loaded());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(clipboard.Text(), "");
    EXPECT_FALSE(fs::exists(Temporary())) << "the temporary file is gone";
    const std::string after = ReadBytes(Module1());
    ASSERT_TRUE(after.starts_with(before)) << after;
    EXPECT_EQ(after.substr(before.size()),
              "\r\n"
              "Public Function Calc() As Long\r\n"
              "\r\n"
              "\r\n"
              "    Calc = result\r\n"
              "\r\n"
              "End Function\r\n");
    // The other modules stay as they were.
    EXPECT_EQ(ReadBytes(project / "Classes" / "citem.CLS"),
              ReadBytes(test_support::InventoryFixture() / "Classes" / "citem.CLS"));
}

TEST_F(HostedAddInTest, AModuleThatCannotTakeTheTextGetsNothingAndTheClipboardGetsIt) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> fault;
        std::string reason;  // the message's third line, after the module's path
    };
    const Row rows[] = {
        {"the module is missing", [](const fs::path& module) { fs::remove(module); },
         "cannot find \"MODULE1.BAS\""},
        {"a directory stands where the module should be",
         [](const fs::path& module) {
             fs::remove(module);
             fs::create_directory(module);
         },
         "Is a directory"},
        {"a FIFO stands where the module should be",
         [](const fs::path& module) {
             fs::remove(module);
             ASSERT_EQ(::mkfifo(module.c_str(), 0600), 0);
         },
         "not a regular file (a FIFO)"},
    };
    Connect();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(Module1());
        fs::copy_file(test_support::InventoryFixture() / "Modules" / "Module1.bas", Module1());
        row.fault(Module1());
        const fs::file_status status = fs::symlink_status(Module1());
        // The project is read again so that it finds the module as it is now.
        ASSERT_TRUE(session.OpenProject(Vbp()).ok());
        frmRoutineWiz& wizard = OpenWizardOnModule1();
        EXPECT_FALSE(wizard.InsertIntoCodeModule("Private x As Long\r\n").ok());
        FillFunction(wizard, "Calc");
        const std::size_t shown = messages.Shown().size();
        FinishToCodeWindow(wizard);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        const std::string& text = messages.Shown().back().text;
        const std::string lines =
            std::string(kMsgInsertFailed) + "\r" + std::string(kMsgCopiedInstead) + "\r";
        EXPECT_TRUE(text.starts_with(lines)) << text;
        EXPECT_NE(text.find(row.reason, lines.size()), std::string::npos) << text;
        EXPECT_EQ(text.find('\r', lines.size()), std::string::npos) << "three lines";
        EXPECT_EQ(clipboard.Text(),
                  "Public Function Calc() As Long\r\n\r\n\r\n\tCalc = result\r\n\r\nEnd "
                  "Function\r\n\r\n");
        EXPECT_EQ(fs::symlink_status(Module1()).type(), status.type());
        EXPECT_FALSE(fs::exists(Temporary()));
    }
}

TEST_F(HostedAddInTest, TheAccumulatorsDieWithTheInstanceWhenTheHostDisconnects) {
    Connect();
    frmRoutineWiz& first = OpenWizardOnModule1();
    FillFunction(first, "Queued");
    first.Controls().cmdAddNew.Click();
    ASSERT_EQ(first.Accumulator().GeneratedCount(), 1);
    TypeInto(first, first.Controls().txtProcName, "Unsaved");
    const std::weak_ptr<StubsmithProgram> instance = Server().Program();

    // Cleared in the Add-In Manager: the add-in's instance ends, its form without a question.
    ASSERT_TRUE(session.SetConnected("Stubsmith.Connector", false).ok());
    EXPECT_TRUE(instance.expired()) << "the add-in's objects are released";
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(Server().Program());
    EXPECT_TRUE(session.MenuCaptions().empty());
    EXPECT_TRUE(session.Environment().Project()) << "the host goes on with its project";

    ASSERT_TRUE(session.SetConnected("Stubsmith.Connector", true).ok());
    frmRoutineWiz& second = OpenWizardOnModule1();
    EXPECT_EQ(second.Accumulator().GeneratedCount(), 0);
    EXPECT_EQ(second.Controls().txtProcName.Text(), "");
    const std::string before = ReadBytes(Module1());
    FillFunction(second, "Fresh");
    FinishToCodeWindow(second);
    const std::string added = ReadBytes(Module1()).substr(before.size());
    EXPECT_EQ(added,
              "\r\nPublic Function Fresh() As Long\r\n\r\n\r\n    Fresh = result\r\n\r\nEnd "
              "Function\r\n");
}

TEST_F(HostedAddInTest, ClosingTheHostEndsTheAddInButAProgramStartedByItselfLivesOn) {
    Connect();
    OpenWizardOnModule1();
    const std::shared_ptr<StubsmithProgram> hosted = Server().Program();
    session.Close();
    EXPECT_TRUE(hosted->Ended());
    EXPECT_FALSE(hosted->RoutineWizard().Loaded());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(Server().Program());

    // A program the user started keeps its window when the host lets it go.
    std::shared_ptr<StubsmithProgram> own = Server().Start(StartMode::kStandalone);
    HostSession other(registry, App());
    other.Start();
    ASSERT_TRUE(other.IsConnected("Stubsmith.Connector"));
    EXPECT_EQ(Server().Program(), own);
    other.Close();
    EXPECT_FALSE(own->Ended());
    EXPECT_TRUE(own->RoutineWizard().Loaded());
    EXPECT_FALSE(own->VBInstance());
}

}  // namespace
}  // namespace stubsmith
