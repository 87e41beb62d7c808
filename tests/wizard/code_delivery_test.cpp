// Delivery into the code module of the component selected in the environment: which
// component receives the text, what text it receives, and every failure answered with false.
#include "wizard/code_delivery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "environment/guarded_environment.h"
#include "tests/wizard/wizard_fixture.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WizardHarness;
using test_support::WriteBytes;

// An environment with a project of three components, connected to a wizard.
struct Delivery {
    Delivery() {
        project.AddComponent("Module1", {"Module1.bas"});
        project.AddComponent("Module2", {"Module2.bas"});
        project.AddComponent("CItem", {"CItem.cls"});
        h.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    }
    MemoryComponent& Component(const std::string& name) {
        std::vector<std::shared_ptr<VBComponent>> all = *project.Components();
        for (auto& c : all) {
            if (*c->Name() == name) return static_cast<MemoryComponent&>(*c);
        }
        throw std::logic_error("no component " + name);
    }
    // What the program's directory holds besides the options file.
    std::set<std::string> Left() const {
        std::set<std::string> names = test_support::TemporaryDirectory::EntriesOf(h.Home());
        names.erase("SBW.INI");
        return names;
    }

    MemoryEnvironment environment;
    MemoryProject& project = environment.OpenProject();
    WizardHarness h;
};

class CodeDeliveryTest : public testing::Test, public Delivery {};

