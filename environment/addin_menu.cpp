// The host's Add-Ins menu.
#include "environment/addin_menu.h"

#include <algorithm>
#include <map>

namespace stubsmith {

class HostAddInMenu::Line final : public VBMenuLine {
  public:
    explicit Line(std::string caption) : caption_(std::move(caption)) {}
    std::string Caption() const override { return caption_; }
    Result<long> ConnectEvents(std::shared_ptr<MenuCommandSink> sink) override {
        if (removed_) return Error("the menu item is gone");
        if (!sink) return Error("no sink to connect");
        sinks_[++lastConnection_] = std::move(sink);
        return lastConnection_;
    }
    Result<void> DisconnectEvents(long connection) override {
        if (sinks_.erase(connection) == 0) return Error("no such connection");
        return {};
    }
    void Choose() {
        // A sink may disconnect itself, or remove the item, while it runs.
        const auto now = sinks_;
        for (const auto& [connection, sink] : now) sink->AfterClick();
    }
    // Its connections stay, so that an add-in may still disconnect them after removing it.
    void MarkRemoved() { removed_ = true; }
    int Connections() const { return static_cast<int>(sinks_.size()); }

  private:
    bool removed_ = false;
    std::string caption_;
    std::map<long, std::shared_ptr<MenuCommandSink>> sinks_;
    long lastConnection_ = 0;
};

HostAddInMenu::HostAddInMenu() = default;

HostAddInMenu::~HostAddInMenu() {
    // An add-in may keep its item past the menu; it must then accept nothing more.
    for (const auto& line : lines_) line->MarkRemoved();
}

Result<VBMenuItems*> HostAddInMenu::Items() { return static_cast<VBMenuItems*>(this); }

Result<std::shared_ptr<VBMenuLine>> HostAddInMenu::Add(std::string_view caption) {
    lines_.push_back(std::make_shared<Line>(std::string(caption)));
    std::shared_ptr<VBMenuLine> added = lines_.back();
    changed_.Emit();
    return added;
}

Result<void> HostAddInMenu::Remove(const std::shared_ptr<VBMenuLine>& line) {
    const auto found =
        std::find_if(lines_.begin(), lines_.end(), [&](const auto& own) { return own == line; });
    if (found == lines_.end()) return Error("the item is not on the menu");
    (*found)->MarkRemoved();
    lines_.erase(found);
    changed_.Emit();
    return {};
}

std::vector<std::string> HostAddInMenu::Captions() const {
    std::vector<std::string> captions;
    captions.reserve(lines_.size());
    for (const auto& line : lines_) captions.push_back(line->Caption());
    return captions;
}

bool HostAddInMenu::Choose(std::string_view caption) {
    for (const auto& line : lines_) {
        if (line->Caption() == caption) {
            // The item stays alive while its sinks run, even if one of them removes it.
            const std::shared_ptr<Line> keep = line;
            keep->Choose();
            return true;
        }
    }
    return false;
}

int HostAddInMenu::Connections() const {
    int count = 0;
    for (const auto& line : lines_) count += line->Connections();
    return count;
}

}  // namespace stubsmith
