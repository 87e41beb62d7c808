// The guarded environment: one guard object for each kind of the environment's objects.
#include "environment/guarded_environment.h"

#include <string>
#include <vector>

namespace stubsmith {

namespace {

class GuardedMenuLine final : public VBMenuLine {
  public:
    explicit GuardedMenuLine(std::shared_ptr<VBMenuLine> inner) : inner_(std::move(inner)) {}
    std::string Caption() const override {
        Result<std::string> caption =
            GuardCall([&]() -> Result<std::string> { return inner_->Caption(); });
        return caption.ok() ? *caption : std::string();
    }
    Result<long> ConnectEvents(std::shared_ptr<MenuCommandSink> sink) override {
        return GuardCall([&] { return inner_->ConnectEvents(std::move(sink)); });
    }
    Result<void> DisconnectEvents(long connection) override {
        return GuardCall([&] { return inner_->DisconnectEvents(connection); });
    }
    const std::shared_ptr<VBMenuLine>& Inner() const { return inner_; }

  private:
    std::shared_ptr<VBMenuLine> inner_;
};

class GuardedMenuItems final : public VBMenuItems {
  public:
    explicit GuardedMenuItems(VBMenuItems& inner) : inner_(inner) {}
    Result<std::shared_ptr<VBMenuLine>> Add(std::string_view caption) override {
        return GuardCall([&]() -> Result<std::shared_ptr<VBMenuLine>> {
            Result<std::shared_ptr<VBMenuLine>> line = inner_.Add(caption);
            if (!line.ok()) return line.error();
            return std::shared_ptr<VBMenuLine>(std::make_shared<GuardedMenuLine>(*line));
        });
    }
    Result<void> Remove(const std::shared_ptr<VBMenuLine>& line) override {
        // The environment knows its own line, not the guard around it.
        const auto* guarded = dynamic_cast<const GuardedMenuLine*>(line.get());
        return GuardCall([&] { return inner_.Remove(guarded ? guarded->Inner() : line); });
    }

  private:
    VBMenuItems& inner_;
};

class GuardedAddInMenu final : public VBAddInMenu {
  public:
    explicit GuardedAddInMenu(VBAddInMenu& inner) : inner_(inner) {}
    Result<VBMenuItems*> Items() override {
        return GuardCall([&]() -> Result<VBMenuItems*> {
            Result<VBMenuItems*> items = inner_.Items();
            if (!items.ok()) return items.error();
            if (!items_ || itemsOf_ != *items) {
                items_ = std::make_unique<GuardedMenuItems>(**items);
                itemsOf_ = *items;
            }
            return items_.get();
        });
    }

  private:
    VBAddInMenu& inner_;
    VBMenuItems* itemsOf_ = nullptr;
    std::unique_ptr<GuardedMenuItems> items_;
};

class GuardedComponent final : public VBComponent {
  public:
    explicit GuardedComponent(std::shared_ptr<VBComponent> inner) : inner_(std::move(inner)) {}
    Result<std::string> Name() const override {
        return GuardCall([&] { return inner_->Name(); });
    }
    Result<std::vector<std::string>> FileNames() const override {
        return GuardCall([&] { return inner_->FileNames(); });
    }
    Result<void> InsertFile(const std::filesystem::path& path) override {
        return GuardCall([&] { return inner_->InsertFile(path); });
    }
    Result<std::string> ReadCode() const override {
        return GuardCall([&] { return inner_->ReadCode(); });
    }
    Result<bool> IsClassModule() const override {
        return GuardCall([&] { return inner_->IsClassModule(); });
    }
    Result<std::optional<std::filesystem::path>> OutsideModule() const override {
        return GuardCall([&] { return inner_->OutsideModule(); });
    }
    void AgreeToWriteOutside(const std::filesystem::path& module) override {
        // Nothing to return an error through: an agreement that cannot be kept is not kept,
        // and the insertion asks again.
        (void)GuardCall([&]() -> Result<void> {
            inner_->AgreeToWriteOutside(module);
            return {};
        });
    }

  private:
    std::shared_ptr<VBComponent> inner_;
};

std::shared_ptr<VBComponent> GuardComponent(std::shared_ptr<VBComponent> component) {
    if (!component) return component;
    return std::make_shared<GuardedComponent>(std::move(component));
}

class GuardedProject final : public VBProject {
  public:
    explicit GuardedProject(std::shared_ptr<VBProject> inner) : inner_(std::move(inner)) {}
    Result<ProjectPlace> Place() const override {
        return GuardCall([&] { return inner_->Place(); });
    }
    Result<std::vector<std::shared_ptr<VBComponent>>> Components() override {
        return GuardCall([&]() -> Result<std::vector<std::shared_ptr<VBComponent>>> {
            Result<std::vector<std::shared_ptr<VBComponent>>> components = inner_->Components();
            if (!components.ok()) return components.error();
            for (std::shared_ptr<VBComponent>& component : *components) {
                component = GuardComponent(std::move(component));
            }
            return components;
        });
    }
    Result<std::shared_ptr<VBComponent>> SelectedComponent(int index) override {
        return GuardCall([&]() -> Result<std::shared_ptr<VBComponent>> {
            Result<std::shared_ptr<VBComponent>> component = inner_->SelectedComponent(index);
            if (!component.ok()) return component.error();
            return GuardComponent(std::move(*component));
        });
    }

  private:
    std::shared_ptr<VBProject> inner_;
};

class GuardedEnvironment final : public VBEnvironment {
  public:
    explicit GuardedEnvironment(std::shared_ptr<VBEnvironment> inner) : inner_(std::move(inner)) {}
    Result<VBAddInMenu*> AddInMenu() override {
        return GuardCall([&]() -> Result<VBAddInMenu*> {
            Result<VBAddInMenu*> menu = inner_->AddInMenu();
            if (!menu.ok()) return menu.error();
            if (!menu_ || menuOf_ != *menu) {
                menu_ = std::make_unique<GuardedAddInMenu>(**menu);
                menuOf_ = *menu;
            }
            return menu_.get();
        });
    }
    Result<std::shared_ptr<VBProject>> ActiveProject() override {
        return GuardCall([&]() -> Result<std::shared_ptr<VBProject>> {
            Result<std::shared_ptr<VBProject>> project = inner_->ActiveProject();
            if (!project.ok()) return project.error();
            if (!*project) return *project;
            return std::shared_ptr<VBProject>(std::make_shared<GuardedProject>(*project));
        });
    }
    bool FindWindow(std::string_view windowClass, std::string_view caption) const override {
        const Result<bool> found =
            GuardCall([&]() -> Result<bool> { return inner_->FindWindow(windowClass, caption); });
        return found.ok() && *found;
    }

  private:
    std::shared_ptr<VBEnvironment> inner_;
    VBAddInMenu* menuOf_ = nullptr;
    std::unique_ptr<GuardedAddInMenu> menu_;
};

}  // namespace

void VBInstanceSlot::Set(std::shared_ptr<VBEnvironment> instance) {
    instance_ = Guarded(std::move(instance));
}

std::shared_ptr<VBEnvironment> Guarded(std::shared_ptr<VBEnvironment> environment) {
    if (!environment || dynamic_cast<GuardedEnvironment*>(environment.get()) != nullptr) {
        return environment;
    }
    return std::make_shared<GuardedEnvironment>(std::move(environment));
}

}  // namespace stubsmith
