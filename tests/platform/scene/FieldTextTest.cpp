/*
 * Checks setting a component's fields from text by name, and printing them back as text. The cases
 * run in order on one record, so the values checked at the end are what the accepted cases left
 * behind.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/FieldText.h"

namespace lanesplit {
namespace {

// The names given in visitFields are the ones the test addresses, and their order is the order
// expected in the dump.
class Record : public ComponentOf<Record> {
public:
    float Vertical = 0.0f;
    bool ESPMode = false;
    int gear = 0;
    std::vector<float> GearRatio{2.5f, 1.5f};
    void visitFields(FieldVisitor& v) override {
        v.field("Vertical", Vertical);
        v.field("ESPMode", ESPMode);
        v.field("gear", gear);
        v.field("GearRatio", GearRatio);
    }
};

TEST(FieldText, SetsFieldsByNameAndDumpsThemInOrder) {
    Engine engine;
    Record& record = engine.scene().createObject("gameScenario").addComponent<Record>();
    struct Case {
        const char* name;
        const char* text;
        SetFieldResult result;
    } cases[] = {
        {"Vertical", "-0.5", SetFieldResult::Ok},
        {"ESPMode", "true", SetFieldResult::Ok},
        {"gear", "3", SetFieldResult::Ok},
        {"GearRatio[1]", "1.25", SetFieldResult::Ok},
        {"Vertical", "fast", SetFieldResult::BadValue},   // not a number
        {"Vertical", "nan", SetFieldResult::BadValue},    // not finite
        {"ESPMode", "1", SetFieldResult::BadValue},       // flags are true/false
        {"gear", "2.5", SetFieldResult::BadValue},        // not a whole number
        {"Throttle", "1", SetFieldResult::UnknownField},  // no such field
    };
    // The rejected texts follow the accepted ones, so the checks below also show that a bad value
    // changes nothing: Vertical is still -0.5 after "fast" and "nan".
    for (const Case& c : cases) EXPECT_EQ(setField(record, c.name, c.text), c.result) << c.name << "=" << c.text;
    EXPECT_EQ(record.Vertical, -0.5f);
    EXPECT_TRUE(record.ESPMode);
    EXPECT_EQ(record.gear, 3);
    EXPECT_EQ(record.GearRatio[1], 1.25f);
    EXPECT_EQ(fieldKind(record, "ESPMode"), "bool");
    EXPECT_EQ(fieldKind(record, "nothing"), "");
    // A list prints one line per element, named in the same indexed form that setField takes.
    // Element 0 keeps its initial 2.5, element 1 shows the 1.25 set above.
    EXPECT_EQ(dumpFields(record), "Vertical: -0.5\nESPMode: true\ngear: 3\nGearRatio[0]: 2.5\nGearRatio[1]: 1.25\n");
}

}  // namespace
}  // namespace lanesplit
