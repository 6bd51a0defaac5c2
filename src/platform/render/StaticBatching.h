#pragma once

#include <string>
#include <vector>

#include "platform/engine/Service.h"

namespace lanesplit {

class GameObject;

// Static-batching requests: the meshes of a hierarchy are combined so the renderer draws them in
// few batches. The combining itself is the renderer's; here the request marks the renderers and is
// recorded.
class StaticBatching : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    struct Request {
        std::string rootName;
        int renderers = 0;  // renderers newly marked as batched by this request
    };

    explicit StaticBatching(Engine& engine) : Service(engine) {}

    // Marks every mesh renderer with a mesh on `root` and its active descendants as batched;
    // returns how many were newly marked.
    int combine(GameObject& root);
    const std::vector<Request>& requests() const { return requests_; }

    void sceneUnloading() override { requests_.clear(); }

private:
    std::vector<Request> requests_;
};

}  // namespace lanesplit
