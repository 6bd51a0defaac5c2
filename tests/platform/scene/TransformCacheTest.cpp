/*
 * Compares the world poses that transforms cache with the same values worked out afresh from the
 * local poses. The uncached functions climb the parent chain, and expectCached() demands exact
 * equality with what the transform returns, so a change to the transform's arithmetic has to be
 * repeated in them. One long random test mixes pose changes, re-parenting, copying and
 * destruction; the shorter ones fix single situations: a parent moved after its children were
 * read, a scene load, and a copy placed inside its own original.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// World values worked out from the local poses alone, walking up the parent chain with the same
// arithmetic the transform uses: the cached values must match them bit for bit.
Vector3 uncachedPoint(const Transform& t, Vector3 point) {
    // Scale, then rotation, then translation, and the parent does the same to the result. Without
    // rotation, a scale of 2 and a local position of (0, 0, 1) take the point (0, 1, 0) to (0, 2,
    // 1).
    const Vector3 inParent = t.localPosition() + t.localRotation() * Vector3::scale(t.localScale(), point);
    return t.parent() ? uncachedPoint(*t.parent(), inParent) : inParent;
}
Vector3 uncachedPosition(const Transform& t) {
    // The local position is already a point in the parent's space, so the climb starts one level
    // up; the transform's own rotation and scale do not move it.
    return t.parent() ? uncachedPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
Quaternion uncachedRotation(const Transform& t) {
    // Normalized at each level and not once at the end, because the rounding would differ; a
    // root's rotation is passed through as it is.
    return t.parent() ? (uncachedRotation(*t.parent()) * t.localRotation()).normalized() : t.localRotation();
}
Vector3 uncachedScale(const Transform& t) {
    return Vector3::scale(t.parent() ? uncachedScale(*t.parent()) : Vector3::one(), t.localScale());
}

void expectCached(const Transform& t, const std::string& when) {
    const std::string what = t.gameObject().name() + " after " + when;
    const Vector3 p = t.position();
    const Vector3 up = uncachedPosition(t);
    EXPECT_TRUE(p.x == up.x && p.y == up.y && p.z == up.z) << what << ": position";
    const Quaternion r = t.rotation();
    const Quaternion ur = uncachedRotation(t);
    EXPECT_TRUE(r.x == ur.x && r.y == ur.y && r.z == ur.z && r.w == ur.w) << what << ": rotation";
    const Vector3 s = t.lossyScale();
    const Vector3 us = uncachedScale(t);
    EXPECT_TRUE(s.x == us.x && s.y == us.y && s.z == us.z) << what << ": lossy scale";
    const Vector3 d = t.inverseTransformDirection(Vector3(0.3f, -0.5f, 0.8f));
    const Vector3 ud = Quaternion::inverse(ur) * Vector3(0.3f, -0.5f, 0.8f);
    EXPECT_TRUE(d.x == ud.x && d.y == ud.y && d.z == ud.z) << what << ": inverse direction";
}

// A random hierarchy taken through random pose changes, re-parenting, copying and destruction;
// after each operation some transforms are read (so caches are left part fresh, part stale),
// and every few operations all of them are checked against the uncached walk.
TEST(TransformCache, MatchesTheUncachedWalkThroughPoseChangesReparentingCopiesAndDestruction) {
    Engine engine;
    Scene& scene = engine.scene();
    // The fixed seed repeats the same run with the same toolchain. The distributions and the order
    // in which arguments are evaluated may differ between compilers, so a step number from a
    // failure message need not carry over.
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto vector = [&](float range) {
        return Vector3(uniform(-range, range), uniform(-range, range), uniform(-range, range));
    };
    auto turn = [&] { return Quaternion::euler(vector(180.0f)); };
    auto scale = [&] { return Vector3(uniform(0.5f, 2.0f), uniform(0.5f, 2.0f), uniform(0.5f, 2.0f)); };

    std::vector<Ref<GameObject>> objects;
    auto alive = [&] {
        std::vector<GameObject*> list;
        for (const Ref<GameObject>& object : objects) {
            if (object) list.push_back(object.get());
        }
        return list;
    };
    auto pick = [&](const std::vector<GameObject*>& list) {
        // The list must not be empty: size() - 1 would wrap around to a huge index.
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    };
    for (int i = 0; i < 12; ++i) {
        // Nodes 0, 4 and 8 become roots; the others hang under a random earlier node, which
        // already exists.
        Transform* parent = i > 0 && i % 4 != 0 ? &objects[std::size_t(random() % i)]->transform() : nullptr;
        GameObject& object = scene.createObject("node" + std::to_string(i), parent);
        object.transform().setLocalPosition(vector(3.0f));
        object.transform().setLocalRotation(turn());
        object.transform().setLocalScale(scale());
        objects.emplace_back(&object);
    }

    const char* const operations[] = {"setLocalPosition",
                                      "setLocalRotation",
                                      "setLocalScale",
                                      "setPosition",
                                      "setRotation",
                                      "setPositionAndRotation",
                                      "rotate in world",
                                      "translate",
                                      "lookAt",
                                      "setParent keeping the world pose",
                                      "setParent keeping the local pose",
                                      "instantiate",
                                      "destroy"};
    const int operationCount = int(std::size(operations));
    for (int step = 0; step < 600; ++step) {
        std::vector<GameObject*> list = alive();
        ASSERT_FALSE(list.empty());
        Transform& t = pick(list)->transform();
        // One number selects both the case and the name in the message, so the table and the case
        // labels must keep the same order. The last entry, destroy, is number 12 and lands in
        // default.
        const int operation = int(random() % unsigned(operationCount));
        switch (operation) {
            case 0:
                t.setLocalPosition(vector(3.0f));
                break;
            case 1:
                t.setLocalRotation(turn());
                break;
            case 2:
                t.setLocalScale(scale());
                break;
            case 3:
                t.setPosition(vector(10.0f));
                break;
            case 4:
                t.setRotation(turn());
                break;
            case 5:
                t.setPositionAndRotation(vector(10.0f), turn());
                break;
            case 6:
                t.rotate(vector(1.0f), uniform(-90.0f, 90.0f), Space::World);
                break;
            case 7:
                t.translate(vector(1.0f));
                break;
            case 8:
                t.lookAt(vector(20.0f));
                break;
            case 9:
            // Both cases pick a new parent, or none one time in four, and differ only in the last
            // argument. The pick can be the object itself or one of its descendants; if setParent
            // closed such a loop, the climb in the uncached functions would never end.
            case 10: {
                GameObject* parent = random() % 4 == 0 ? nullptr : pick(list);
                t.setParent(parent ? &parent->transform() : nullptr, operation == 9);
                break;
            }
            case 11: {
                // The copy may go anywhere, even into its own original. Only its root joins
                // objects, so its copied children are not picked by later steps.
                GameObject* parent = random() % 2 == 0 ? nullptr : pick(list);
                objects.emplace_back(&scene.instantiate(t.gameObject(), parent ? &parent->transform() : nullptr));
                break;
            }
            default:
                if (list.size() > 4) {
                    scene.destroy(t.gameObject());
                    engine.runFrame(0.02f);  // destruction takes effect at the end of the frame
                }
                break;
        }
        // Fetched again because the step may have added a copy or freed objects that the old
        // pointers still name.
        list = alive();
        const std::string when = std::string(operations[operation]) + " in step " + std::to_string(step);
        // Steps 9, 19 and so on read everything; in between, three random reads leave the other
        // caches as the step left them.
        if (step % 10 == 9) {
            for (GameObject* object : list) expectCached(object->transform(), when);
        } else {
            for (int reads = 0; reads < 3; ++reads) expectCached(pick(list)->transform(), when);
        }
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(TransformCache, ChildrenFollowAParentThatMovesAfterTheyWereRead) {
    Engine engine;
    GameObject& parent = engine.scene().createObject("parent");
    GameObject& child = engine.scene().createObject("child", &parent.transform());
    GameObject& grandchild = engine.scene().createObject("grandchild", &child.transform());
    child.transform().setLocalPosition({0, 0, 1});
    grandchild.transform().setLocalPosition({0, 1, 0});
    struct Row {
        const char* change;
        void (*apply)(Transform&);
        Vector3 grandchildPosition;
    };
    // The changes add up. The grandchild starts at (0, 1, 1); the move gives (5, 1, 1), the
    // quarter turn swings its offset to (1, 1, 0) and gives (6, 1, 0), and doubling that offset
    // gives (7, 2, 0).
    const Row rows[] = {
        {"move",
         [](Transform& t) {
             t.setPosition({5, 0, 0});
         },
         {5, 1, 1}},
        {"turn", [](Transform& t) { t.setRotation(Quaternion::euler(0, 90, 0)); }, {6, 1, 0}},
        {"scale",
         [](Transform& t) {
             t.setLocalScale({2, 2, 2});
         },
         {7, 2, 0}},
    };
    for (const Row& row : rows) {
        (void)grandchild.transform().position();  // fresh before the change
        row.apply(parent.transform());
        const Vector3 p = grandchild.transform().position();
        EXPECT_NEAR(p.x, row.grandchildPosition.x, 1e-5f) << row.change;
        EXPECT_NEAR(p.y, row.grandchildPosition.y, 1e-5f) << row.change;
        EXPECT_NEAR(p.z, row.grandchildPosition.z, 1e-5f) << row.change;
        expectCached(grandchild.transform(), row.change);
    }
}

TEST(TransformCache, ASceneLoadKeepsPersistentPosesAndBuildsFreshOnes) {
    Engine engine;
    engine.scenes().add("next", 1, [](Engine& e) {
        GameObject& base = e.scene().createObject("base");
        base.transform().setPosition({0, 0, 4});
        base.transform().setRotation(Quaternion::euler(0, 45, 0));
        e.scene().createObject("on base", &base.transform()).transform().setLocalPosition({1, 0, 0});
    });
    GameObject& keeper = engine.scene().createObject("keeper");
    GameObject& held = engine.scene().createObject("held", &keeper.transform());
    keeper.transform().setPosition({2, 0, 0});
    held.transform().setLocalPosition({0, 3, 0});
    (void)held.transform().position();
    // held was read just before, so its cached (2, 3, 0) goes into the load fresh.
    engine.scene().dontDestroyOnLoad(keeper);
    ASSERT_TRUE(engine.loadSceneNow("next"));
    // A quarter turn about z takes the offset (0, 3, 0) to (-3, 0, 0), so held ends at x = 2 - 3 =
    // -1.
    keeper.transform().rotate({0, 0, 90});
    for (GameObject* root : engine.scene().rootObjects()) {
        expectCached(root->transform(), "the scene load");
        for (Transform* child : root->transform().children()) expectCached(*child, "the scene load");
    }
    EXPECT_NEAR(held.transform().position().x, -1.0f, 1e-5f);  // turned about the keeper's forward axis
}

TEST(TransformCache, ACopyPlacedInsideItsOriginalCopiesTheOriginalOnce) {
    for (const bool underChild : {false, true}) {
        Engine engine;
        GameObject& original = engine.scene().createObject("original");
        GameObject& child = engine.scene().createObject("child", &original.transform());
        original.transform().setPosition({1, 0, 0});
        child.transform().setLocalPosition({0, 0, 2});
        // The copy hangs either beside the child or below it; either way the children to copy must
        // be settled before the copy is attached, or it would find itself among them.
        Transform& parent = underChild ? child.transform() : original.transform();
        GameObject& copy = engine.scene().instantiate(original, &parent);
        EXPECT_EQ(copy.transform().parent(), &parent);
        EXPECT_EQ(engine.scene().objects().size(), 4u) << underChild;  // two originals, two copies
        ASSERT_EQ(copy.transform().childCount(), 1) << underChild;     // the original's child, not itself
        // With the copy under the original's child, this is where it would turn up a second time.
        EXPECT_EQ(copy.transform().getChild(0)->childCount(), 0) << underChild;
        expectCached(*copy.transform().getChild(0), "a copy into the original");
    }
}

}  // namespace
}  // namespace lanesplit
