// A small signal: listeners connect to it and are called, in order, whenever it is emitted.
// A connection is a scoped object: it disconnects itself when it goes, so a listener whose
// owner has gone is never called, and a connection may outlive its signal.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stubsmith {

/// One listener's connection to a signal. Moving it moves the connection; destroying it, or
/// Disconnect, disconnects the listener. Safe after the signal has gone.
class Connection {
  public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect_ = std::exchange(other.disconnect_, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) std::exchange(disconnect_, {})();
    }
    bool Connected() const { return static_cast<bool>(disconnect_); }

  private:
    std::function<void()> disconnect_;
};

/// Calls its connected listeners with its arguments. A listener may connect or disconnect
/// listeners while it is being called: one connected then is called from the next emission
/// on; one disconnected then is not called again, not even later in the same emission.
template <typename... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (const std::shared_ptr<Entry>& entry : state_->entries) entry->connected = false;
    }

    /// Connects a listener for as long as the connection returned is kept.
    [[nodiscard]] Connection Connect(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
        state_->entries.push_back(entry);
        std::weak_ptr<State> state = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Connection([state, weakEntry] {
            const std::shared_ptr<Entry> held = weakEntry.lock();
            if (!held) return;
            held->connected = false;
            if (const std::shared_ptr<State> signal = state.lock()) {
                std::erase(signal->entries, held);
            }
        });
    }

    void Emit(Args... args) const {
        // The listeners as they stand now; each is asked again whether it is still connected
        // right before it is called.
        const std::vector<std::shared_ptr<Entry>> now = state_->entries;
        for (const std::shared_ptr<Entry>& entry : now) {
            if (entry->connected) entry->listener(args...);
        }
    }

    bool Empty() const { return state_->entries.empty(); }

  private:
    struct Entry {
        Listener listener;
        bool connected;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace stubsmith
