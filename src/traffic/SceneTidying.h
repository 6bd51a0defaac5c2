#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;
class Transform;

// Makes every active object of the scene tagged `tag` a child of `holder`, keeping its world pose,
// and lists the gathered objects in `gathered`. The holder's own object and its ancestors are left
// where they are (a tagged parent cannot become its own child). Walks the scene's objects without
// building a list, so a frame with nothing new to gather allocates nothing.
void gatherTagged(Transform& holder, std::string_view tag, std::vector<Ref<GameObject>>& gathered);

}  // namespace lanesplit
