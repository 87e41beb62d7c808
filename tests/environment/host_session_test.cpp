// Tests of the headless host: starting registered servers, connecting the add-ins that
// VB.INI names, the Add-In Manager, and the Add-Ins menu reaching a connected add-in.
#include "environment/host_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/profile_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_application.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// What the fake add-ins did, in order, and what their menu item inserts when it is chosen.
struct AddInWorld {
    std::vector<std::string> log;
    fs::path insertFile;
};

class ClickSink final : public MenuCommandSink {
  public:
    ClickSink(AddInWorld& world, std::shared_ptr<VBEnvironment> vb)
        : world_(world), vb_(std::move(vb)) {}
    // As the wizard does: the generated text goes into the selected component.
    void AfterClick() override {
        world_.log.push_back("click");
        Result<std::shared_ptr<VBProject>> project = vb_->ActiveProject();
        if (!project.ok()) return world_.log.push_back(project.error().message);
        Result<std::shared_ptr<VBComponent>> component = (*project)->SelectedComponent(0);
        if (!component.ok()) return world_.log.push_back(component.error().message);
        const Result<void> inserted = (*component)->InsertFile(world_.insertFile);
        world_.log.push_back(inserted.ok() ? "inserted" : inserted.error().message);
    }

  private:
    AddInWorld& world_;
    std::shared_ptr<VBEnvironment> vb_;
};

// An add-in with one menu item; `failure` makes its connection fail.
class FakeConnector final : public AddInConnector {
  public:
    FakeConnector(AddInWorld& world, std::optional<std::string> failure)
        : world_(world), failure_(std::move(failure)) {}

    Result<void> ConnectAddIn(std::shared_ptr<VBEnvironment> vb) override {
        world_.log.push_back("connect");
        if (failure_) return Error(*failure_);
        items_ = *(*vb->AddInMenu())->Items();
        line_ = *items_->Add("Fake Add-In...");
        connection_ = *line_->ConnectEvents(std::make_shared<ClickSink>(world_, vb));
        return {};
    }
    void DisconnectAddIn(int mode) override {
        world_.log.push_back("disconnect " + std::to_string(mode));
        EXPECT_TRUE(line_->DisconnectEvents(connection_).ok());
        EXPECT_TRUE(items_->Remove(line_).ok());
    }

  private:
    AddInWorld& world_;
    std::optional<std::string> failure_;
    VBMenuItems* items_ = nullptr;
    std::shared_ptr<VBMenuLine> line_;
    long connection_ = 0;
};

class HostSessionTest : public ::testing::Test {
  protected:
    HostSessionTest()
        : application(
              test_support::ApplicationWith({{"STUBSMITH_WINDIR", windows.path().string()}})) {
        world.insertFile = project / "insert.txt";
        // As the add-in's entry routine does when the system starts it: it writes its entry,
        // unchecked, unless the user has one already.
        registry.Register(
            {"Fake.Connector",
             [this] { return std::make_shared<FakeConnector>(world, std::nullopt); },
             [this](StartMode mode) {
                 world.log.push_back(mode == StartMode::kAutomation ? "entry automation"
                                                                    : "entry standalone");
                 if (GetPrivateProfileString("Add-Ins32", "Fake.Connector", "", Ini()).empty()) {
                     ASSERT_TRUE(
                         WritePrivateProfileString("Add-Ins32", "Fake.Connector", "0", Ini()).ok());
                 }
             },
             ""});
        registry.Register({"Broken.Connector",
                           [this] {
                               return std::make_shared<FakeConnector>(
                                   world, "cannot load the wizard's form");
                           },
                           {},
                           ""});
    }

    fs::path Ini() const { return windows / "VB.INI"; }

    TemporaryDirectory windows;
    TemporaryDirectory project;
    Application application;
    ClassRegistry registry;
    AddInWorld world;
};

TEST_F(HostSessionTest, StartingInAFreshWindowsDirectoryLetsTheAddInWriteItsEntry) {
    HostSession session(registry, application);
    EXPECT_EQ(session.ProfilePath(), Ini());
    EXPECT_TRUE(session.Start().empty());
    EXPECT_EQ(world.log, std::vector<std::string>{"entry automation"});
    EXPECT_EQ(ReadBytes(Ini()), "[Add-Ins32]\r\nFake.Connector=0\r\n");
    EXPECT_EQ(session.AddIns(), (std::vector<AddInEntry>{{"Fake.Connector", false}}));
    EXPECT_TRUE(session.MenuCaptions().empty());
    // Started once: a second start runs nothing.
    EXPECT_TRUE(session.Start().empty());
    EXPECT_EQ(world.log.size(), 1u);
}

