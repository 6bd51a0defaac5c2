#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace lanesplit {

// An SDK event: handlers attached by the game, raised by the SDK on its own thread. Attaching and
// raising may happen on different threads; a raise calls the handlers attached before it, in order,
// outside the lock (a handler may call back into the SDK).
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void operator+=(Handler handler) { add(std::move(handler)); }

    void raise(Args... args) const {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        for (const Handler& handler : handlers) handler(args...);
    }

    std::size_t handlerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace lanesplit
