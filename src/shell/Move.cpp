/*
 * Draws road templates at random, has the pool reuse a copy at the frontier zPos, and moves its
 * own object along forward. start must run first, since it records the identities and creates the
 * pool copies that placeTile relies on. After that, update places at most one tile per frame.
 */
#include "shell/Move.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/outside/ObjectPool.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void Move::start() {
    pool_ = ObjectPool::instance(engine());
    tileIds_.clear();
    std::vector<int> distinct;
    for (const Ref<GameObject>& tile : Tiles) {
        const int identity = tile ? tile->instanceId() : 0;
        // Duplicates stay in tileIds_, so a template listed twice is twice as likely in each draw;
        // only the distinct count ignores them.
        tileIds_.push_back(identity);
        if (identity != 0 && std::find(distinct.begin(), distinct.end(), identity) == distinct.end()) {
            distinct.push_back(identity);
        }
    }
    distinctTemplates_ = static_cast<int>(distinct.size());

    if (!pool_) {
        log().warning("Move on \"" + gameObject().name() + "\": no object pool in the scene; no road is laid");
        return;
    }
    if (distinctTemplates_ == 0) {
        log().warning("Move on \"" + gameObject().name() + "\": the tile list is empty; no road is laid");
        return;
    }
    // A single template cannot alternate; it repeats, with the copies two templates would have so
    // the tile under the travelling object is not the one moved ahead.
    int copies = kCopiesPerTemplate;
    if (distinctTemplates_ == 1) {
        log().warning("Move on \"" + gameObject().name() +
                      "\": the tile list holds one distinct template; the road repeats it");
        copies = 2 * kCopiesPerTemplate;
    }
    for (const Ref<GameObject>& tile : Tiles) {
        if (tile) pool_->CreatePool(*tile, copies);
    }
    for (int i = 0; i < starTiles; ++i) placeTile();
}

void Move::update() {
    const Vector3 position = transform().position();
    // With the defaults, start lays tiles at z 0 and 50 and leaves zPos at 100. An object at z 0
    // places nothing, as 100 < 100 is false; once it moves ahead, the tile at 100 follows.
    if (zPos < position.z + kLookAhead) placeTile();
    transform().setPosition(position + forward * (speed * time().deltaTime()));
}

void Move::placeTile() {
    if (!pool_ || distinctTemplates_ == 0) return;
    if (distinctTemplates_ == 1) {
        num = *std::find_if(tileIds_.begin(), tileIds_.end(), [](int identity) { return identity != 0; });
    } else {
        // Two distinct identities exist, so a draw other than the last placed one always comes.
        while (num == prevRand || num == 0) {
            num = tileIds_[static_cast<std::size_t>(random().range(0, static_cast<int>(tileIds_.size())))];
        }
    }
    pool_->Reuse(num, {0.0f, 0.0f, zPos}, Quaternion::identity());
    prevRand = num;
    zPos += kTileLength;
}

void Move::visitFields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("forward", forward);
    v.field("Tiles", Tiles);
    v.field("zPos", zPos);
    v.field("starTiles", starTiles);
    v.field("prevRand", prevRand);
    v.field("num", num);
}

}  // namespace lanesplit
