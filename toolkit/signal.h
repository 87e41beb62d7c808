// A small signal: listeners connect to it and are called, in order, whenever it is emitted.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace stubsmith {

/// Calls its connected listeners with its arguments. A listener may connect or disconnect
/// listeners while it is being called; those changes apply from the next emission on.
template <typename... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    /// Connects a listener; the number returned disconnects it.
    int Connect(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }

    void Disconnect(int id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }

    void Emit(Args... args) const {
        const std::vector<Entry> now = listeners_;
        for (const Entry& entry : now) entry.listener(args...);
    }

    bool Empty() const { return listeners_.empty(); }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace stubsmith
