#include "platform/outside/TrafficLightSignal.h"

#include <algorithm>
#include <cstring>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PartialFieldVisitor.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

// Room for the cars in one zone, taken once so that steady frames allocate nothing.
constexpr std::size_t kZoneRoom = 16;

// Finds a traffic driver's hold fields by name: the light knows the driver only by them.
class DriverFields final : public PartialFieldVisitor {
public:
    bool* stop = nullptr;
    RefBase* control = nullptr;

    void visit(const char* name, bool& value) override {
        if (std::strcmp(name, "Stop") == 0) stop = &value;
    }
    void visit(const char* name, RefBase& value) override {
        if (std::strcmp(name, "trafficlightctrl") == 0) control = &value;
    }
};

void light(const Ref<MeshRenderer>& lamp, bool lit, Color on, Color off) {
    MeshRenderer* renderer = lamp.get();
    if (!renderer) return;
    if (Material* own = renderer->material()) own->color = lit ? on : off;
}

}  // namespace

void TrafficLightSignal::awake() { occupants_.reserve(kZoneRoom); }

void TrafficLightSignal::start() {
    wasSimulating_ = false;
    showLamps();
}

bool TrafficLightSignal::holds(const Rigidbody& car) const {
    for (const Occupant& o : occupants_) {
        if (o.body.get() == &car) return !o.admitted;
    }
    return false;
}

TrafficLightSignal::Occupant* TrafficLightSignal::occupantOf(const Rigidbody* body) {
    if (!body) return nullptr;
    for (Occupant& o : occupants_) {
        if (o.body.get() == body) return &o;
    }
    return nullptr;
}

void TrafficLightSignal::onTriggerEnter(Collider& other) {
    // Sensors reach far ahead of their cars; only a car's own body counts.
    if (other.isTrigger()) return;
    Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    if (Occupant* known = occupantOf(body)) {
        ++known->parts;
        return;
    }
    for (const auto& component : body->gameObject().components()) {
        if (!component) continue;
        DriverFields fields;
        component->visitFields(fields);
        if (!fields.stop || !fields.control) continue;
        Occupant& o = occupants_.emplace_back();
        o.body = body;
        o.driver = component.get();
        o.stop = fields.stop;
        o.control = fields.control;
        o.parts = 1;
        o.admitted = phase_ == Phase::Green;
        // Held at once: the driver's brake hold reads Stop in the next physics step of this frame.
        if (!o.admitted) *o.stop = true;
        o.control->assign(this);
        return;
    }
}

void TrafficLightSignal::onTriggerExit(Collider& other) {
    if (other.isTrigger()) return;
    Occupant* o = occupantOf(other.attachedRigidbody());
    if (!o || --o->parts > 0) return;
    occupants_.erase(occupants_.begin() + (o - occupants_.data()));
}

void TrafficLightSignal::update() {
    // Cars taken out of play leave the zone without a word.
    std::erase_if(occupants_, [](const Occupant& o) {
        const Rigidbody* body = o.body.get();
        return !body || !o.driver || !body->gameObject().activeInHierarchy();
    });
    advancePhase(time().deltaTime());
    steerOccupants();
    releaseDeparted();
}

void TrafficLightSignal::advancePhase(float dt) {
    if (simulate && !wasSimulating_ && phase_ != Phase::Green) turnPending_ = true;
    wasSimulating_ = simulate;
    elapsed_ += dt;
    switch (phase_) {
        case Phase::Green:
            if (!simulate || elapsed_ >= slowdowntime) enter(Phase::Amber);
            break;
        case Phase::Amber:
            if (elapsed_ >= amberTime) enter(Phase::Red);
            break;
        case Phase::Red:
            if (simulate && (turnPending_ || elapsed_ >= redTime)) enter(Phase::Green);
            break;
    }
}

void TrafficLightSignal::enter(Phase next) {
    phase_ = next;
    elapsed_ = 0.0f;
    if (next == Phase::Green) {
        turnPending_ = false;
        for (Occupant& o : occupants_) o.admitted = true;
    }
    showLamps();
}

void TrafficLightSignal::showLamps() {
    light(greenLamp, phase_ == Phase::Green, greenLit, lampDark);
    light(amberLamp, phase_ == Phase::Amber, amberLit, lampDark);
    light(redLamp, phase_ == Phase::Red, redLit, lampDark);
}

// The driver's release rule clears its hold whenever the car leaves any trigger, so the hold is
// set again every frame; naming the light keeps the car reporting to it when it leaves the zone.
void TrafficLightSignal::steerOccupants() {
    const bool green = phase_ == Phase::Green;
    const float slowSqr = stoppedSpeed * stoppedSpeed;
    for (Occupant& o : occupants_) {
        const bool atRest = o.body->velocity().sqrMagnitude() < slowSqr;
        // A car let go that stands still in the zone when the light changes can stop where it is.
        if (!green && atRest) o.admitted = false;
        *o.stop = !o.admitted;
        o.control->assign(this);
        if (!o.admitted && !o.counted && atRest) {
            o.counted = true;
            ++stoppedAtRed_;
        }
    }
}

void TrafficLightSignal::releaseDeparted() {
    const Transform* car = LastVeh.get();
    if (!car) {
        addtoarray = false;
        return;
    }
    const bool gone = !car->gameObject().activeInHierarchy() || car->gameObject().destroyPending();
    const bool stillHere = std::any_of(occupants_.begin(), occupants_.end(),
                                       [car](const Occupant& o) { return &o.driver->transform() == car; });
    const float away = (car->position() - transform().position()).sqrMagnitude();
    if (gone || stillHere || away > releaseDistance * releaseDistance) {
        LastVeh = nullptr;
        addtoarray = false;
    }
}

void TrafficLightSignal::visitFields(FieldVisitor& v) {
    v.field("simulate", simulate);
    v.field("slowdowntime", slowdowntime);
    v.field("LastVeh", LastVeh);
    v.field("addtoarray", addtoarray);
    v.field("releaseDistance", releaseDistance);
    v.field("amberTime", amberTime);
    v.field("redTime", redTime);
    v.field("greenLamp", greenLamp);
    v.field("amberLamp", amberLamp);
    v.field("redLamp", redLamp);
    v.field("greenLit", greenLit);
    v.field("amberLit", amberLit);
    v.field("redLit", redLit);
    v.field("lampDark", lampDark);
    v.field("stoppedSpeed", stoppedSpeed);
}

}  // namespace lanesplit
