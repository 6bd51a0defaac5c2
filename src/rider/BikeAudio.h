#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class BikeController;

// The engine sound of the player's own bike physics: a start sound, then an idle loop and a
// high-revving loop cross-faded and pitched by the engine speed, a click on every gear change and
// one skid sound for a sliding rear wheel or a fully braked front wheel. It sits on the bike's root
// object next to BikeController and the audio source the scene put there.
class BikeAudio : public ComponentOf<BikeAudio> {
public:
    Ref<BikeController> linkToBike;   // the bike physics on the same object, found before the first frame
    int lastGear = 0;                 // the gear seen in the previous frame
    Ref<AudioSource> highRPMAudio;    // the high-revving layer, added before the first frame
    Ref<AudioSource> skidSound;       // the skid sound, added before the first frame
    Ref<AudioClip> engineStartSound;  // played once when the engine starts
    Ref<AudioClip> gearingSound;      // played once on every gear change
    Ref<AudioClip> IdleRPM;           // the low layer's loop
    Ref<AudioClip> highRPM;           // the high layer's loop
    Ref<AudioClip> skid;              // the skid clip
    bool isSkidingFront = false;      // the front-brake skid sound is on
    bool isSkidingRear = false;       // the rear-slide skid sound is on
    Ref<AudioSource> engineSource;    // the low layer: the audio source the scene object already carries

    // One second (scaled) after it starts: the idle loop on the engine source, and both layers
    // played from their start.
    Routine playEngineWorkSound();

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void crossFade();
    void restartOnKey();
    void clickOnGearChange();
    void rearSkid();
    void frontSkid();
};

}  // namespace lanesplit
