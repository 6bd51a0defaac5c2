/*
 * Pauses the race, draws a full-screen black fade and leaves for another scene. The routines only
 * change fadeAlpha and onGui() draws it, so both fades share that one value. LeaveRace() ends a
 * pause, then loads the exit scene at once or at the end of fadeToExit().
 */
#include "platform/outside/RaceHud.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/time/Time.h"

namespace lanesplit {

RaceHud* RaceHud::instance(Engine& engine) { return engine.singleton<RaceHud>(); }

void RaceHud::awake() { engine().registerSingleton(*this); }

void RaceHud::start() { OnShowBannerTop.invoke(); }

void RaceHud::onDestroy() {
    // Destroyed while paused, the HUD would otherwise leave the time scale at 0.
    if (!paused) return;
    paused = false;
    time().setTimeScale(1.0f);
}

void RaceHud::onGui() {
    if (fadeAlpha <= 0.0f) return;
    Gui& gui = engine().service<Gui>();
    // The Gui's colour is kept and put back, so later drawing isn't tinted black.
    const Color tint = gui.color;
    gui.color = Color{0.0f, 0.0f, 0.0f, std::min(fadeAlpha, 1.0f)};
    gui.box({0.0f, 0.0f, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())}, "");
    gui.color = tint;
}

void RaceHud::Pause() {
    // A second Pause() would save 0 as the scale to return to, and Resume() would leave time
    // stopped.
    if (paused) return;
    timeScaleBeforePause_ = time().timeScale();
    time().setTimeScale(0.0f);
    paused = true;
}

void RaceHud::Resume() {
    if (!paused) return;
    time().setTimeScale(timeScaleBeforePause_);
    paused = false;
}

void RaceHud::LeaveRace() {
    ++leaveCount_;
    // Time has to run again before the fade, which advances by deltaTime.
    if (paused) Resume();
    OnShowInterstitial.invoke();
    if (fadeOnExit) startRoutine(fadeToExit());
    else loadExit();
    OnShowInterstitial.invoke();
}

Routine RaceHud::ScreenFadeOut(float speed) {
    // The sequence runs on the caller, which may outlive the HUD: it reads the HUD through a
    // reference that turns to none when the HUD goes.
    const Ref<RaceHud> hud(this);
    // With the screen already dark, even partly, no new fade starts.
    if (fadeAlpha > 0.0f) co_return;
    fadeAlpha = 1.0f;
    while (true) {
        co_await NextFrame{};
        RaceHud* self = hud.get();
        if (!self) co_return;
        // speed is alpha per second: 0.5 clears the screen in 2 s.
        self->fadeAlpha = std::max(0.0f, self->fadeAlpha - speed * self->time().deltaTime());
        if (self->fadeAlpha <= 0.0f) co_return;
    }
}

Routine RaceHud::fadeToExit() {
    // Starts from the present alpha. Without a positive speed the loop would never finish, so it
    // is skipped and the exit loads at once.
    while (fadeAlpha < 1.0f && exitFadeSpeed > 0.0f) {
        co_await NextFrame{};
        fadeAlpha = std::min(1.0f, fadeAlpha + exitFadeSpeed * time().deltaTime());
    }
    loadExit();
}

void RaceHud::loadExit() {
    if (exitScene.empty()) return;
    if (!engine().loadScene(exitScene)) log().warning("RaceHud: no scene \"" + exitScene + "\" to leave the race for");
}

void RaceHud::visitFields(FieldVisitor& v) {
    v.field("exitScene", exitScene);
    v.field("fadeOnExit", fadeOnExit);
    v.field("exitFadeSpeed", exitFadeSpeed);
    v.field("fadeAlpha", fadeAlpha);
    v.field("paused", paused);
}

}  // namespace lanesplit
