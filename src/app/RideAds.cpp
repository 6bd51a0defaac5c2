/*
 * Sets up the ads script and the stored preferences a ride starts with. prepare parses the script,
 * from text already held or through loadScript, hands it to the ads SDK, then makes a temporary
 * directory and points the engine's preferences into it; the destructor deletes that directory.
 * Problems come back as a Failure whose badInput flag separates a bad script from a refusal by the
 * machine.
 */
#include "app/RideAds.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/RideOptions.h"
#include "platform/ads/AdsScript.h"
#include "platform/ads/AdsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"

namespace lanesplit {

RideAds::~RideAds() {
    // Empty when prepare never got as far as making a directory, so there is nothing to delete.
    if (directory_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::optional<RideAds::Failure> RideAds::loadScript(const std::string& path, AdsScript& script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{true, path + ": cannot read: " + std::strerror(errno)};
    std::string text;
    char buffer[4096];
    // The last, short block puts the stream in its fail state but still has a gcount, so the
    // second test keeps those bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            return Failure{true, path + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes"};
        }
    }
    if (in.bad()) return Failure{true, path + ": read error"};
    if (const auto error = AdsScript::parse(text, script)) {
        return Failure{true, path + ":" + std::to_string(error->line) + ": " + error->message};
    }
    return std::nullopt;
}

std::optional<RideAds::Failure> RideAds::prepare(Engine& engine, const RideOptions& options) {
    if (!options.adsPath.empty()) {
        AdsScript script;
        if (options.adsText) {
            if (const auto error = AdsScript::parse(*options.adsText, script)) {
                return Failure{true, options.adsPath + ":" + std::to_string(error->line) + ": " + error->message};
            }
        } else if (auto failure = loadScript(options.adsPath, script)) {
            return failure;
        }
        engine.service<AdsSdk>().configure(script);
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "lanesplit-ride-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real directory name
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        return Failure{false, "cannot make a temporary directory for the ride's preferences: " +
                                  std::string(std::strerror(errno))};
    }
    directory_ = pattern;
    Preferences& preferences = engine.service<Preferences>();
    preferences.setPath((std::filesystem::path(directory_) / "preferences.txt").string());
    if (options.consent) {
        preferences.setInt("consent", *options.consent);
        if (!preferences.save()) return Failure{false, "cannot write the ride's preferences file"};
    }
    return std::nullopt;
}

}  // namespace lanesplit
