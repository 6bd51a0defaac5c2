#include "traffic/ESCheckFlip.h"

#include <cmath>

#include "platform/math/Vector3.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kUpNearHorizontal = 0.125f;   // |cos| of the up axis to the vertical: within about 7.2 degrees of level
constexpr float kRightNearVertical = 0.825f;  // |cos| of the right axis to the vertical: within about 34.4 degrees
constexpr float kFlippedTimeLimit = 5.0f;     // s of flipped time before the car may be removed
constexpr float kPlayerFarDistance = 100.0f;  // m: only a car farther than this from the player is removed

}  // namespace

bool ESCheckFlip::IsFlipped(const Transform& car) {
    const Vector3 down{0.0f, -1.0f, 0.0f};
    const float upDown = Vector3::dot(car.up(), down);
    const float rightDown = Vector3::dot(car.right(), down);
    return upDown > 0.0f || std::fabs(upDown) < kUpNearHorizontal || std::fabs(rightDown) > kRightNearVertical;
}

void ESCheckFlip::start() {
    GameObject* bike = scene().findWithTag("Player");
    player = bike ? &bike->transform() : nullptr;
}

void ESCheckFlip::update() { CheckForFlipState(); }

void ESCheckFlip::CheckForFlipState() {
    const Transform* bike = player.get();
    if (!bike || !IsFlipped(transform())) return;
    mytime += time().deltaTime();
    if (mytime > kFlippedTimeLimit &&
        Vector3::distance(transform().position(), bike->position()) > kPlayerFarDistance &&
        !gameObject().destroyPending()) {
        scene().destroy(gameObject());
    }
}

void ESCheckFlip::visitFields(FieldVisitor& v) {
    v.field("Reset", Reset);
    v.field("mytime", mytime);
    v.field("player", player);
}

}  // namespace lanesplit
