#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RideCommand.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/TrafficCarSurface.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/TestTrack.h"
#include "traffic/ESNitroSetup.h"
#include "traffic/ESSurfacePreset.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s, the ride command's default frame rate

// The test track loaded with its car, the keyboard off and the rider input record at hand.
struct Track {
    Engine engine;
    controlHub* record = nullptr;
    TrafficCarDrive* car = nullptr;
    TrafficCarGearbox* gearbox = nullptr;

    Track() {
        registerBuiltInScenes(engine.scenes());
        EXPECT_TRUE(engine.loadSceneNow(TestTrack::kName));
        for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
            keyboard->setEnabled(false);
        }
        record = findRiderInputRecord(engine.scene());
        car = engine.scene().findObjectOfType<TrafficCarDrive>();
        gearbox = car ? car->gearbox.get() : nullptr;
    }

    // Puts the car at rest on the centre line `along` metres from the start, facing along the track.
    void place(float along) {
        car->transform().setPositionAndRotation(TestTrack::pointAt(along),
                                                Quaternion::lookRotation(TestTrack::directionAt(along)));
    }
    void run(double seconds) {
        const double end = engine.time().frameTime() + seconds;
        while (engine.time().frameTime() < end) engine.runFrame(kFrame);
    }
};

// Mean |forward slip| of the driven wheels over 1.5 s of full throttle from rest.
float launchSlip(float along) {
    Track track;
    track.place(along);
    track.run(0.5);  // settle on the springs
    track.record->Vertical = 1.0f;
    double sum = 0.0;
    int samples = 0;
    const double end = track.engine.time().frameTime() + 1.5;
    while (track.engine.time().frameTime() < end) {
        track.engine.runFrame(kFrame);
        sum += std::fabs(track.gearbox->forwardSlip);
        ++samples;
    }
    return static_cast<float>(sum / samples);
}

TEST(TestTrack, TyresSlideMoreOnGravelThanOnAsphalt) {
    const float asphalt = launchSlip(40.0f);
    const float gravel = launchSlip((TestTrack::kGravelFrom + TestTrack::kGravelTo) / 2.0f - 20.0f);
    EXPECT_GT(asphalt, 0.01f);  // a hard launch spins the front wheels a little even on asphalt
    EXPECT_GT(gravel, 1.5f * asphalt);
}

TEST(TestTrack, SurfaceComponentGivesEachWheelItsSurfacesCurves) {
    Track track;
    track.place((TestTrack::kGravelFrom + TestTrack::kGravelTo) / 2.0f);
    track.run(0.2);
    const TrafficCarSurface& tyres = *track.car->getComponent<TrafficCarSurface>();
    ASSERT_EQ(tyres.wheelSurfaces.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tyres.wheelSurfaces[i].currentsurface, 1);  // the gravel preset
        EXPECT_FLOAT_EQ(tyres.wheels[i]->sidewaysFriction.extremumValue,
                        tyres.preset->addsurface[1].sideslip.extremumvalue);
    }
    // Off the track, on the grass.
    track.car->transform().setPosition(TestTrack::pointAt(60.0f) + Vector3{-20.0f, 0.0f, 0.0f});
    track.run(0.2);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(tyres.wheelSurfaces[i].currentsurface, 2);
}

TEST(TestTrack, NitroPickupIsTakenOnceAndBoostsTheEngine) {
    Track track;
    const float pickupAt = TestTrack::kNitroAt[0];
    track.place(pickupAt - 40.0f);
    GameObject* pickup = track.engine.scene().find("nitro 0");
    ASSERT_NE(pickup, nullptr);
    const AudioClip* sound = pickup->getComponent<ESNitroSetup>()->PickUpSound.get();
    const float value = pickup->getComponent<ESNitroSetup>()->NitroValue;
    track.record->Vertical = 0.6f;
    bool boosted = false;
    float boostRatio = 0.0f;
    for (int frame = 0; frame < 60 * 8 && !boosted; ++frame) {
        track.engine.runFrame(kFrame);
        if (track.gearbox->boosting) {
            boosted = true;
            const TrafficCarGearbox& g = *track.gearbox;
            const float plain = g.engineTorque * g.gearRatios[static_cast<std::size_t>(g.CurrentGear)] * g.finalDrive *
                                track.car->Accel / 2.0f;
            boostRatio = track.car->drivenWheels.front()->motorTorque / plain;
        }
    }
    ASSERT_TRUE(boosted);
    EXPECT_EQ(track.gearbox->nitroPickups, 1);
    EXPECT_GT(track.gearbox->nitro, 0.0f);
    EXPECT_LE(track.gearbox->nitro, value);
    EXPECT_NEAR(boostRatio, track.gearbox->nitroTorqueFactor, 1e-3f);
    EXPECT_EQ(track.car->getComponent<AudioSource>()->oneShotCount(sound), 1);
    track.run(0.1);
    EXPECT_EQ(track.engine.scene().find("nitro 0"), nullptr);  // removed
    // The boost burns for as long as the throttle is open.
    track.run(value);
    EXPECT_FLOAT_EQ(track.gearbox->nitro, 0.0f);
    EXPECT_FALSE(track.gearbox->boosting);
}

// The built-in ride through the ride command: a lap (the far bend, the back straight over the
// gravel, the second bend and back over the start line), a nitro taken, every surface named.
TEST(TestTrack, BuiltInRideDrivesALapOverTheGravelAndTakesANitro) {
    const std::string telemetry = ::testing::TempDir() + "test_track_ride_" + std::to_string(::getpid()) + ".csv";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RideCommand::run({"--scene", TestTrack::kName, "--quiet", "--telemetry", telemetry}, out, err),
              RideCommand::kDone)
        << err.str();
    std::ifstream file(telemetry);
    std::string line;
    std::getline(file, line);
    ASSERT_EQ(line.rfind("time,x,y,z,", 0), 0u) << line;
    const float R = TestTrack::kRadius;
    const float L = TestTrack::kStraight;
    int stage = 0;  // 1 far bend, 2 back straight, 3 second bend, 4 home over the start line
    bool onGravel = false;
    while (std::getline(file, line)) {
        std::vector<float> v;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) v.push_back(std::stof(cell));
        const float x = v[1], z = v[3];
        const int surface = static_cast<int>(v.back());
        if (stage == 0 && z > L + 0.6f * R && std::fabs(x - R) < 25.0f) stage = 1;
        if (stage == 1 && std::fabs(x - 2.0f * R) < 15.0f && z < L && z > 0.0f) stage = 2;
        if (stage == 2 && z < -0.6f * R && std::fabs(x - R) < 25.0f) stage = 3;
        if (stage == 3 && std::fabs(x) < 15.0f && z > 0.0f && z < L) stage = 4;
        if (stage == 2 && surface == 1) onGravel = true;
    }
    std::remove(telemetry.c_str());
    EXPECT_EQ(stage, 4);
    EXPECT_TRUE(onGravel);
    const std::string summary = out.str();
    EXPECT_NE(summary.find("nitro_pickups: "), std::string::npos);
    EXPECT_EQ(summary.find("nitro_pickups: 0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("surfaces_driven: asphalt,gravel"), std::string::npos) << summary;
    const auto at = summary.find("car_distance_m: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stod(summary.substr(at + 16)), TestTrack::lapLength());
}

}  // namespace
}  // namespace lanesplit
