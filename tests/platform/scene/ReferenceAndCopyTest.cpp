/*
 * Checks that a reference reads as none once its target is destroyed, and that instantiating an
 * object copies its hierarchy and described fields. Linked carries one field of each shape the
 * copy has to handle, and its awake() notes how many ratios it saw, which tells whether the fields
 * were filled before the created call or after it. The copying tests build an original,
 * instantiate it and compare the two: references into the copied hierarchy must point at the
 * copied parts, references out of it at the same target as before.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

struct Wheel {
    float radius = 0.3f;
    Ref<Transform> visual;
    void visitFields(FieldVisitor& v) {
        v.field("radius", radius);
        v.field("visual", visual);
    }
};

enum class Mode { Linear, spherical };

// A component with references inside and outside its hierarchy, a list, a group and an enum.
class Linked : public ComponentOf<Linked> {
public:
    Ref<GameObject> inner;
    Ref<Transform> outside;
    Ref<Linked> peer;
    std::vector<float> ratios;
    Wheel wheel;
    Mode mode = Mode::Linear;
    int notCopied = 0;  // private state: not described, so a copy starts from its creation value
    int awokenWithRatios = -1;

    // Stays -1 until the created call runs; 0 afterwards would mean that it ran before the ratios
    // were filled in.
    void awake() override { awokenWithRatios = int(ratios.size()); }
    void visitFields(FieldVisitor& v) override {
        v.field("inner", inner);
        v.field("outside", outside);
        v.field("peer", peer);
        v.field("ratios", ratios);
        // The group is visited through its own visitFields, which is how wheel.visual gets
        // remapped like a direct reference.
        v.field("wheel", wheel);
        v.field("mode", mode);
    }
};

TEST(References, ReadAsNoneOnceTheTargetIsDestroyed) {
    Engine engine;
    GameObject& target = engine.scene().createObject("target");
    Ref<GameObject> toObject = &target;
    Ref<Transform> toTransform = &target.transform();
    EXPECT_EQ(toObject.get(), &target);
    engine.scene().destroy(target);
    EXPECT_TRUE(toObject);  // deferred: still there until the frame ends
    engine.runFrame(0.0f);
    EXPECT_FALSE(toObject);
    // Only the object was destroyed by name, yet the reference to its transform reads as none as
    // well.
    EXPECT_EQ(toTransform.get(), nullptr);
}

TEST(Instantiate, CopiesHierarchyFieldsAndRemapsInnerReferences) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& world = scene.createObject("world");
    GameObject& root = scene.createObject("car");
    root.setTag("AIVehicle");
    root.setLayer(9);
    GameObject& body = scene.createObject("body", &root.transform());
    body.transform().setLocalPosition({0, 1, 2});
    GameObject& wheelMesh = scene.createObject("wheel", &body.transform());
    auto& peerOnBody = body.addComponent<Linked>();
    auto& linked = root.addComponent<Linked>([&](Linked& l) {
        l.inner = &wheelMesh;
        l.outside = &world.transform();
        l.peer = &peerOnBody;
        l.ratios = {3.1f, 1.9f, 1.2f};
        l.wheel.radius = 0.45f;
        l.wheel.visual = &wheelMesh.transform();
        l.mode = Mode::spherical;
    });
    // Changed after creation, so the 0 expected in the copy can only be the creation value and not
    // this 42.
    linked.notCopied = 42;
    EXPECT_EQ(linked.awokenWithRatios, 3);  // scene values were in place before the created call

    GameObject& copy = scene.instantiate(root, Vector3(10, 0, 0), Quaternion::euler(0, 90, 0));
    EXPECT_EQ(copy.name(), "car(Clone)");
    EXPECT_EQ(copy.tag(), "AIVehicle");
    EXPECT_EQ(copy.layer(), 9);
    EXPECT_EQ(copy.transform().position(), Vector3(10, 0, 0));
    // Only the root's name gains "(Clone)"; the children are found under their old names.
    Transform* copiedBody = copy.transform().find("body");
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_EQ(copiedBody->localPosition(), Vector3(0, 1, 2));
    Transform* copiedWheel = copiedBody->find("wheel");
    ASSERT_NE(copiedWheel, nullptr);

    auto* copied = copy.getComponent<Linked>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->inner.get(), &copiedWheel->gameObject());  // inside: remapped
    EXPECT_EQ(copied->wheel.visual.get(), copiedWheel);          // inside a group too
    EXPECT_EQ(copied->peer.get(), copiedBody->gameObject().getComponent<Linked>());
    EXPECT_EQ(copied->outside.get(), &world.transform());  // outside: kept
    EXPECT_EQ(copied->ratios, (std::vector<float>{3.1f, 1.9f, 1.2f}));
    EXPECT_EQ(copied->wheel.radius, 0.45f);
    EXPECT_EQ(copied->mode, Mode::spherical);
    EXPECT_EQ(copied->notCopied, 0);
    EXPECT_EQ(copied->awokenWithRatios, 3);  // fields applied before the copy's created call
    EXPECT_NE(copied->instanceId(), linked.instanceId());
}

TEST(Instantiate, AnInactiveTemplateGivesAnInactiveCopyCreatedOnActivation) {
    Engine engine;
    GameObject& templateObject = engine.scene().createObject("tile");
    // Inactive before the component arrives, and the copy takes this state over, so its created
    // call waits for setActive(true).
    templateObject.setActive(false);
    templateObject.addComponent<Linked>([](Linked& l) { l.ratios = {1}; });
    GameObject& copy = engine.scene().instantiate(templateObject);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_FALSE(copy.getComponent<Linked>()->hasAwoken());
    copy.setActive(true);
    EXPECT_TRUE(copy.getComponent<Linked>()->hasAwoken());
    // 1 is the size of the list {1}: the late created call still finds the copied values.
    EXPECT_EQ(copy.getComponent<Linked>()->awokenWithRatios, 1);
}

}  // namespace
}  // namespace lanesplit
