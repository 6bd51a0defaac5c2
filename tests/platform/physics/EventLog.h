#pragma once

// Records the physics events an object receives, in order, as "kind other-object".

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lanesplit::test {

class EventLog : public ComponentOf<EventLog> {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // every collision event's record, in order

    void onCollisionEnter(const Collision& c) override { add("collisionEnter", c); }
    void onCollisionStay(const Collision& c) override { add("collisionStay", c); }
    void onCollisionExit(const Collision& c) override { add("collisionExit", c); }
    void onTriggerEnter(Collider& other) override { events.push_back("triggerEnter " + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { events.push_back("triggerStay " + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("triggerExit " + other.gameObject().name()); }

    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event ? 1 : 0;
        return n;
    }
    // The events with runs of the same event folded into one: "enter, stay, exit".
    std::vector<std::string> folded() const {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (out.empty() || out.back() != e) out.push_back(e);
        }
        return out;
    }

private:
    void add(const char* kind, const Collision& c) {
        GameObject* other = c.gameObject();
        events.push_back(std::string(kind) + " " + (other ? other->name() : "?"));
        collisions.push_back(c);
    }
};

}  // namespace lanesplit::test
