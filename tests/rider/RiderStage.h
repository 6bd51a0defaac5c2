#pragma once

#include <cmath>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "rider/BikeAnimation.h"

namespace lanesplit {

// A bike whose drive never runs: the root "bike" (kinematic body, disabled MotorbikeDrive whose
// fields a test stages) with MainBody and the probe's eventPoint 1 m up, facing +z; the rider
// "player" under MainBody with an Animator, one bone (body and box collider) and BikeAnimation
// aiming at four target objects; a race director whose camera rig's current camera carries the
// post effects, a race HUD, and a box 0.5 m ahead of the probe whose layer a test picks.
struct RiderStage {
    static constexpr float kStep = 0.02f;  // s, the fixed step and the frame

    Engine engine;
    Scene& scene = engine.scene();
    GameObject& bike = scene.createObject("bike");
    Rigidbody& bikeBody = bike.addComponent<Rigidbody>([](Rigidbody& b) { b.setIsKinematic(true); });
    MotorbikeDrive& drive = bike.addComponent<MotorbikeDrive>([](MotorbikeDrive& d) { d.setEnabled(false); });
    Transform& mainBody = child("MainBody", bike.transform(), {0.0f, 0.6f, 0.0f});
    Transform& eventPoint = child("eventPoint", bike.transform(), {0.0f, 1.0f, 0.8f});
    Transform& player = child("player", mainBody, {0.0f, 0.2f, -0.1f});
    Animator& animator = player.gameObject().addComponent<Animator>();
    Transform& bone = child("bone", player, {0.0f, 0.3f, 0.0f});
    Rigidbody& boneBody = bone.gameObject().addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(5.0f); });
    BoxCollider& boneCollider = bone.gameObject().addComponent<BoxCollider>([](BoxCollider& c) {
        c.setSize({0.3f, 0.3f, 0.3f});
    });
    Transform& rightHand = child("rightHand", mainBody, {0.3f, 0.4f, 0.7f});
    Transform& leftHand = child("leftHand", mainBody, {-0.3f, 0.4f, 0.7f});
    Transform& rightFoot = child("rightFoot", mainBody, {0.2f, -0.3f, 0.0f});
    Transform& leftFoot = child("leftFoot", mainBody, {-0.2f, -0.3f, 0.0f});
    std::unique_ptr<AudioClip> clip = std::make_unique<AudioClip>("crash", 1.5f);
    AudioSource& crashSound = bike.addComponent<AudioSource>([this](AudioSource& s) {
        s.playOnAwake = false;
        s.setClip(clip.get());
    });
    GameObject& cameraObject = scene.createObject("Main Camera");
    Camera& camera = cameraObject.addComponent<Camera>();
    CameraPostEffects& effects = cameraObject.addComponent<CameraPostEffects>();
    RiderCameraRig& rig = scene.createObject("rig").addComponent<RiderCameraRig>([this](RiderCameraRig& r) {
        r.bikeScript = &drive;
        r.CurrentCamera = &camera;
        r.restDelay = 2.0f;
    });
    RaceDirector& director =
        scene.createObject("director").addComponent<RaceDirector>([this](RaceDirector& d) { d.bikeCameraRig = &rig; });
    RaceHud& hud = scene.createObject("hud").addComponent<RaceHud>();
    GameObject& wall = scene.createObject("wall");
    BikeAnimation& animation = player.gameObject().addComponent<BikeAnimation>([this](BikeAnimation& a) {
        a.ikActive = true;
        a.RestTime = 5.0f;
        a.IKPoints.rightHand = &rightHand;
        a.IKPoints.leftHand = &leftHand;
        a.IKPoints.rightFoot = &rightFoot;
        a.IKPoints.leftFoot = &leftFoot;
        a.myBike = &bike.transform();
        a.player = &player;
        a.eventPoint = &eventPoint;
        a.crashSound = &crashSound;
    });

    RiderStage() {
        wall.transform().setPosition({0.0f, 1.0f, 1.3f + 0.25f});
        wall.addComponent<BoxCollider>([](BoxCollider& c) { c.setSize({2.0f, 2.0f, 0.5f}); });
        drive.bikeSetting.MainBody = &mainBody;
        drive.speed = 40.0f;
        drive.grounded = true;
    }

    Transform& child(const char* name, Transform& parent, Vector3 position) {
        Transform& t = scene.createObject(name, &parent).transform();
        t.setLocalPosition(position);
        return t;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kStep);
    }
    // Runs frames until `seconds` of real time have passed.
    void realSeconds(float seconds) { frames(static_cast<int>(std::lround(seconds / kStep))); }
    // A crash into the wall (on layer 0) at 60 km/h, then the drive slows down to 20 km/h.
    void crash() {
        wall.setLayer(0);
        drive.speed = 60.0f;
        frames(1);
        drive.speed = 20.0f;
    }
};

}  // namespace lanesplit
