// Delivery into the code module of the component selected in the environment: which
// component receives the text, what text it receives, and every failure answered with false.
#include "wizard/code_delivery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <new>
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
    fs::path Temporary() const { return h.Home() / "SBW-TEMP.$$$"; }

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
        EXPECT_EQ(fresh.h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n"),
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
    ASSERT_TRUE(h.Wizard().InsertIntoCodeModule("Sub A()\r\n\tx = 1\r\nEnd Sub"));
    MemoryComponent& module = Component("Module1");
    ASSERT_EQ(module.Inserted().size(), 1u);
    EXPECT_EQ(module.Inserted()[0], "Sub A()\r\n   x = 1\r\nEnd Sub\r\n");
    EXPECT_EQ(module.InsertedPaths()[0], Temporary());
    EXPECT_EQ(module.InsertedModes()[0], 0600u) << "readable by its owner only";
    EXPECT_FALSE(fs::exists(Temporary())) << "the temporary file goes after the insertion";

    // With no blanks for a tab the tabs are taken out.
    o.TabSpaces = 0;
    h.WriteOptions(o);
    h.Wizard().LoadDefaults();
    ASSERT_TRUE(h.Wizard().InsertIntoCodeModule("\tx\r\n"));
    EXPECT_EQ(module.Inserted()[1], "x\r\n\r\n");
}

TEST_F(CodeDeliveryTest, EveryFailureIsFalseAndLeavesNothingBehind) {
    h.Wizard().Load();
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    Component("Module1").refuseInsert = true;
    EXPECT_FALSE(h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n"));
    EXPECT_FALSE(fs::exists(Temporary()));
    Component("Module1").refuseInsert = false;

    // A program directory that cannot hold the file (a file stands where it should be).
    WizardHarness blocked;
    WriteBytes(blocked.Home() / "SBW-TEMP.$$$", "");
    fs::remove(blocked.Home() / "SBW-TEMP.$$$");
    fs::create_directory(blocked.Home() / "SBW-TEMP.$$$");
    blocked.vbInstance.Set(std::shared_ptr<VBEnvironment>(&environment, [](VBEnvironment*) {}));
    blocked.Wizard().Load();
    EXPECT_FALSE(blocked.Wizard().InsertIntoCodeModule("x\r\n"));
    EXPECT_TRUE(fs::is_directory(blocked.Home() / "SBW-TEMP.$$$"));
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

TEST_F(CodeDeliveryTest, APlantedLinkIsNeverFollowed) {
    h.Wizard().Load();
    project.Select({"Module1"});
    environment.OpenCodeWindow("Module1");
    const fs::path victim = h.Home() / "victim.txt";
    WriteBytes(victim, "keep me");
    fs::create_symlink(victim, Temporary());
    EXPECT_FALSE(h.Wizard().InsertIntoCodeModule("Sub A()\r\nEnd Sub\r\n"));
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(Temporary()));
    EXPECT_TRUE(Component("Module1").Inserted().empty());

    // A file of the user's own that an earlier run left is replaced.
    fs::remove(Temporary());
    WriteBytes(Temporary(), "left from before");
    EXPECT_TRUE(h.Wizard().InsertIntoCodeModule("Sub B()\r\nEnd Sub\r\n"));
    EXPECT_EQ(Component("Module1").Inserted().back(), "Sub B()\r\nEnd Sub\r\n\r\n");
}

}  // namespace
}  // namespace stubsmith
