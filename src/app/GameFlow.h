#pragma once

#include <string>

namespace lanesplit {

class Engine;
class MeshRenderer;

// The game's flow in the play window around the scenes: the game starts at the menu, Escape in a
// ride goes back to it, and a ride the garage's race menu started takes the player's choice (the
// vehicle, where the scene offers a choice of vehicles, and the paint on the ridden vehicle) once
// its first frame has run, when the scene's own start-up is done, and again on each reload of that
// place (a restart) until another scene loads.
class GameFlow {
public:
    static constexpr const char* kStartScene = "menu";

    // Starts the ride choice service, which counts the scene loads from then on.
    explicit GameFlow(Engine& engine);

    // True for a scene in which the player rides (not the menu or the garage).
    static bool isRide(const std::string& scene);
    // Before a frame runs, after the host fed its input: Escape in a ride asks for the menu.
    void beforeFrame();
    // After a frame ran: the choice goes to the ride it was made for.
    void afterFrame();

    // The ridden vehicle's paint slot as found in the scene: the bike's bodywork, else a car's
    // paint, else the chosen pedal bike's frame; null when the scene has none of them.
    static MeshRenderer* riddenBody(Engine& engine);

private:
    void applyChoice();

    Engine& engine_;
    std::string scene_;        // the scene seen after the last frame
    long long sceneLoad_ = 0;  // the ride choice's load count when it loaded
    int framesInScene_ = 0;    // frames run since it loaded
};

}  // namespace lanesplit
