#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class AudioClip;
class AudioSource;
class TrafficCarDrive;
class TrafficCarGearbox;

// The engine sound of a car moved by the outside car drive and its gearbox. Every physics step it
// picks the clip (one clip for the simple type; accelerating, coasting and idle clips for the
// advanced type), keeps the source playing while the fuel lasts, and sets the pitch from the
// engine speed, or to the raw wheel slip while the wheels spin on the spot.
class ESAudioSystem : public ComponentOf<ESAudioSystem> {
public:
    enum class SoundType { simple = 0, Advanced = 1 };

    Ref<AudioSource> audiosource;            // engine sound source, found before the first frame, looping
    Ref<TrafficCarDrive> vehiclecontroller;  // the car's drive, found before the first frame
    Ref<TrafficCarGearbox> gearshift;        // the car's gearbox, found before the first frame
    float PitchModifier = 0.5f;              // added to the pitch
    float PitchMultiplier = 100.0f;          // engine speed (rpm) per unit of pitch
    float VolumeMultiplier = 100.0f;         // no step reads it
    float StartVolume = 0.6f;                // no step reads it
    float reverb = 0.0f;                     // reverb-zone mix of the source, 0..1.1
    Ref<AudioClip> enginesound;              // clip of the simple type
    Ref<AudioClip> acceleratehigh;           // accelerating
    Ref<AudioClip> acceleratelow;            // coasting at low speed
    Ref<AudioClip> deccelarate;              // coasting above 5 speed units
    Ref<AudioClip> idle;                     // standing in neutral
    float spatialblend = 0.173f;             // 0 flat .. 1 fully positional
    SoundType _soundtype = SoundType::simple;

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void chooseClip(AudioSource& source);
    void followFuel(AudioSource& source);
    void setPitch(AudioSource& source);
};

}  // namespace lanesplit
