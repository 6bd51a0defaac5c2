#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;

// Tidies the scene: every frame, each active object tagged "SkidTrashHolder" is made a child of
// this object, wherever and whenever it was created.
class ESSkidManager : public ComponentOf<ESSkidManager> {
public:
    static constexpr const char* kTag = "SkidTrashHolder";

    void ManageSkid();

    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    std::vector<Ref<GameObject>> skidinscene;  // the holders gathered so far
};

}  // namespace lanesplit
