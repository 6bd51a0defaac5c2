#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace lanesplit {

// A list of parameterless listeners that the scene sets up and code may extend; raising it calls
// the listeners in order. A listener added while the event is being raised waits for the next raise.
class SceneEvent {
public:
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void invoke() {
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::function<void()> listener = listeners_[i];
            if (listener) listener();
        }
    }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace lanesplit
