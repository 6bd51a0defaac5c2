/*
 * Logs a component's lifecycle and per-frame calls as text, so that a test can compare a whole
 * sequence with an expected list. The handlers share one function, which appends the entry first
 * and then runs the hook, so calls that the hook causes land after the entry that triggered them.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"

namespace lanesplit::testing {

// Appends "<object>:<handler>" to a shared list for every call it gets; an optional hook runs
// inside a chosen handler.
class CallRecorder : public ComponentOf<CallRecorder> {
public:
    // Borrowed, not owned. While null, entries are skipped but a matching hook still runs.
    std::vector<std::string>* calls = nullptr;
    std::string hookHandler;
    std::function<void(CallRecorder&)> hook;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onDrawGizmos() override { note("gizmos"); }

    void visitFields(FieldVisitor& v) override { (void)v; }

private:
    void note(const std::string& handler) {
        if (calls) calls->push_back(gameObject().name() + ":" + handler);
        if (hook && handler == hookHandler) hook(*this);
    }
};

// The list is set in the initialiser because awake and enable run before addComponent returns on
// an active object; set afterwards, it would miss them.
inline CallRecorder& addRecorder(GameObject& object, std::vector<std::string>& calls) {
    return object.addComponent<CallRecorder>([&](CallRecorder& r) { r.calls = &calls; });
}

// Number of entries equal to `entry`.
inline int countOf(const std::vector<std::string>& calls, const std::string& entry) {
    int n = 0;
    for (const auto& c : calls) n += c == entry;
    return n;
}

}  // namespace lanesplit::testing
