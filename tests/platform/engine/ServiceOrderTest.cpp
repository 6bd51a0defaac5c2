#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

// A service that notes each hook it runs, by name, so the test reads the order across services.
template <ServicePhase Phase, char Name>
class NotingService : public Service {
public:
    static constexpr ServicePhase phase = Phase;
    explicit NotingService(Engine& engine) : Service(engine) {}
    void frameStart() override { calls().push_back(std::string(1, Name) + ".start"); }
    void physicsEvents() override { calls().push_back(std::string(1, Name) + ".events"); }
    void frameEnd() override { calls().push_back(std::string(1, Name) + ".end"); }
};

using Recorder = NotingService<ServicePhase::Observer, 'R'>;
using World = NotingService<ServicePhase::Simulation, 'W'>;
using Keys = NotingService<ServicePhase::Input, 'K'>;
using Sound = NotingService<ServicePhase::Presentation, 'S'>;
using Cloth = NotingService<ServicePhase::Simulation, 'C'>;

TEST(ServiceOrder, PhasesOrderTheHooksWhateverOrderTheServicesWereAskedFor) {
    calls().clear();
    Engine engine;
    // Asked for latest phase first; within Simulation, World before Cloth.
    engine.service<Recorder>();
    engine.service<Sound>();
    engine.service<World>();
    engine.service<Keys>();
    engine.service<Cloth>();
    engine.runFrame(0.02f);  // exactly one physics step

    const std::vector<std::string> expected = {
        "K.start",  "W.start",  "C.start",  "S.start",  "R.start",   //
        "K.events", "W.events", "C.events", "S.events", "R.events",  //
        "K.end",    "W.end",    "C.end",    "S.end",    "R.end",
    };
    EXPECT_EQ(calls(), expected);
}

TEST(ServiceOrder, AskingAgainReturnsTheSameServiceAndKeepsItsPlace) {
    calls().clear();
    Engine engine;
    Recorder& first = engine.service<Recorder>();
    engine.service<World>();
    EXPECT_EQ(&engine.service<Recorder>(), &first);
    EXPECT_EQ(engine.findService<Keys>(), nullptr);
    engine.runFrame(0.0f);  // no physics step in a zero-length frame
    const std::vector<std::string> expected = {"W.start", "R.start", "W.end", "R.end"};
    EXPECT_EQ(calls(), expected);
}

}  // namespace
}  // namespace lanesplit
