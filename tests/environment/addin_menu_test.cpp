// Tests of the host's Add-Ins menu, alone and as the in-memory environment holds it.
#include "environment/addin_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "environment/memory_environment.h"

namespace stubsmith {
namespace {

// Records its clicks; may do something to the menu while it runs.
class RecordingSink final : public MenuCommandSink {
  public:
    RecordingSink(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void AfterClick() override {
        log_.push_back(name_);
        if (onClick) onClick();
    }
    std::function<void()> onClick;

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(AddInMenuTest, RoutesChoicesToTheConnectedSinks) {
    HostAddInMenu menu;
    int changes = 0;
    const Connection listener = menu.Changed().Connect([&] { ++changes; });
    std::vector<std::string> log;
    VBMenuItems* items = *menu.Items();
    const std::shared_ptr<VBMenuLine> first = *items->Add("Procedure Builder...");
    const std::shared_ptr<VBMenuLine> second = *items->Add("Other...");
    EXPECT_EQ(menu.Captions(), (std::vector<std::string>{"Procedure Builder...", "Other..."}));
    EXPECT_EQ(changes, 2);

    auto a = std::make_shared<RecordingSink>(log, "a");
    auto b = std::make_shared<RecordingSink>(log, "b");
    const long connectionA = *first->ConnectEvents(a);
    ASSERT_TRUE(first->ConnectEvents(b).ok());
    ASSERT_TRUE(second->ConnectEvents(std::make_shared<RecordingSink>(log, "other")).ok());
    EXPECT_FALSE(first->ConnectEvents(nullptr).ok());
    EXPECT_EQ(menu.Connections(), 3);

    // A sink that disconnects itself while it runs still hears this choice, not the next.
    a->onClick = [&] { ASSERT_TRUE(first->DisconnectEvents(connectionA).ok()); };
    EXPECT_TRUE(menu.Choose("Procedure Builder..."));
    EXPECT_TRUE(menu.Choose("Procedure Builder..."));
    EXPECT_FALSE(menu.Choose("procedure builder..."));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_FALSE(first->DisconnectEvents(connectionA).ok());

    // A sink may remove its own item while it runs; the item is then gone for good.
    b->onClick = [&] { ASSERT_TRUE(menu.Remove(first).ok()); };
    EXPECT_TRUE(menu.Choose("Procedure Builder..."));
    EXPECT_FALSE(menu.Choose("Procedure Builder..."));
    EXPECT_FALSE(menu.Remove(first).ok());
    EXPECT_FALSE(first->ConnectEvents(b).ok());
    EXPECT_EQ(menu.Captions(), std::vector<std::string>{"Other..."});
    EXPECT_EQ(menu.Connections(), 1);
    EXPECT_EQ(changes, 3);
}

TEST(AddInMenuTest, TheMemoryEnvironmentsMenuCanBeMadeToFail) {
    MemoryEnvironment environment;
    std::vector<std::string> log;
    const std::shared_ptr<VBMenuLine> line = *(*(*environment.AddInMenu())->Items())->Add("Item");
    ASSERT_TRUE(line->ConnectEvents(std::make_shared<RecordingSink>(log, "sink")).ok());
    EXPECT_TRUE(environment.ChooseMenuItem("Item"));
    EXPECT_EQ(log, std::vector<std::string>{"sink"});
    EXPECT_EQ(environment.Connections(), 1);

    environment.failMenu = true;
    EXPECT_FALSE(environment.AddInMenu().ok());
    EXPECT_FALSE(environment.Items().ok());
    EXPECT_FALSE(environment.Add("Another").ok());
    EXPECT_FALSE(environment.Remove(line).ok());
    environment.failMenu = false;
    ASSERT_TRUE(environment.Remove(line).ok());
    EXPECT_TRUE(environment.MenuCaptions().empty());
    EXPECT_FALSE(environment.ChooseMenuItem("Item"));
}

}  // namespace
}  // namespace stubsmith
