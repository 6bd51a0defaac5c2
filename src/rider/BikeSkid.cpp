#include "rider/BikeSkid.h"

#include "bike/BikeController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rider/SkidMarksDestr.h"

namespace lanesplit {

namespace {
// The same skid conditions as the skid sound.
constexpr float kRearSlideStiffness = 0.5f;  // sideways friction stiffness
constexpr float kSkidSpeed = 1.0f;           // km/h
constexpr float kLift = 0.02f;               // metres above the contact, so the mark is not inside the road
constexpr float kRearScale = 1.0f;           // template scale for a rear mark
constexpr float kFrontScale = 0.6f;          // template scale for a front mark
}  // namespace

void BikeSkid::start() { linkToBike = getComponent<BikeController>(); }

bool BikeSkid::readSkidHit(const WheelCollider& wheel) {
    WheelHit contact;
    if (!wheel.getGroundHit(contact)) return false;
    hit = contact;
    skidMarkPos = hit.point + Vector3::up() * kLift;
    return true;
}

void BikeSkid::fixedUpdate() {
    const BikeController& bike = *linkToBike;
    const WheelCollider& rear = *bike.coll_rearWheel;
    if (rear.sidewaysFriction.stiffness < kRearSlideStiffness && bike.bikeSpeed > kSkidSpeed && readSkidHit(rear)) {
        skidMarkDecal->setLocalScale(Vector3::one() * kRearScale);
        placeMark();
    }
    const WheelCollider& front = *bike.coll_frontWheel;
    if (front.brakeTorque >= bike.frontBrakePower && bike.bikeSpeed > kSkidSpeed && readSkidHit(front)) {
        skidMarkDecal->setLocalScale(Vector3::one() * kFrontScale);
        placeMark();
    }
}

void BikeSkid::placeMark() {
    if (lastSkidMarkPos != Vector3::zero()) {
        relativePos = lastSkidMarkPos - skidMarkPos;
        rotationToLastSkidmark = Quaternion::lookRotation(relativePos);
        showMark();
    }
    lastSkidMarkPos = skidMarkPos;
}

// The mark at the cursor is the oldest: reused once its life is over (or when the ring is full);
// otherwise a new copy goes in before it, so the ring stays in the order the marks were laid.
void BikeSkid::showMark() {
    Transform& decal = *skidMarkDecal;
    GameObject* mark = nullptr;
    if (cursor_ < marks_.size()) {
        GameObject* oldest = marks_[cursor_].get();
        const bool full = marks_.size() >= std::size_t(maxMarks > 1 ? maxMarks : 1);
        if (oldest && (!oldest->activeSelf() || full)) mark = oldest;
        else if (!oldest) marks_.erase(marks_.begin() + std::ptrdiff_t(cursor_));
    }
    if (mark) {
        mark->setActive(false);  // a mark taken early ends its life here
        mark->transform().setPositionAndRotation(skidMarkPos, rotationToLastSkidmark);
        mark->transform().setLocalScale(decal.localScale());
        mark->setActive(true);
    } else {
        mark = &scene().instantiate(decal.gameObject(), skidMarkPos, rotationToLastSkidmark);
        mark->transform().setLocalScale(decal.localScale());
        if (SkidMarksDestr* fade = mark->getComponent<SkidMarksDestr>()) fade->keepForReuse();
        if (cursor_ > marks_.size()) cursor_ = marks_.size();
        marks_.insert(marks_.begin() + std::ptrdiff_t(cursor_), Ref<GameObject>(mark));
    }
    cursor_ = (cursor_ + 1) % marks_.size();
    ++laid_;
}

void BikeSkid::visitFields(FieldVisitor& v) {
    v.field("linkToBike", linkToBike);
    v.field("skidMarkDecal", skidMarkDecal);
    v.field("hit", hit);
    v.field("skidMarkPos", skidMarkPos);
    v.field("rotationToLastSkidmark", rotationToLastSkidmark);
    v.field("lastSkidMarkPos", lastSkidMarkPos);
    v.field("relativePos", relativePos);
    v.field("maxMarks", maxMarks);
}

}  // namespace lanesplit
