/*
 * Checks that text edits reach component fields through the field editor as its widgets would
 * write them. Each test builds a small scene in its own engine, addresses a field by object path,
 * component type and field name, calls the editor, then reads the component directly. Successful
 * edits, refused edits and the naming of a component's target are covered in turn. The probe
 * component supplies the fields, and its starting values serve as the baseline that a refused edit
 * must leave untouched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FieldEditor.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// A nested group: the probe lists it as "spring", so its one field is reached as spring.stiffness.
struct Spring {
    float stiffness = 100.0f;
    void visitFields(FieldVisitor& v) { v.field("stiffness", stiffness); }
};

// A field of every kind the field editor shows.
class Probe : public ComponentOf<Probe> {
public:
    // Each starting value differs from what the writing test puts there, so an edit that did
    // nothing would be noticed.
    bool flag = false;
    int count = 0;
    float torque = 1.0f;
    double precise = 0.0;
    std::string label = "a";
    Vector2 offset;
    Vector3 size;
    Quaternion turn = Quaternion::identity();
    Color tint = Color::white();
    AnimationCurve curve;
    Ref<GameObject> other;
    Spring spring;
    // Two elements make ratios[1] the last valid index; the refusal test relies on ratios[2] not
    // existing.
    std::vector<float> ratios{3.0f, 2.0f};
    void visitFields(FieldVisitor& v) override {
        // These names are the ones used in edit paths. The refusal test also expects flag and
        // count to be listed first, right after enabled, so reordering them breaks its expected
        // message.
        v.field("flag", flag);
        v.field("count", count);
        v.field("torque", torque);
        v.field("precise", precise);
        v.field("label", label);
        v.field("offset", offset);
        v.field("size", size);
        v.field("turn", turn);
        v.field("tint", tint);
        v.field("curve", curve);
        v.field("other", other);
        v.field("spring", spring);
        v.field("ratios", ratios);
    }
};

// Each edit written as the field's widget writes it, found by the path the field editor lists it
// under (groups and list elements included), on an object found by its path of names.
TEST(FieldEditorEdit, WritesEveryKindOfFieldAsItsWidgetDoes) {
    Engine engine;
    GameObject& rig = engine.scene().createObject("rig");
    GameObject& arm = engine.scene().createObject("arm", &rig.transform());
    Probe& probe = arm.addComponent<Probe>();
    const std::string type = probe.typeName();
    struct Case {
        std::string field;
        std::string text;
        std::function<bool()> holds;
    };
    // Each predicate captures the probe by reference and reads it only when called after the edit.
    // The precise case compares with 0.1f widened to double, because that differs from the double
    // 0.1.
    const std::vector<Case> cases = {
        {"flag", "true", [&] { return probe.flag; }},
        {"count", "-7", [&] { return probe.count == -7; }},
        {"torque", "2.5e1", [&] { return probe.torque == 25.0f; }},
        {"precise", "0.1", [&] { return probe.precise == double(0.1f); }},  // through the float widget
        {"label", "two words", [&] { return probe.label == "two words"; }},
        {"offset", "1,-2", [&] { return probe.offset.x == 1.0f && probe.offset.y == -2.0f; }},
        {"size", "0.5,1,2", [&] { return probe.size.x == 0.5f && probe.size.y == 1.0f && probe.size.z == 2.0f; }},
        {"turn", "0,90,0",
         [&] {
             // A 90 degree turn about Y carries +Z onto +X. Comparing the rotated vector avoids
             // depending on the quaternion's sign, and the tolerance absorbs float rounding.
             return (probe.turn * Vector3{0.0f, 0.0f, 1.0f} - Vector3{1.0f, 0.0f, 0.0f}).magnitude() < 1e-4f;
         }},
        {"tint", "0.25,0.5,0.75,1", [&] { return probe.tint.r == 0.25f && probe.tint.b == 0.75f; }},
        {"spring.stiffness", "250", [&] { return probe.spring.stiffness == 250.0f; }},
        {"ratios[1]", "1.5", [&] { return probe.ratios[0] == 3.0f && probe.ratios[1] == 1.5f; }},
        {"enabled", "false", [&] { return !probe.enabled(); }},
    };
    // All edits land on the same probe, but each case checks a field of its own, so earlier edits
    // do not disturb later ones.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(FieldEditor::set(engine.scene(), "rig/arm/" + type + "." + c.field, c.text, error))
            << c.field << ": " << error;
        EXPECT_TRUE(c.holds()) << c.field;
    }
}

// What is refused leaves the field as it was and says why.
TEST(FieldEditorEdit, RefusesWhatTheWidgetCouldNotWrite) {
    Engine engine;
    Probe& probe = engine.scene().createObject("rig").addComponent<Probe>();
    const std::string type = probe.typeName();
    struct Case {
        std::string target;
        std::string text;
        std::string message;
    };
    // Several cases sit just past a limit: 3000000000 exceeds the 32-bit int maximum of
    // 2147483647, and 256 characters is one more than the 255 allowed.
    const std::vector<Case> cases = {
        {"size", "1,2", "size takes three numbers X,Y,Z, got '1,2'"},
        {"size", "1,2,3,4", "size takes three numbers X,Y,Z"},
        {"torque", "inf", "torque takes a number"},
        {"torque", "", "torque takes a number"},
        {"count", "3000000000", "count takes a whole number"},
        {"flag", "1", "flag takes true or false"},
        {"label", std::string(256, 'x'), "label takes a text of at most 255 bytes"},
        {"other", "rig", "other is a reference, which the field editor shows but does not edit"},
        {"ratios[2]", "1", "has no field 'ratios[2]' (it has enabled, flag, count,"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(FieldEditor::set(engine.scene(), "rig/" + type + "." + c.target, c.text, error)) << c.target;
        // The expected text is searched for inside the error, so a case may give only a fragment,
        // as the four-number one does.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.target << ": " << error;
    }
    // The text "1,2" has a valid first number, so x still being 0 shows that a refused vector is
    // not written in part.
    EXPECT_EQ(probe.size.x, 0.0f);
    EXPECT_EQ(probe.torque, 1.0f);
    EXPECT_EQ(probe.count, 0);
    EXPECT_EQ(probe.label, "a");
}

// An edit made with the mouse is recorded under the target set() finds the same component by, and
// under none where a shared name would lead set() to another object or component.
TEST(FieldEditorEdit, TargetOfAComponentLeadsBackToIt) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& bike = scene.createObject("bike");
    GameObject& wheel = scene.createObject("wheel", &bike.transform());
    Probe& first = wheel.addComponent<Probe>();
    Probe& second = wheel.addComponent<Probe>();
    // Shares its name with the first root object and is created after it, which makes the path
    // "bike" ambiguous.
    GameObject& twin = scene.createObject("bike");
    Probe& twins = twin.addComponent<Probe>();
    EXPECT_EQ(FieldEditor::targetOf(scene, first), "bike/wheel/" + first.typeName());
    EXPECT_EQ(FieldEditor::targetOf(scene, second), "");  // the object's second Probe
    EXPECT_EQ(FieldEditor::targetOf(scene, twins), "");   // "bike" names the first object
    std::string error;
    // Round trip: the returned target plus a field name must be accepted by set(). The second
    // probe keeping its torque of 1 shows that the edit reached only the first.
    ASSERT_TRUE(FieldEditor::set(scene, FieldEditor::targetOf(scene, first) + ".torque", "2.5", error)) << error;
    EXPECT_EQ(first.torque, 2.5f);
    EXPECT_EQ(second.torque, 1.0f);
}

}  // namespace
}  // namespace lanesplit
