/*
 * Keeps the list of animators and, once a frame, runs the IK pass of those that have started and
 * are enabled, in the order they were added.
 */
#include "platform/animation/AnimatorSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace lanesplit {

void AnimatorSystem::add(Animator& animator) {
    for (const Ref<Animator>& a : animators_) {
        // A second add keeps the first place, so no animator runs two passes in a frame.
        if (a.get() == &animator) return;
    }
    animators_.emplace_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    // Also sweeps out refs whose animator is already gone.
    std::erase_if(animators_, [&animator](const Ref<Animator>& a) { return !a || a.get() == &animator; });
}

void AnimatorSystem::animate() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    // An IK handler may add animators; those wait for the next frame.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i].get();
        if (animator && animator->hasStarted() && animator->isActiveAndEnabled()) animator->runIkPass();
    }
}

}  // namespace lanesplit
