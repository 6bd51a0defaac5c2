#pragma once

#include "platform/outside/EngineSoundSynth.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The engine sound of a bike moved by the outside motorbike drive: silences the drive's own
// engine sounds and feeds the engine-sound synthesizer on the same object from the drive every
// frame (engine speed, road speed, shift and throttle). A lost drive is found again on the race
// director's player object, skipping that frame.
class EngineSoundBridge : public ComponentOf<EngineSoundBridge> {
public:
    Ref<MotorbikeDrive> bikeDrive;  // the drive whose sound is synthesized
    float gasPedalSensity = 0.01f;  // dead zone of the "Vertical" axis, -1..1
    Ref<EngineSoundSynth> resMob;   // the synthesizer on the same object, found before the first frame
    int currentSavedGear = 0;       // the drive's gear before the first frame
    Ref<GameObject> bike;           // named in the start log line only

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void throttlePressed(const MotorbikeDrive& drive);
};

}  // namespace lanesplit
