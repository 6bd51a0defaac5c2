#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AvatarIKGoal.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Drives a skeleton from named parameters. Each frame, while enabled on an active object, it runs
// its IK pass: the IK handlers of the components on its object are called, and the goals they set
// (position, rotation and their weights per limb end) are kept until changed.
//
// An animator given a pose (its bones' local poses) puts the bones in it every frame before the
// IK handlers run, with each chained limb's goal put where the pose has its end; afterwards it
// bends each such limb towards its goal by the goal's weights (see TwoBoneIk). Without a pose it
// moves no bone and goals keep what was set.
class Animator : public ComponentOf<Animator> {
public:
    enum class ParameterType { Float, Bool };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float floatValue = 0.0f;
        bool boolValue = false;
        void visitFields(FieldVisitor& v);
    };
    struct IkGoal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;  // 0 (animation) .. 1 (pinned to position)
        float rotationWeight = 0.0f;  // 0 (animation) .. 1 (pinned to rotation)
        void visitFields(FieldVisitor& v);
    };

    // A bone and its local pose in the held pose.
    struct BonePose {
        Ref<Transform> bone;
        Vector3 localPosition;  // m, parent frame
        Quaternion localRotation;
        void visitFields(FieldVisitor& v);
    };
    // The bones of one limb, from the shoulder or hip to the hand or foot, and where its middle
    // joint points while reaching.
    struct IkChain {
        Ref<Transform> upper;
        Ref<Transform> lower;
        Ref<Transform> end;
        Vector3 bendHint;  // direction in the animator object's frame
        void visitFields(FieldVisitor& v);
    };

    void setPose(std::vector<BonePose> pose) { pose_ = std::move(pose); }
    const std::vector<BonePose>& pose() const { return pose_; }
    void setChain(AvatarIKGoal goal, IkChain chain) { chains_[static_cast<std::size_t>(goal)] = std::move(chain); }
    const IkChain& chain(AvatarIKGoal goal) const { return chains_[static_cast<std::size_t>(goal)]; }

    // Setting a parameter that does not exist yet adds it.
    void setFloat(std::string_view name, float value);
    void setBool(std::string_view name, bool value);
    // A missing parameter (or one of the other type) reads 0 / false.
    float getFloat(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;
    const std::vector<Parameter>& parameters() const { return parameters_; }

    void setIKPosition(AvatarIKGoal goal, Vector3 position);
    void setIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 getIKPosition(AvatarIKGoal goal) const { return goalOf(goal).position; }
    Quaternion getIKRotation(AvatarIKGoal goal) const { return goalOf(goal).rotation; }
    float getIKPositionWeight(AvatarIKGoal goal) const { return goalOf(goal).positionWeight; }
    float getIKRotationWeight(AvatarIKGoal goal) const { return goalOf(goal).rotationWeight; }
    const IkGoal& ikGoal(AvatarIKGoal goal) const { return goalOf(goal); }

    // Number of IK passes run so far.
    long long ikPassCount() const { return ikPasses_; }
    // One animation update: the held pose, the IK pass on this object's components, then the limbs
    // bent towards their goals (the animator service calls it).
    void runIkPass();

    void awake() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    Parameter* find(std::string_view name);
    const Parameter* find(std::string_view name) const;
    const IkGoal& goalOf(AvatarIKGoal goal) const { return goals_[static_cast<std::size_t>(goal)]; }
    IkGoal& goalOf(AvatarIKGoal goal) { return goals_[static_cast<std::size_t>(goal)]; }

    std::vector<Parameter> parameters_;
    void applyPose();
    void solveChains();

    std::array<IkGoal, 4> goals_{};
    std::vector<BonePose> pose_;
    std::array<IkChain, 4> chains_{};
    long long ikPasses_ = 0;
};

}  // namespace lanesplit
