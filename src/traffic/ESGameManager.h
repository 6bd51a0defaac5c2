#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The game manager of the traffic scenes: its created, every-frame and GUI handlers do nothing.
class ESGameManager : public ComponentOf<ESGameManager> {
public:
    void awake() override {}
    void update() override {}
    void onGui() override {}
};

}  // namespace lanesplit
