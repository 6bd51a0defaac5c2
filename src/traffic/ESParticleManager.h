#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;

// Tidies the scene: every frame, each active object tagged "Particles" is made a child of this
// object, wherever and whenever it was created.
class ESParticleManager : public ComponentOf<ESParticleManager> {
public:
    static constexpr const char* kTag = "Particles";

    void ManagerParticles();

    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    std::vector<Ref<GameObject>> Particles;  // the particle objects gathered so far
};

}  // namespace lanesplit
