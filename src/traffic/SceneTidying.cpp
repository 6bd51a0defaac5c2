/*
 * Moves tagged active objects under a holder in one walk over the scene; objects already there are
 * skipped, so repeated calls list nothing twice.
 */
#include "traffic/SceneTidying.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void gatherTagged(Transform& holder, std::string_view tag, std::vector<Ref<GameObject>>& gathered) {
    for (const auto& object : holder.gameObject().scene().objects()) {
        GameObject& candidate = *object;
        if (!candidate.activeInHierarchy() || candidate.tag() != tag) continue;
        Transform& moved = candidate.transform();
        if (moved.parent() == &holder || &moved == &holder || holder.isChildOf(moved)) continue;
        moved.setParent(&holder);
        // Empty references are cleared just before an addition, so a call that gathers nothing
        // leaves them in place.
        std::erase_if(gathered, [](const Ref<GameObject>& ref) { return !ref; });
        gathered.emplace_back(&candidate);
    }
}

}  // namespace lanesplit
