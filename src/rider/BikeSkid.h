#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class BikeController;
class GameObject;
class Transform;
class WheelCollider;

// Lays skid marks under the player's own bike: while the rear wheel slides or the front brake is
// locked, one decal per physics step at the wheel's contact, each turned to face the previous one
// (of either wheel). Every decal is a copy of the scene's template and carries a SkidMarksDestr.
//
// The copies are kept: a mark whose life is over is deactivated and placed again later, so a long
// skid costs no allocation once as many marks exist as live at once. At most maxMarks live at
// once; beyond that the oldest is taken again early.
class BikeSkid : public ComponentOf<BikeSkid> {
public:
    Ref<BikeController> linkToBike;     // the bike physics on the same object, found before the first frame
    Ref<Transform> skidMarkDecal;       // the decal template copied for every mark; it carries a SkidMarksDestr
    WheelHit hit;                       // the last ground contact read from a wheel
    Vector3 skidMarkPos;                // position of the mark being placed
    Quaternion rotationToLastSkidmark;  // rotation of the mark being placed
    Vector3 lastSkidMarkPos;            // position of the previous mark, of either wheel
    Vector3 relativePos;                // from the new mark to the previous one
    int maxMarks = 512;                 // marks alive at once at most

    // Marks placed so far, and the copies kept for them.
    long long marksLaid() const { return laid_; }
    std::size_t marksKept() const { return marks_.size(); }

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool readSkidHit(const WheelCollider& wheel);
    void placeMark();
    void showMark();

    std::vector<Ref<GameObject>> marks_;  // oldest first from cursor_ on, round the ring
    std::size_t cursor_ = 0;
    long long laid_ = 0;
};

}  // namespace lanesplit
