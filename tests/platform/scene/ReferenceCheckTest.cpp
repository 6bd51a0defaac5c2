/*
 * Covers the check that lists required references reading as none, and the message with which a
 * checked build stops when such a reference is dereferenced. Rigging nests references in a group
 * and in lists, so the expected paths range from anchor to spares[1].bolt. The listing tests fill
 * components and compare the result for a scene or one component; the death tests run each bad
 * dereference in a child process and match its output. The last two tests use the precondition
 * macro directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Precondition.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/RefLabel.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

struct Mount {
    Ref<Transform> bolt;
    // The requirement travels with Mount: a bolt is required wherever a Mount is nested, even
    // though the owner passes the mount to field(). The owner's part of the path comes first, as
    // in mount.bolt.
    void visitFields(FieldVisitor& v) { v.required("bolt", bolt); }
};

// Required and optional references, at the top, in a group and in a list of groups. (Outside the
// unnamed namespace, so its class name reads plainly.)
class Rigging : public ComponentOf<Rigging> {
public:
    Ref<Transform> anchor;               // required
    float length = 1.0f;                 // m
    Ref<GameObject> lamp;                // optional
    Mount mount;                         // its bolt is required
    std::vector<Mount> spares;           // each bolt required
    std::vector<Ref<Transform>> extras;  // optional

    // Missing references are listed in the order visited here, so moving a line changes the
    // expected lists below.
    void visitFields(FieldVisitor& v) override {
        v.required("anchor", anchor);
        v.field("length", length);
        v.field("lamp", lamp);
        v.field("mount", mount);
        v.field("spares", spares);
        v.field("extras", extras);
    }
};

namespace {

TEST(RequiredReferences, MissingOnesAreListedByObjectComponentAndFieldPath) {
    Engine engine;
    Scene& scene = engine.scene();
    Transform& post = scene.createObject("post").transform();
    GameObject& gone = scene.createObject("gone");

    Rigging& full = scene.createObject("full").addComponent<Rigging>([&](Rigging& r) {
        r.anchor = &post;
        r.mount.bolt = &post;
        r.spares = {Mount{&post}};
    });
    Rigging& sparse = scene.createObject("sparse").addComponent<Rigging>([&](Rigging& r) {
        r.anchor = &gone.transform();  // set, but its target is destroyed below
        // Indices count from 0: the first spare has its bolt, the second does not, which gives
        // spares[1].bolt.
        r.spares = {Mount{&post}, Mount{}};
        r.extras = {nullptr};  // optional: never listed
    });
    scene.destroy(gone);
    // Until the frame ends the destroyed target still counts as present and anchor would not be
    // missing.
    engine.runFrame(0.0f);
    (void)full;

    const std::vector<MissingReference> expected = {
        {"sparse", "Rigging", "anchor"},
        {"sparse", "Rigging", "mount.bolt"},
        {"sparse", "Rigging", "spares[1].bolt"},
    };
    EXPECT_EQ(missingRequiredReferences(scene), expected);
    EXPECT_EQ(missingRequiredReferences(sparse), expected);
    EXPECT_EQ(expected[2].text(), "sparse.Rigging.spares[1].bolt");
    // One warning per component, with its paths joined by commas, where the list above has one
    // entry per reference.
    EXPECT_EQ(
        missingReferenceWarnings(scene),
        std::vector<std::string>{"sparse.Rigging: required references missing: anchor, mount.bolt, spares[1].bolt"});

    // Visiting for the check changes nothing: copies and field values stay as they were.
    EXPECT_EQ(sparse.spares.size(), 2u);
    EXPECT_FLOAT_EQ(sparse.length, 1.0f);
}

TEST(RequiredReferences, ACopyWithEveryReferenceSetListsNothing) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& original = scene.createObject("rig");
    GameObject& bolt = scene.createObject("bolt", &original.transform());
    original.addComponent<Rigging>([&](Rigging& r) {
        r.anchor = &bolt.transform();
        r.mount.bolt = &bolt.transform();
    });
    scene.instantiate(original);
    EXPECT_TRUE(missingRequiredReferences(scene).empty());
    EXPECT_TRUE(missingReferenceWarnings(scene).empty());
}

// Dereferencing a reference that reads as none stops a checked build with the field's name.
class ReferenceChecks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kChecksOn) GTEST_SKIP() << "preconditions are checked in Debug and sanitizer builds only";
        // This style runs the test binary again for each death test, so the code ahead of the
        // EXPECT_DEATH runs in the child too.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(ReferenceChecks, ADereferenceOfANoneReferenceNamesObjectComponentAndField) {
    struct Row {
        const char* what;
        void (*dereference)(Rigging&);
        const char* message;  // a regular expression
    };
    const Row rows[] = {
        {"never set", [](Rigging& r) { (void)r.lamp->name(); },
         "precondition failed: rig\\.Rigging\\.lamp: dereferenced, but it is not set"},
        {"target destroyed", [](Rigging& r) { (void)r.anchor->position(); },
         "precondition failed: rig\\.Rigging\\.anchor: dereferenced, but its target is gone"},
        {"in a group, by *", [](Rigging& r) { (void)(*r.mount.bolt).position(); },
         "rig\\.Rigging\\.mount\\.bolt: dereferenced, but it is not set"},
        {"in a list", [](Rigging& r) { (void)r.extras[1]->position(); },
         "rig\\.Rigging\\.extras\\[1\\]: dereferenced, but it is not set"},
        {"a copy of the field carries its name",
         [](Rigging& r) {
             // The name belongs to the reference value and is copied with it, so the message names
             // the field and not the local variable.
             const Ref<Transform> copy = r.anchor;
             (void)copy->position();
         },
         "rig\\.Rigging\\.anchor: dereferenced, but its target is gone"},
        {"assigning to the field keeps the field's name",
         [](Rigging& r) {
             // First a live target, then an unnamed none: neither assignment replaces the field's
             // name, and the reason reads "not set" since no target was destroyed.
             r.lamp = &r.gameObject();
             Ref<GameObject> none;
             r.lamp = none;
             (void)r.lamp->name();
         },
         "rig\\.Rigging\\.lamp: dereferenced, but it is not set"},
    };
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& gone = scene.createObject("gone");
    Rigging& rigging = scene.createObject("rig").addComponent<Rigging>([&](Rigging& r) {
        r.anchor = &gone.transform();
        r.extras = {&gone.transform(), nullptr};
    });
    scene.destroy(gone);
    engine.runFrame(0.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Only the child process stops or sees the row's assignments; this process goes on to the
        // next row with rigging unchanged.
        EXPECT_DEATH(row.dereference(rigging), row.message);
    }
}

TEST_F(ReferenceChecks, AReferenceOutsideAnyComponentStopsUnnamed) {
    Ref<Transform> loose;
    // Compiled only where it runs: elsewhere the compiler rightly sees a null dereference.
    if constexpr (kChecksOn) {
        EXPECT_DEATH((void)loose->position(),
                     "precondition failed: \\(unlabelled reference\\): dereferenced, but it is not set");
    }
}

TEST(Preconditions, CheckedBuildsEvaluateTheConditionOthersDoNot) {
    int evaluated = 0;
    // The increment shows whether the condition ran: 1 in a checked build, 0 elsewhere. A
    // condition must therefore not do work the program relies on.
    LANESPLIT_PRECONDITION(++evaluated > 0, "here", "never fails");
    EXPECT_EQ(evaluated, kChecksOn ? 1 : 0);
}

TEST(Preconditions, AFailureStopsWithItsLine) {
    if (!kChecksOn) GTEST_SKIP() << "preconditions are checked in Debug and sanitizer builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LANESPLIT_PRECONDITION(1 + 1 == 3, "bike.BikeController.GearRatio", "has no gear"),
                 "precondition failed: bike\\.BikeController\\.GearRatio: has no gear");
}

}  // namespace
}  // namespace lanesplit
