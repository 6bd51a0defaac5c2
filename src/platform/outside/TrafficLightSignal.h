#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Component;
class MeshRenderer;
class Rigidbody;
class Transform;

// The outside traffic light of one junction approach, placed at the stop line, with a trigger
// zone on its object that covers the lane just before the line.
//
// Cycle: while `simulate` is on the light shows green for `slowdowntime` seconds, amber for
// `amberTime`, red for `redTime`, and again. While `simulate` is off it shows red (after finishing
// any amber, and running amber first when it was green): a light whose junction does not have its
// turn holds its approach, so that two junctions run by one sequencer never let their cars go at
// once. The lamps are lit through their renderers' own material copies.
//
// Zone: a traffic car (a solid collider whose body carries a component with the driver's fields
// "Stop" and "trafficlightctrl") that enters the zone while the light is not green is held: every
// frame the light sets the car's Stop and names itself in its trafficlightctrl. Going green lets
// every car in the zone go; a car that entered on green (or was let go) keeps going through amber
// and red, so nobody is stopped across the line, unless it stands still in the zone while the
// light is not green (it can stop where it is). Sensor triggers are not counted, so a car stops
// with its nose in the zone rather than its sensor's length before it.
//
// Departure: a driver leaving the zone writes itself into LastVeh; the light lets go of that car
// (LastVeh none, addtoarray false) once it is farther than releaseDistance from the light, out of
// play (inactive or destroyed), or still in the zone (it has not departed).
class TrafficLightSignal : public ComponentOf<TrafficLightSignal> {
public:
    enum class Phase { Green, Amber, Red };

    bool simulate = false;         // the light cycle runs while true
    float slowdowntime = 0.0f;     // length of the green phase while simulating, seconds
    Ref<Transform> LastVeh;        // the last car that left the light's zone
    bool addtoarray = false;       // the light is listed by its junction controller
    float releaseDistance = 0.0f;  // LastVeh is let go beyond this distance from the light, metres
    float amberTime = 0.0f;        // length of the amber phase, seconds
    float redTime = 0.0f;          // length of the red phase while simulating, seconds
    Ref<MeshRenderer> greenLamp;   // lamp renderers, lit in their phase; any may be none
    Ref<MeshRenderer> amberLamp;
    Ref<MeshRenderer> redLamp;
    Color greenLit = Color::green();  // lamp colours when lit
    Color amberLit = Color::yellow();
    Color redLit = Color::red();
    Color lampDark = Color::black();  // colour of an unlit lamp
    float stoppedSpeed = 0.0f;        // a held car slower than this counts as stopped at the light, m/s

    Phase phase() const { return phase_; }
    // Seconds spent in the present phase.
    float phaseElapsed() const { return elapsed_; }
    // Traffic cars with a solid part in the zone now, and whether each is held.
    int carsInZone() const { return static_cast<int>(occupants_.size()); }
    bool holds(const Rigidbody& car) const;
    // Read-out for ride summaries: cars that came to a stop while held, once per hold.
    int carsStoppedAtRed() const { return stoppedAtRed_; }

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void visitFields(FieldVisitor& v) override;

private:
    struct Occupant {
        Ref<Rigidbody> body;
        Ref<Component> driver;
        bool* stop = nullptr;        // the driver's Stop, valid while `driver` is alive
        RefBase* control = nullptr;  // the driver's trafficlightctrl, valid while `driver` is alive
        int parts = 0;               // solid colliders of the car inside the zone
        bool admitted = false;       // entered on green, or let go since
        bool counted = false;        // its stop at this light was counted
    };

    void advancePhase(float dt);
    void enter(Phase next);
    void showLamps();
    void steerOccupants();
    void releaseDeparted();
    Occupant* occupantOf(const Rigidbody* body);

    Phase phase_ = Phase::Red;
    float elapsed_ = 0.0f;
    bool wasSimulating_ = false;
    bool turnPending_ = false;  // simulate came on while the light was not green: go green when red
    std::vector<Occupant> occupants_;
    int stoppedAtRed_ = 0;
};

}  // namespace lanesplit
