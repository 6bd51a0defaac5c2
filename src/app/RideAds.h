#pragma once

#include <optional>
#include <string>

namespace lanesplit {

struct AdsScript;
class Engine;
class RideOptions;

// A ride's ads: the stored preferences in a temporary file of the ride's own (never the user's),
// holding the consent the ride was given, and the simulated ads SDK's behaviour from the script.
class RideAds {
public:
    RideAds() = default;
    ~RideAds();
    RideAds(const RideAds&) = delete;
    RideAds& operator=(const RideAds&) = delete;

    // Largest ads script, bytes.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    struct Failure {
        bool badInput = false;  // the script or a value is wrong (else the machine refused something)
        std::string message;
    };
    // Points the engine's preferences at a fresh temporary file, stores the consent (if given) there,
    // and configures the ads SDK from the script (if given). Before the scene loads.
    std::optional<Failure> prepare(Engine& engine, const RideOptions& options);

    // Reads and parses an ads script file; the message names the file and line.
    static std::optional<Failure> loadScript(const std::string& path, AdsScript& script);

private:
    std::string directory_;
};

}  // namespace lanesplit
