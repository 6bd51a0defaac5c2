#pragma once

#include <memory>

namespace lanesplit {

// Base of game objects and components: a unique non-zero instance id and a liveness anchor that
// references share, so a reference reads as none once its target is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instanceId() const { return instanceId_; }
    const std::shared_ptr<Object*>& anchor() const { return anchor_; }

private:
    int instanceId_;
    std::shared_ptr<Object*> anchor_;
};

}  // namespace lanesplit
