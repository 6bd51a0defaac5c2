#pragma once

#include <cmath>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ObjectPool;

// Lays an endless straight road ahead of its own travelling object: tiles from the object pool,
// 50 units apart along world z, never the same template twice in a row.
class Move : public ComponentOf<Move> {
public:
    // Length of one road tile along z; also the step of the frontier.
    static constexpr float kTileLength = 50.0f;  // units
    // The road is kept laid at least this far ahead of the travelling object.
    static constexpr float kLookAhead = 100.0f;  // units
    // Copies the pool makes of each distinct template.
    static constexpr int kCopiesPerTemplate = 2;

    // Forward speed of the own object, units per second.
    float speed = 0.0f;
    // Direction of travel, world space.
    Vector3 forward{0.0f, 0.0f, 1.0f};
    // The road-tile templates to choose from.
    std::vector<Ref<GameObject>> Tiles;
    // World z at which the next tile is placed (the road's frontier), units.
    float zPos = 0.0f;
    // Tiles placed before the first frame.
    int starTiles = 2;
    // Identity of the template placed last (0 = none yet).
    int prevRand = 0;
    // Identity of the template chosen for the next placement.
    int num = 0;

    // Tiles placed so far: the frontier starts at 0 and every placement moves it one tile on.
    long long tilesPlaced() const { return std::llround(zPos / kTileLength); }

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void placeTile();

    // Template identities per list entry, taken before the first frame (0 for an empty entry), so
    // a template destroyed later neither stops the road nor traps the draw.
    std::vector<int> tileIds_;
    int distinctTemplates_ = 0;
    Ref<ObjectPool> pool_;
};

}  // namespace lanesplit
