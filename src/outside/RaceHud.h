#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/time/Routine.h"

namespace lanesplit {

class Engine;

// The outside race HUD: a singleton with the race's pause, the full-screen fade image and the way
// out of the race. At its start it puts the ads banner at the top of the screen.
class RaceHud : public ComponentOf<RaceHud> {
public:
    // Scene loaded when the player leaves the race; empty: none.
    std::string exitScene;
    // Leaving fades the screen to opaque before the exit scene loads (else it loads at once).
    bool fadeOnExit = false;
    // Rate at which the fade image turns opaque when leaving, opacity per second of scaled time.
    float exitFadeSpeed = 0.0f;  // 1/s
    // Opacity of the full-screen fade image, 0 (clear) to 1 (opaque).
    float fadeAlpha = 0.0f;
    // The race is paused (time stands still).
    bool paused = false;

    static RaceHud* instance(Engine& engine);

    void awake() override;
    // Shows the ads banner at the top, if there is an ads manager.
    void start() override;
    void visitFields(FieldVisitor& v) override;

    // Stops time; Resume gives back the time scale the race had.
    void Pause();
    void Resume();
    // The player leaves the race: a paused race resumes, an interstitial is shown, the screen fade
    // or the exit scene's load starts, and an interstitial is shown again.
    void LeaveRace();
    // Turns the fade image opaque and fades it to clear at `speed` opacity per second; nothing if
    // the image is already partly opaque.
    void ScreenFadeOut(float speed);

    // Times the player has left the race.
    int leaveCount() const { return leaveCount_; }

private:
    Routine fadeOut(float speed);
    Routine fadeToExit();
    void loadExit();

    float timeScaleBeforePause_ = 1.0f;
    int leaveCount_ = 0;
};

}  // namespace lanesplit
