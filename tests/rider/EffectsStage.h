#pragma once

#include "bike/BikeController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// A bike whose physics never runs: the root "bike" carries the scene's engine audio source and a
// disabled BikeController whose fields a test stages, with two disabled wheel colliders (their
// brake torque, friction and ground hit are plain state). Effects components added to the root
// read the staged values; frames run only the engine's time, sound and effects.
struct EffectsStage {
    static constexpr float kFrameDelta = 1.0f / 60.0f;  // s
    static constexpr float kFrontBrakePower = 1140.0f;  // N m at full lever

    Engine engine;
    GameObject& root = engine.scene().createObject("bike");
    AudioSource& engineSource = root.addComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.loop = true;
    });
    BikeController& bike = root.addComponent<BikeController>();
    WheelCollider& front = wheel("coll_front_wheel", 0.95f);
    WheelCollider& rear = wheel("coll_rear_wheel", -0.95f);

    EffectsStage() {
        bike.setEnabled(false);
        bike.coll_frontWheel = &front;
        bike.coll_rearWheel = &rear;
        bike.MaxEngineRPM = 10000.0f;  // rpm
        bike.frontBrakePower = kFrontBrakePower;
    }

    WheelCollider& wheel(const char* name, float z) {
        GameObject& object = engine.scene().createObject(name, &root.transform());
        object.transform().setLocalPosition({0.0f, -0.33f, z});
        WheelCollider& collider = object.addComponent<WheelCollider>();
        collider.setEnabled(false);
        return collider;
    }

    // The wheel touching the ground at `point`.
    static void ground(WheelCollider& wheel, Vector3 point) {
        wheel.isGrounded = true;
        wheel.groundHit.point = point;
        wheel.groundHit.normal = Vector3::up();
    }
    static void lift(WheelCollider& wheel) {
        wheel.isGrounded = false;
        wheel.groundHit = WheelHit{};
    }

    void frame() { engine.runFrame(kFrameDelta); }
    void run(float seconds) {
        const double end = engine.time().frameTime() + double(seconds);
        while (engine.time().frameTime() < end - 1e-6) frame();
    }
};

}  // namespace lanesplit