TEST_F(CodeDeliveryTest, TheSelectedComponentWithAnOpenCodeWindowReceives) {
    h.Wizard().Load();
    struct Row {
        const char* name;
        std::function<void(Delivery&)> set;
        const char* receiver;  // "" when nothing can receive
    };
    const Row rows[] = {
        {"nothing selected", [](Delivery& t) { t.environment.OpenCodeWindow("Module1"); }, ""},
        {"selected, window closed", [](Delivery& t) { t.project.Select({"Module1"}); }, ""},
        {"selected with its window open",
         [](Delivery& t) {
             t.project.Select({"Module1"});
             t.environment.OpenCodeWindow("Module1");
         },
         "Module1"},
        {"two selected: the first in the project's order",
         [](Delivery& t) {
             t.project.Select({"CItem", "Module2"});
             t.environment.OpenCodeWindow("Module2");
             t.environment.OpenCodeWindow("CItem");
         },
         "Module2"},
        {"another component's window is open",
         [](Delivery& t) {
             t.project.Select({"Module2"});
             t.environment.OpenCodeWindow("Module1");
         },
         ""},
        {"no project",
         [](Delivery& t) {
             t.project.Select({"Module1"});
             t.environment.OpenCodeWindow("Module1");
             t.environment.CloseProject();
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Delivery fresh;
        fresh.h.Wizard().Load();
        row.set(fresh);
        EXPECT_EQ(fresh.h.Wizard().GetCodeModuleName(), row.receiver);
        EXPECT_EQ(fresh.h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n").ok(),
                  *row.receiver != '\0');
    }
    h.vbInstance.Clear();
    EXPECT_EQ(h.Wizard().GetCodeModuleName(), "") << "no environment connected";
}

TEST_F(CodeDeliveryTest, TheTextArrivesWithBlanksForTabsAndOneLineEnd) {
    WizardOptions o = BuiltInOptions();
    o.TabSpaces = 3;
    h.WriteOptions(o);
    h.Wizard().Load();
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    ASSERT_TRUE(h.Wizard().InsertIntoCodeModule("Sub A()\r\n\tx = 1\r\nEnd Sub").ok());
    MemoryComponent& module = Component("Module1");
    ASSERT_EQ(module.Inserted().size(), 1u);
    EXPECT_EQ(module.Inserted()[0], "Sub A()\r\n   x = 1\r\nEnd Sub\r\n");
    EXPECT_TRUE(module.InsertedPaths()[0].string().starts_with("/proc/self/fd/"))
        << "a file with no name of its own: " << module.InsertedPaths()[0];
    EXPECT_EQ(module.InsertedModes()[0], 0600u) << "readable by its owner only";
    EXPECT_FALSE(fs::exists(module.InsertedPaths()[0])) << "the file goes after the insertion";
    EXPECT_TRUE(Left().empty());

    // With no blanks for a tab the tabs are taken out; a negative number, which only a
    // hand-written SBW.INI holds, keeps them.
    const struct {
        const char* line;  // of SBW.INI
        const char* inserted;
    } rows[] = {
        {"TabSpaces=0", "x\r\n\r\n"},
        {"TabSpaces=-1", "\tx\r\n\r\n"},
        {"TabSpaces=-32768", "\tx\r\n\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        WriteBytes(h.Home() / "SBW.INI", std::string(row.line) + "\r\n");
        h.Wizard().LoadDefaults();
        ASSERT_TRUE(h.Wizard().InsertIntoCodeModule("\tx\r\n").ok());
        EXPECT_EQ(module.Inserted().back(), row.inserted);
    }
}

TEST_F(CodeDeliveryTest, EveryFailureIsFalseAndLeavesNothingBehind) {
    h.Wizard().Load();
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    Component("Module1").refuseInsert = true;
    EXPECT_FALSE(h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n").ok());
    EXPECT_TRUE(Left().empty());
    Component("Module1").refuseInsert = false;
}

TEST_F(CodeDeliveryTest, AProgramDirectoryThatCannotTakeTheFileIsPassedOver) {
    // The program's directory cannot be made (a file stands where its parent should be): the
    // file goes to $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
    test_support::TemporaryDirectory elsewhere;
    WriteBytes(elsewhere / "file", "");
    for (const char* runtime : {"", "runtime"}) {
        SCOPED_TRACE(*runtime ? "with XDG_RUNTIME_DIR" : "without");
        std::map<std::string, std::string> variables = {
            {"STUBSMITH_HOME", (elsewhere / "file" / "home").string()}};
        if (*runtime) {
            fs::create_directories(elsewhere / runtime);
            variables["XDG_RUNTIME_DIR"] = (elsewhere / runtime).string();
        }
        WizardHarness blocked(variables);
        blocked.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
        blocked.Wizard().Load();
        project.Select({"Module1"});
        environment.OpenCodeWindow("Module1");
        EXPECT_TRUE(blocked.Wizard().InsertIntoCodeModule("x\r\n").ok());
        EXPECT_EQ(Component("Module1").Inserted().back(), "x\r\n\r\n");
        if (*runtime) {
            EXPECT_TRUE(test_support::TemporaryDirectory::EntriesOf(elsewhere / runtime).empty());
        }
    }
}

TEST_F(CodeDeliveryTest, WhatTheEnvironmentThrowsIsAFailedInsertion) {
    // An environment that runs out of memory, or breaks, answers with an exception.
    struct Throwing final : VBEnvironment {
        MemoryEnvironment& inner;
        std::function<void()> thrower;
        Throwing(MemoryEnvironment& environment, std::function<void()> throws)
            : inner(environment), thrower(std::move(throws)) {}
        Result<VBAddInMenu*> AddInMenu() override { return inner.AddInMenu(); }
        Result<std::shared_ptr<VBProject>> ActiveProject() override {
            thrower();
            return inner.ActiveProject();
        }
        bool FindWindow(std::string_view, std::string_view) const override { return true; }
    };
    project.Select({"Module1"});
    for (const auto& [name, thrower] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"out of memory", [] { throw std::bad_alloc(); }},
             {"broken", [] { throw std::runtime_error("broken"); }},
             {"the environment failed", [] { throw 42; }}}) {
        SCOPED_TRACE(name);
        auto throwing = std::make_shared<Throwing>(environment, thrower);
        const Application application = h.App();
        const Result<void> delivered = DeliverToCodeModule(
            Guarded(throwing), application, BuiltInOptions(), "Sub A()\r\nEnd Sub\r\n");
        ASSERT_FALSE(delivered.ok());
        EXPECT_EQ(delivered.error().message, name);
    }
}

TEST_F(CodeDeliveryTest, NothingPlantedInTheProgramsDirectoryIsEverTouched) {
    h.Wizard().Load();
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    // A link, a FIFO and a file under the name the temporary file once had, and under a name
    // like the ones a file without O_TMPFILE gets for a moment.
    const fs::path victim = h.Home() / "victim.txt";
    WriteBytes(victim, "keep me");
    fs::create_symlink(victim, h.Home() / "SBW-TEMP.$$$");
    ASSERT_EQ(::mkfifo((h.Home() / ".stubsmith-insert-AAAAAA").c_str(), 0600), 0);
    WriteBytes(h.Home() / "left.txt", "left from before");
    const std::set<std::string> before = Left();
    EXPECT_TRUE(h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n").ok());
    EXPECT_EQ(Component("Module1").Inserted().back(), "Sub A()\r\nEnd Sub\r\n\r\n");
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_EQ(Left(), before);
}

}  // namespace
}  // namespace stubsmith
