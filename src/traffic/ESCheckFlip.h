#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// On the root of a traffic car: adds up the time the car spends on its side or roof and, once that
// has passed 5 s, destroys the car in any flipped frame with the player more than 100 m away. The
// flipped time is never reset.
class ESCheckFlip : public ComponentOf<ESCheckFlip> {
public:
    bool Reset = false;     // no step reads it
    float mytime = 0.0f;    // seconds spent flipped, over the component's whole life
    Ref<Transform> player;  // the player's bike, found before the first frame

    // True when the car's up axis points below the horizontal or lies within about 7.2 degrees of
    // it, or its right axis lies within about 34.4 degrees of the vertical.
    static bool IsFlipped(const Transform& car);
    void CheckForFlipState();

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
