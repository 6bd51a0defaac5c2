/*
 * Sets up an isolated engine for ads tests: its preferences point into a scratch directory and its
 * ads SDK follows a script. The constructor finishes both before a test calls addManager, so a
 * manager starts with its settings in place. After that, frames moves time on and requestsOf
 * counts what the SDK recorded.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"
#include "shell/AdmobManager.h"

namespace lanesplit {

// A scratch directory for a preferences file, removed afterwards.
class ScratchPreferences {
public:
    ScratchPreferences() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string rather
        // than a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "lanesplit-ads-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
    }
    ~ScratchPreferences() {
        // Passing an error code keeps remove_all from reporting a failed removal by throwing out
        // of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    ScratchPreferences(const ScratchPreferences&) = delete;
    ScratchPreferences& operator=(const ScratchPreferences&) = delete;

    std::string file() const { return (std::filesystem::path(directory_) / "preferences.txt").string(); }
    void write(const std::string& content) const { std::ofstream(file(), std::ios::binary) << content; }

private:
    std::string directory_;
};

// An engine whose preferences live in a scratch file and whose ads SDK follows a script, with
// one ads manager in the scene.
struct AdsStage {
    static constexpr float kFrame = 1.0f / 60.0f;  // s

    explicit AdsStage(const std::string& adsScript, const std::string* preferences = nullptr) {
        if (preferences) prefs.write(*preferences);
        // Set even when no file was written, so the missing-file case also looks in the scratch
        // directory.
        engine.service<Preferences>().setPath(prefs.file());
        AdsScript script;
        if (AdsScript::parse(adsScript, script)) std::abort();  // a fixture's own script is well-formed
        sdk.configure(script);
    }

    AdmobManager& addManager(const char* name = "AdmobManager") {
        return engine.scene().createObject(name).addComponent<AdmobManager>([](AdmobManager& m) {
            m.bannerAdUnitId = "test/banner";
            m.interstitialAdUnitId = "test/interstitial";
            m.rewardedAdUnitId = "test/rewarded";
            m.timeMax = 180.0f;
            m.timer = 0.0f;
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    int requestsOf(AdKind kind) const {
        int count = 0;
        for (const AdRequestRecord& r : sdk.requests()) count += r.kind == kind;
        return count;
    }

    // Declared before the engine, so it is destroyed after it and the directory outlives the
    // engine; sdk refers into the engine and must come after both.
    ScratchPreferences prefs;
    Engine engine;
    AdsSdk& sdk = engine.service<AdsSdk>();
};

}  // namespace lanesplit
