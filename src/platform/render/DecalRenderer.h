#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/render/DecalQuad.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class DecalMesh;

// Gathers the decals a renderer draws: once a frame, after the every-frame handlers, the quads of
// every active and enabled decal, in the order the decals were created. The lists keep their
// storage from frame to frame, so steady frames allocate nothing.
class DecalRenderer : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit DecalRenderer(Engine& engine) : Service(engine) {}

    void add(DecalMesh& decal);
    void remove(DecalMesh& decal);

    // The quads gathered at the end of the last frame's updates.
    const std::vector<DecalQuad>& quads() const { return quads_; }
    // The most quads drawn in one frame since the scene was loaded.
    std::size_t peakQuads() const { return peak_; }

    void afterUpdate() override;
    void sceneUnloading() override;

private:
    std::vector<Ref<DecalMesh>> decals_;
    std::vector<DecalQuad> quads_;
    std::size_t peak_ = 0;
};

}  // namespace lanesplit
