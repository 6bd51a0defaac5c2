/*
 * Runs the pause, the screen fades and the exit from a race. Pausing works through the time scale,
 * and both fades are routines that move the shared fadeAlpha a little each frame. Leaving ends in
 * loadExit(), either directly or after the fade.
 */
#include "outside/RaceHud.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "shell/AdmobManager.h"

namespace lanesplit {

RaceHud* RaceHud::instance(Engine& engine) { return engine.singleton<RaceHud>(); }

void RaceHud::awake() { engine().registerSingleton(*this); }

void RaceHud::start() {
    if (AdmobManager* ads = AdmobManager::Instance(engine())) ads->ShowBannerTop();
}

void RaceHud::Pause() {
    // A second pause would save the scale of 0 set by the first, and Resume would then leave time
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
    // The exit fade advances with scaled time, so it would never turn opaque, and the exit scene
    // would never load, while the scale is 0.
    if (paused) Resume();
    // Without an ads manager the way out still works; it just shows no ads.
    AdmobManager* ads = AdmobManager::Instance(engine());
    if (ads) ads->ShowInterstitialAd();
    if (fadeOnExit) startRoutine(fadeToExit());
    else loadExit();
    if (ads) ads->ShowInterstitialAd();
}

void RaceHud::ScreenFadeOut(float speed) {
    if (fadeAlpha > 0.0f) return;
    startRoutine(fadeOut(speed));
}

Routine RaceHud::fadeOut(float speed) {
    fadeAlpha = 1.0f;
    while (fadeAlpha > 0.0f) {
        co_await NextFrame{};
        // At speed 2 the image clears in about 0.5 s; stopping at exactly 0 ends the loop and lets
        // ScreenFadeOut start another fade.
        fadeAlpha = std::max(0.0f, fadeAlpha - speed * time().deltaTime());
    }
}

Routine RaceHud::fadeToExit() {
    // A rate of 0 or less could never reach 1, so the fade is skipped and the scene loads at once.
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
