#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/outside/NitroPickup.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A spinning nitro pickup: every physics step it turns by RotationSpeed degrees about each of its
// own axes. A car's gearbox that touches it takes NitroValue, plays PickUpSound and removes it.
class ESNitroSetup : public ComponentOf<ESNitroSetup>, public NitroPickup {
public:
    float NitroValue = 0.0f;     // boost handed to the car that takes it, seconds
    float RotationSpeed = 0.0f;  // degrees per physics step about each own axis
    Ref<AudioClip> PickUpSound;  // played when taken

    float nitroAmount() const override { return NitroValue; }
    AudioClip* pickUpClip() const override { return PickUpSound.get(); }

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
