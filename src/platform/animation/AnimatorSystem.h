#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Animator;

// Updates the animators once a frame after the every-frame handlers and runs their IK passes, in
// the order the animators were created. Disabled animators and inactive objects are skipped.
class AnimatorSystem : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit AnimatorSystem(Engine& engine) : Service(engine) {}

    void add(Animator& animator);
    void remove(Animator& animator);

    void animate() override;

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace lanesplit
