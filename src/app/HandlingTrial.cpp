/*
 * Drives one vehicle of a loaded scene frame by frame and reads off its motion, so scripted
 * manoeuvres can be measured. The constructor loads the scene, finds a vehicle and reduces it to a
 * common root, body and front and rear wheels, which the other methods share whatever the kind.
 * Callers place it with moveTo and launch, then advance it with run, whose callback acts before
 * each frame and may end the run. Elapsed time and distance add up over successive runs. When
 * construction ends without a vehicle, only crashed and gear cope; the rest dereference those
 * pointers unchecked.
 */
#include "app/HandlingTrial.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;

// Unit heading on the ground plane. A vector that is vertical or zero has no heading, so world
// forward stands in and no caller divides by zero.
Vector3 flat(Vector3 v) {
    const Vector3 f{v.x, 0.0f, v.z};
    const float length = f.magnitude();
    return length > 1e-6f ? f / length : Vector3::forward();
}

// Metres per second at the tread: 600 rpm on a 0.3 m radius is 10 turns a second, about 18.8 m/s.
float surfaceSpeed(const WheelCollider& wheel) { return wheel.rpm / 60.0f * 2.0f * kPi * wheel.radius; }

}  // namespace

HandlingTrial::HandlingTrial(const SceneSource& scene, int choice) {
    scene.registerIn(engine_);
    // A fixed seed gives every trial the same random sequence, so runs can be compared.
    engine_.random().setSeed(1);
    // A true result from the load ends construction here, before any vehicle is looked up.
    if (scene.loadNow(engine_)) return;
    // Keyboard components are switched off before any frame runs, leaving the input to the script.
    for (KeyboardRiderInput* keyboard : engine_.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    GameObject* scenario = engine_.scene().find("gameScenario");
    record_ = scenario ? scenario->getComponent<controlHub>() : nullptr;
    if (BikeController* bike = engine_.scene().findObjectOfType<BikeController>()) {
        bike_ = bike;
        vehicle_ = Vehicle::Bike;
        front_ = bike->coll_frontWheel.get();
        rear_ = bike->coll_rearWheel.get();
        root_ = &bike->transform();
    } else if (MotorbikeDrive* drive = engine_.scene().findObjectOfType<MotorbikeDrive>()) {
        drive_ = drive;
        vehicle_ = Vehicle::Drive;
        front_ = drive->bikeSetting.frontWheel.get();
        rear_ = drive->bikeSetting.rearWheel.get();
        root_ = &drive->transform();
    } else {
        // The player's car: a car drive on an object tagged "Player" (traffic cars are not).
        for (TrafficCarDrive* car : engine_.scene().findObjectsOfType<TrafficCarDrive>()) {
            if (car->gameObject().tag() != "Player" || car->steeredWheels.empty()) continue;
            car_ = car;
            vehicle_ = Vehicle::Car;
            front_ = car->steeredWheels.front().get();
            root_ = &car->transform();
            for (const Ref<WheelCollider>& w : car->brakedWheels) {
                if (WheelCollider* wheel = w.get()) wheels_.push_back(wheel);
            }
            // Any braked wheel behind the steered one will do as the rear; the last match wins.
            // With no match rear_ stays null and the vehicle is dropped below.
            for (WheelCollider* wheel : wheels_) {
                if (wheel->transform().localPosition().z < front_->transform().localPosition().z) rear_ = wheel;
            }
            break;
        }
    }
    if (vehicle_ == Vehicle::None) {
        // A choice of pedal bikes, all switched off until one is chosen: its first frame sets the
        // choice up, then the trial takes its own.
        VehicleSelection* selection = engine_.scene().findObjectOfType<VehicleSelection>();
        if (selection) {
            engine_.runFrame(kFrameDelta);
            selection->Choose(choice);
            GameObject* chosen = selection->currentBike ? &selection->currentBike->gameObject() : nullptr;
            pedal_ = chosen ? chosen->getComponent<PedalBikeBody>() : nullptr;
        }
        // The collider list is ordered rear first, then front.
        if (pedal_ && pedal_->wheelColliders.size() >= 2) {
            vehicle_ = Vehicle::Pedal;
            rear_ = pedal_->wheelColliders[0].get();
            front_ = pedal_->wheelColliders[1].get();
            root_ = &pedal_->transform();
        }
    }
    // The car keeps its list of braked wheels; the others have just these two for launch to spin
    // up.
    if (vehicle_ != Vehicle::Car && front_ && rear_) wheels_ = {front_, rear_};
    body_ = root_ ? root_->gameObject().getComponent<Rigidbody>() : nullptr;
    // A vehicle lacking a body or either wheel counts as none, so a set vehicle_ guarantees all of
    // these pointers.
    if (!body_ || !front_ || !rear_) vehicle_ = Vehicle::None;
    if (vehicle_ != Vehicle::None) last_ = root_->position();
}

void HandlingTrial::moveTo(float x, float z) {
    Transform& root = *root_;
    const Vector3 p = root.position();
    root.setPosition({x, p.y, z});
    // Resetting last_ keeps the jump out of the distance that run adds up.
    last_ = root.position();
}

void HandlingTrial::settle(float seconds) {
    run(seconds, [](HandlingTrial&) { return true; });
}

void HandlingTrial::launch(float kmh) {
    const float speed = kmh / 3.6f;
    body_->setVelocity(flat(root_->forward()) * speed);
    body_->setAngularVelocity(Vector3::zero());
    // The wheels are spun to match the road, or the tyres would start with heavy slip and brake
    // the vehicle. At 100 km/h (27.8 m/s) a 0.3 m wheel needs about 884 rpm.
    for (WheelCollider* wheel : wheels_) {
        wheel->rpm = speed / (2.0f * kPi * wheel->radius) * 60.0f;
    }
}

float HandlingTrial::run(float seconds, const std::function<bool(HandlingTrial&)>& rider) {
    const int frames = static_cast<int>(std::lround(seconds / kFrameDelta));
    for (int i = 0; i < frames; ++i) {
        // A refusal stops before the frame is simulated, so refusing on the first call returns 0
        // and moves nothing.
        if (!rider(*this)) return static_cast<float>(i) * kFrameDelta;
        engine_.runFrame(kFrameDelta);
        time_ += kFrameDelta;
        const Vector3 now = root_->position();
        // Sums horizontal path length frame by frame, so a full circle counts its circumference
        // and height changes add nothing.
        distance_ += Vector3::distance(Vector3{now.x, 0.0f, now.z}, Vector3{last_.x, 0.0f, last_.z});
        last_ = now;
    }
    return static_cast<float>(frames) * kFrameDelta;
}

void HandlingTrial::stepOnce() {
    const long long steps = engine_.time().physicsStepCount();
    // A frame need not contain a physics step, so frames are run until the count changes.
    while (engine_.time().physicsStepCount() == steps) {
        run(kFrameDelta, [](HandlingTrial&) { return true; });
    }
}

float HandlingTrial::speedKmh() const { return bike_ ? bike_->bikeSpeed : body_->velocity().magnitude() * 3.6f; }

// The bike's own speed figure must reach exactly zero; for the others, anything under 1 km/h of
// body speed counts as standing.
bool HandlingTrial::standing() const { return bike_ ? bike_->bikeSpeed == 0.0f : speedKmh() < 1.0f; }

bool HandlingTrial::crashed() const {
    switch (vehicle_) {
        case Vehicle::Bike:
            return bike_->crashed;
        case Vehicle::Drive:
            // Leaning too far counts as a crash even when the drive has not flagged one.
            return drive_->crash || std::fabs(leanRight()) > kFallenLean;
        case Vehicle::Car:
            return std::fabs(leanRight()) > kTippedRoll;
        case Vehicle::Pedal:
            return pedal_->crash && pedal_->crash->isCrashed;
        case Vehicle::None:
            break;
    }
    return false;
}

int HandlingTrial::gear() const {
    switch (vehicle_) {
        case Vehicle::Bike:
            return bike_->CurrentGear + 1;
        case Vehicle::Drive:
            return drive_->currentGear + 1;
        case Vehicle::Car:
            // Gears are stored from 0 and shown from 1; a car without a gearbox reads as first.
            return car_->gearbox ? car_->gearbox->CurrentGear + 1 : 1;
        case Vehicle::Pedal:
            return pedal_->currentGear + 1;
        case Vehicle::None:
            break;
    }
    return 0;
}

float HandlingTrial::wheelbase() const {
    return front_->transform().localPosition().z - rear_->transform().localPosition().z;
}

// Negative when rolling backwards; pitch does not affect the direction measured along.
float HandlingTrial::forwardSpeed() const { return Vector3::dot(body_->velocity(), flat(root_->forward())); }

float HandlingTrial::noseUp() const {
    const Vector3 forward = root_->forward();
    // The clamp stops a rounding error just past 1 from turning asin into NaN. A forward.y of 0.5
    // gives 30 degrees.
    return std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kDegrees;
}

float HandlingTrial::leanRight() const {
    // Up crossed with the level heading points to the vehicle's right, so leaning right is
    // positive and left negative. Using atan2 keeps angles past 90 degrees distinct when it lies
    // upside down.
    const Vector3 right = Vector3::cross(Vector3::up(), flat(root_->forward()));
    const Vector3 up = root_->up();
    return std::atan2(Vector3::dot(up, right), up.y) * kDegrees;
}

float HandlingTrial::yawRate() const { return body_->angularVelocity().y; }

float HandlingTrial::slideAngle() const {
    const Vector3 v = body_->velocity();
    // Below 1 m/s the direction of travel is mostly noise, so no slide is reported.
    if (Vector3{v.x, 0.0f, v.z}.magnitude() < 1.0f) return 0.0f;
    return Vector3::angle(flat(v), flat(root_->forward()));
}

bool HandlingTrial::frontGrounded() const { return front_->isGrounded; }
bool HandlingTrial::rearGrounded() const { return rear_->isGrounded; }
float HandlingTrial::rearSlip() const { return rear_->groundHit.forwardSlip; }
float HandlingTrial::frontSlip() const { return front_->groundHit.forwardSlip; }

float HandlingTrial::rearSpinRatio() const {
    const float road = std::fabs(forwardSpeed());
    // Near standstill the division would blow up, so 1 (no spin) is returned. A tread speed of 22
    // m/s over a road speed of 20 gives 1.1.
    return road > 0.5f ? surfaceSpeed(*rear_) / road : 1.0f;
}

}  // namespace lanesplit
