#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"
#include "platform/time/Routine.h"

namespace lanesplit {

class Engine;

// The outside race HUD: a singleton with the race's pause, the full-screen fade image and the way
// out of the race. Its ads calls are scene events that the scene wires to the ads manager (the
// game's ads live above the engine layer): the banner at the top when it starts, and an
// interstitial twice as the player leaves.
class RaceHud : public ComponentOf<RaceHud> {
public:
    // Scene loaded when the player leaves the race; empty: none.
    std::string exitScene;
    // Leaving fades the screen to opaque before the exit scene loads (else it loads at once).
    bool fadeOnExit = false;
    // Rate at which the fade image turns opaque when leaving, opacity per second of scaled time.
    float exitFadeSpeed = 0.0f;  // 1/s
    // Opacity of the full-screen fade image, 0 (clear) to 1 (opaque); the GUI pass draws it.
    float fadeAlpha = 0.0f;
    // The race is paused (time stands still).
    bool paused = false;
    // Raised when the HUD starts: the scene shows the ads banner at the top.
    SceneEvent OnShowBannerTop;
    // Raised twice as the player leaves the race: the scene shows an interstitial.
    SceneEvent OnShowInterstitial;

    static RaceHud* instance(Engine& engine);

    void awake() override;
    void start() override;
    // A scene left while paused would leave the next one standing still: a paused HUD gives back
    // full time as it goes (not the scale it paused, which may have been a crash's slow motion).
    void onDestroy() override;
    // The fade image over the whole screen, black at fadeAlpha, while it is not clear.
    void onGui() override;
    void visitFields(FieldVisitor& v) override;

    // Stops time; Resume gives back the time scale the race had.
    void Pause();
    void Resume();
    // The player leaves the race: a paused race resumes, an interstitial is shown, the screen fade
    // or the exit scene's load starts, and an interstitial is shown again.
    void LeaveRace();
    // The fade-out as a timed sequence for the caller to start on itself: when it starts, the
    // image turns opaque and then fades to clear at `speed` opacity per second of scaled time; it
    // does nothing if the image is already partly opaque, and ends if the HUD is destroyed.
    Routine ScreenFadeOut(float speed);

    // Times the player has left the race.
    int leaveCount() const { return leaveCount_; }

private:
    Routine fadeToExit();
    void loadExit();

    float timeScaleBeforePause_ = 1.0f;
    int leaveCount_ = 0;
};

}  // namespace lanesplit