TEST_F(HostSessionTest, StartConnectsTheEntriesSetTo1) {
    const std::string ini =
        "; the host's add-ins\r\n"
        "[Add-Ins32]\r\n"
        "fake.connector=1\r\n"
        "Broken.Connector=1\r\n"
        "Unknown.Connector=1\r\n"
        "Other.Connector=0\r\n"
        "\r\n"
        "[Other]\r\n"
        "Fake.Connector=0\r\n";
    WriteBytes(Ini(), ini);
    HostSession session(registry, application);
    const std::vector<Error> failures = session.Start();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].message, "Broken.Connector: cannot load the wizard's form");
    EXPECT_TRUE(failures[1].message.starts_with("Unknown.Connector: ")) << failures[1].message;
    EXPECT_EQ(world.log, (std::vector<std::string>{"entry automation", "connect", "connect"}));
    EXPECT_EQ(session.AddIns(), (std::vector<AddInEntry>{{"fake.connector", true},
                                                         {"Broken.Connector", false},
                                                         {"Unknown.Connector", false},
                                                         {"Other.Connector", false}}));
    EXPECT_EQ(session.MenuCaptions(), std::vector<std::string>{"Fake Add-In..."});
    EXPECT_EQ(ReadBytes(Ini()), ini);

    session.Close();
    EXPECT_EQ(world.log.back(), "disconnect 0");
    EXPECT_TRUE(session.MenuCaptions().empty());
    EXPECT_FALSE(session.IsConnected("Fake.Connector"));
    EXPECT_EQ(session.Environment().MenuConnections(), 0);
}

TEST_F(HostSessionTest, TheAddInManagerConnectsAndDisconnects) {
    HostSession session(registry, application);
    ASSERT_TRUE(session.Start().empty());
    int changes = 0;
    const Connection listener = session.AddInsChanged().Connect([&] { ++changes; });

    ASSERT_TRUE(session.SetConnected("FAKE.CONNECTOR", true).ok());
    EXPECT_TRUE(session.IsConnected("Fake.Connector"));
    EXPECT_EQ(ReadBytes(Ini()), "[Add-Ins32]\r\nFake.Connector=1\r\n");
    EXPECT_EQ(session.AddIns(), (std::vector<AddInEntry>{{"Fake.Connector", true}}));
    EXPECT_EQ(session.MenuCaptions(), std::vector<std::string>{"Fake Add-In..."});
    ASSERT_TRUE(session.SetConnected("Fake.Connector", true).ok());  // connected once only
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(session.SetConnected("Fake.Connector", false).ok());
    EXPECT_FALSE(session.IsConnected("Fake.Connector"));
    EXPECT_EQ(ReadBytes(Ini()), "[Add-Ins32]\r\nFake.Connector=0\r\n");
    EXPECT_TRUE(session.MenuCaptions().empty());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(world.log, (std::vector<std::string>{"entry automation", "connect", "disconnect 1"}));
}

TEST_F(HostSessionTest, AnAddInThatCannotBeConnectedStaysUnchecked) {
    WriteBytes(Ini(), "[Add-Ins32]\r\nBroken.Connector=0\r\n");
    HostSession session(registry, application);
    int changes = 0;
    const Connection listener = session.AddInsChanged().Connect([&] { ++changes; });
    struct Row {
        const char* name;
        std::string progId;
        bool connect;
        std::string message;
    };
    const Row rows[] = {
        {"its connection fails", "Broken.Connector", true,
         "Broken.Connector: cannot load the wizard's form"},
        {"the registry does not know it", "Nobody.Connector", true,
         "Nobody.Connector: no class is registered under this name"},
        {"clearing one the registry does not know", "Nobody.Connector", false,
         "Nobody.Connector: no class is registered under this name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<void> set = session.SetConnected(row.progId, row.connect);
        ASSERT_FALSE(set.ok());
        EXPECT_EQ(set.error().message, row.message);
        EXPECT_FALSE(session.IsConnected(row.progId));
        EXPECT_EQ(ReadBytes(Ini()), "[Add-Ins32]\r\nBroken.Connector=0\r\n");
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(session.MenuCaptions().empty());
}

TEST_F(HostSessionTest, TheMenuReachesTheConnectedAddIn) {
    WriteBytes(project / "Calc.vbp", "Type=Exe\r\nModule=Module1; MODULES\\MODULE1.BAS\r\n");
    fs::create_directory(project / "Modules");
    WriteBytes(project / "Modules/Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
    WriteBytes(world.insertFile, "Public Sub Clear()\r\nEnd Sub\r\n");
    int environmentChanges = 0;
    {
        HostSession session(registry, application);
        const Connection listener =
            session.EnvironmentChanged().Connect([&] { ++environmentChanges; });
        ASSERT_TRUE(session.OpenProject(project / "Calc.vbp").ok());
        ASSERT_TRUE(session.SetConnected("Fake.Connector", true).ok());
        EXPECT_FALSE(session.ChooseMenuItem("Other..."));

        EXPECT_TRUE(session.ChooseMenuItem("Fake Add-In..."));
        ASSERT_TRUE(session.Select({"Module1"}).ok());
        EXPECT_TRUE(session.ChooseMenuItem("Fake Add-In..."));
        EXPECT_EQ(ReadBytes(project / "Modules/Module1.bas"),
                  "Attribute VB_Name = \"Module1\"\r\n\r\nPublic Sub Clear()\r\nEnd Sub\r\n");
        // open, the menu item, select, the insertion
        EXPECT_EQ(environmentChanges, 4);
    }
    // Closing the session disconnects the add-in.
    EXPECT_EQ(world.log, (std::vector<std::string>{"connect", "click", "no component is selected",
                                                   "click", "inserted", "disconnect 0"}));
}

}  // namespace
}  // namespace stubsmith
