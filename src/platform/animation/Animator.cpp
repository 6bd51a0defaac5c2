/*
 * Holds named parameters, limb goals and a pose, and turns the pose and goals into bone rotations
 * once per IK pass. With a pose set, a pass first writes it to the bones and resets each chained
 * goal's position and rotation to the posed limb end; handlers then move the goals, and the limbs
 * are bent last. goals_ and chains_ are parallel arrays indexed by AvatarIKGoal, so the same index
 * means the same limb in both. The animator enters itself in the AnimatorSystem on awake and
 * leaves it on destruction.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimatorSystem.h"
#include "platform/animation/TwoBoneIk.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void Animator::Parameter::visitFields(FieldVisitor& v) {
    v.field("name", name);
    v.field("type", type);
    v.field("floatValue", floatValue);
    v.field("boolValue", boolValue);
}

void Animator::IkGoal::visitFields(FieldVisitor& v) {
    v.field("position", position);
    v.field("rotation", rotation);
    v.field("positionWeight", positionWeight);
    v.field("rotationWeight", rotationWeight);
}

void Animator::BonePose::visitFields(FieldVisitor& v) {
    v.field("bone", bone);
    v.field("localPosition", localPosition);
    v.field("localRotation", localRotation);
}

void Animator::IkChain::visitFields(FieldVisitor& v) {
    v.field("upper", upper);
    v.field("lower", lower);
    v.field("end", end);
    v.field("bendHint", bendHint);
}

// Linear search by exact name. The pointer goes stale once parameters_ grows, so it must be used
// before another parameter is added.
Animator::Parameter* Animator::find(std::string_view name) {
    for (Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Whichever setter first names a parameter fixes its type: after setBool("x", true), setFloat("x",
// 2) changes nothing.
void Animator::setFloat(std::string_view name, float value) {
    Parameter* p = find(name);
    if (!p) {
        parameters_.push_back({std::string(name), ParameterType::Float, 0.0f, false});
        p = &parameters_.back();
    }
    if (p->type == ParameterType::Float) p->floatValue = value;
}

void Animator::setBool(std::string_view name, bool value) {
    Parameter* p = find(name);
    if (!p) {
        parameters_.push_back({std::string(name), ParameterType::Bool, 0.0f, false});
        p = &parameters_.back();
    }
    if (p->type == ParameterType::Bool) p->boolValue = value;
}

float Animator::getFloat(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->type == ParameterType::Bool && p->boolValue;
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

void Animator::setIKPosition(AvatarIKGoal goal, Vector3 position) { goalOf(goal).position = position; }
void Animator::setIKRotation(AvatarIKGoal goal, Quaternion rotation) { goalOf(goal).rotation = rotation; }

namespace {
// Limits a weight to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
float weight(float w) { return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w); }
}  // namespace

void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) { goalOf(goal).positionWeight = weight(w); }
void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) { goalOf(goal).rotationWeight = weight(w); }

// The order matters: applyPose() overwrites goal positions and rotations, so handlers must run
// after it, and solveChains() reads what they leave.
void Animator::runIkPass() {
    ++ikPasses_;
    applyPose();
    gameObject().sendAnimatorIk(0);
    // A handler may have switched the animator off (a crash): the limbs are then left alone.
    if (isActiveAndEnabled()) solveChains();
}

namespace {

bool sameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Exact, without tolerance, so even a tiny change of pose reaches the bone; q and -q, though the
// same turn, count as different.
bool sameRotation(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool unitScale(Vector3 s) { return sameVector(s, Vector3::one()); }

// The parent of a limb worked out from local poses (see TwoBoneIk::solveFromParent), or none when
// the bones do not form a plain chain of unit scale.
const Transform* chainParent(const Transform& upper, const Transform& lower, const Transform& end) {
    const Transform* parent = upper.parent();
    // The solver composes just these three local poses, so a bone in between would be left out of
    // its sums.
    if (!parent || lower.parent() != &upper || end.parent() != &lower) return nullptr;
    if (!unitScale(upper.localScale()) || !unitScale(lower.localScale()) || !unitScale(end.localScale())) {
        return nullptr;
    }
    // The solver gets the parent's position and rotation but no scale, so a scaled ancestor would
    // stretch the limb without its knowing.
    return unitScale(parent->lossyScale()) ? parent : nullptr;
}

}  // namespace

void Animator::applyPose() {
    if (pose_.empty()) return;
    // A bone already in its pose is left as it is: nothing below it is marked for a refresh.
    for (const BonePose& p : pose_) {
        if (Transform* bone = p.bone.get()) {
            if (!sameVector(bone->localPosition(), p.localPosition)) bone->setLocalPosition(p.localPosition);
            // The pose's rotation is normalised for the comparison, so one given at another length
            // can still match a bone that holds the unit form.
            if (!sameRotation(bone->localRotation(), p.localRotation.normalized())) {
                bone->setLocalRotation(p.localRotation);
            }
        }
    }
    // Each frame a limb's goal starts where the pose puts its end, so a goal no handler sets this
    // frame holds the limb in the pose whatever its weight.
    for (std::size_t i = 0; i < chains_.size(); ++i) {
        const IkChain& c = chains_[i];
        const Transform* end = c.end.get();
        if (!end) continue;
        const Transform* upper = c.upper.get();
        const Transform* lower = c.lower.get();
        // With upper or lower missing, or a limb that is no plain chain, the end's own world pose
        // is read instead.
        if (const Transform* parent = upper && lower ? chainParent(*upper, *lower, *end) : nullptr) {
            TwoBoneIk::endPose(parent->position(), parent->rotation(), *upper, *lower, *end, goals_[i].position,
                               goals_[i].rotation);
        } else {
            goals_[i].position = end->position();
            goals_[i].rotation = end->rotation();
        }
    }
}

void Animator::solveChains() {
    for (std::size_t i = 0; i < chains_.size(); ++i) {
        const IkChain& c = chains_[i];
        Transform* upper = c.upper.get();
        Transform* lower = c.lower.get();
        Transform* end = c.end.get();
        // Bending needs all three bones, whereas applyPose() can place a goal from the end alone.
        if (!upper || !lower || !end) continue;
        const IkGoal& goal = goals_[i];
        // Weights are not reset between passes, so a handler that wants to let go of a limb has to
        // set them back to 0.
        if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
        // The hint is kept in the animator object's frame and the solver works in world space, so
        // the bend direction turns with the object.
        const Vector3 hint = transform().transformDirection(c.bendHint);
        // Asked afresh, as handlers that ran since applyPose() may have reparented or rescaled a
        // bone.
        if (const Transform* parent = chainParent(*upper, *lower, *end)) {
            TwoBoneIk::solveFromParent(parent->position(), parent->rotation(), *upper, *lower, *end, goal.position,
                                       goal.rotation, goal.positionWeight, goal.rotationWeight, hint);
        } else {
            TwoBoneIk::solve(*upper, *lower, *end, goal.position, goal.rotation, goal.positionWeight,
                             goal.rotationWeight, hint);
        }
    }
}

void Animator::awake() { engine().service<AnimatorSystem>().add(*this); }

void Animator::onDestroy() { engine().service<AnimatorSystem>().remove(*this); }

void Animator::visitFields(FieldVisitor& v) {
    v.field("parameters", parameters_);
    // Goals and chains are fixed arrays, so they are visited by hand as lists of unnamed entries
    // in AvatarIKGoal order.
    v.beginList("ikGoals", goals_.size());
    for (IkGoal& g : goals_) v.field("", g);
    v.endList();
    v.field("pose", pose_);
    v.beginList("chains", chains_.size());
    for (IkChain& c : chains_) v.field("", c);
    v.endList();
}

}  // namespace lanesplit
