/*
 * Turns script text into the simulated SDK's settings. The text is cut into lines, each line into
 * words, and the first word selects the setting, whose values are checked by small readers before
 * they are stored. Those readers write their output only on success, so a refused value leaves the
 * old one standing. Lines take effect as they are read: when a bad line stops the parse, the
 * settings from the lines before it remain in the script.
 */
#include "platform/ads/AdsScript.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/log/ShownText.h"

namespace lanesplit {

namespace {

// Splits on runs of spaces and tabs. The views point into the caller's text, which must outlive
// them, and none is empty, so parse() can look at a word's first character without a check.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) found.push_back(line.substr(at, end - at));
        at = end;
    }
    return found;
}

// Seconds (or a share) from 0 to `most`, nothing else on the word. Read as a double first, so that
// a value too small for a float (1e-46) counts as the 0 it rounds to instead of a mistake.
bool readSeconds(std::string_view word, float& value, double most = AdsScript::kMaxSeconds) {
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    // The end check refuses trailing characters such as the "s" in "1.5s". The finite check is
    // needed because from_chars also accepts "inf" and "nan", and a NaN would pass both range
    // comparisons.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(parsed) || parsed < 0.0 ||
        parsed > most)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// Negative numbers are refused because negative values are kept free for special meanings: show()
// in FullScreenAd, for example, uses -1 for "no failure".
bool readCode(std::string_view word, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    if (error != std::errc() || end != word.data() + word.size() || parsed < 0) return false;
    value = parsed;
    return true;
}

// Matches against adKindName(), so the script's spelling of a kind follows that function. On no
// match `kind` is left alone.
bool readKind(std::string_view word, AdKind& kind) {
    for (AdKind candidate : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        if (word == adKindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

std::string quoted(std::string_view word) { return ShownText::quoted(word); }

// The range of seconds a setting takes, for its message.
std::string secondsRange() {
    return "seconds from 0 to " + std::to_string(static_cast<long long>(AdsScript::kMaxSeconds));
}

// One line's setting; the reason when it is not one.
std::optional<std::string> apply(const std::vector<std::string_view>& w, AdsScript& script) {
    const std::size_t n = w.size();
    if (w[0] == "seed") {
        std::uint32_t seed = 0;
        if (n != 2) return "expected: seed N";
        // Parsing straight into an unsigned 32-bit value lets from_chars refuse both a minus sign
        // and anything above 4294967295.
        const auto [end, error] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), seed);
        if (error != std::errc() || end != w[1].data() + w[1].size())
            return "seed must be a whole number from 0 to 4294967295, not " + quoted(w[1]);
        script.seed = seed;
        return std::nullopt;
    }
    if (w[0] == "init") {
        if (n != 3 || w[1] != "delay") return "expected: init delay SECONDS";
        if (!readSeconds(w[2], script.initDelay))
            return "the delay must be " + secondsRange() + ", not " + quoted(w[2]);
        return std::nullopt;
    }
    AdKind kind = AdKind::Banner;
    if (!readKind(w[0], kind))
        return "unknown setting " + quoted(w[0]) + " (expected seed, init, banner, interstitial or rewarded)";
    if (n < 2) return "expected an event after " + quoted(w[0]);
    AdBehaviour& b = script.of(kind);
    const std::string_view event = w[1];
    if (event == "latency") {
        if (n != 3 && n != 4) return "expected: KIND latency MIN [MAX]";
        float low = 0.0f;
        float high = 0.0f;
        if (!readSeconds(w[2], low)) return "latency must be " + secondsRange() + ", not " + quoted(w[2]);
        // With one value the range collapses to a point: "banner latency 2" gives 2 to 2. Both
        // ends stay in locals until they have passed, so "banner latency 2 1" changes neither
        // stored bound.
        high = low;
        if (n == 4 && !readSeconds(w[3], high)) return "latency must be " + secondsRange() + ", not " + quoted(w[3]);
        if (high < low) return "the latency's maximum is below its minimum";
        b.latencyMin = low;
        b.latencyMax = high;
    } else if (event == "fill") {
        float share = 0.0f;
        if (n != 3) return "expected: KIND fill SHARE";
        // Shares reuse the seconds reader with an upper limit of 1, so 1 is accepted and 1.5 is
        // refused.
        if (!readSeconds(w[2], share, 1.0)) return "fill must be a share from 0 to 1, not " + quoted(w[2]);
        b.fill = share;
    } else if (event == "error") {
        if (n != 3) return "expected: KIND error CODE";
        if (!readCode(w[2], b.errorCode))
            return "the error code must be a whole number from 0 to 2147483647, not " + quoted(w[2]);
    } else if (event == "results") {
        if (n < 3) return "expected: KIND results fill|CODE...";
        // Repeated results lines for a kind append to the same list, so the limit counts what is
        // already waiting: with 99999 queued, one more is accepted and two are refused before
        // either is added.
        if (b.results.size() + (n - 2) > AdsScript::kMaxResults) return "more than 100000 scripted results";
        for (std::size_t i = 2; i < n; ++i) {
            int code = 0;
            if (w[i] == "fill") b.results.push_back(AdBehaviour::kFill);
            else if (readCode(w[i], code)) b.results.push_back(code);
            else return "a result is \"fill\" or a failure code from 0 to 2147483647, not " + quoted(w[i]);
        }
    } else if (event == "close") {
        if (n != 3) return "expected: KIND close SECONDS";
        if (!readSeconds(w[2], b.closeAfter)) return "close must be " + secondsRange() + ", not " + quoted(w[2]);
    } else if (event == "click") {
        if (kind == AdKind::Rewarded) return "a rewarded ad has no click event";
        if (n != 3) return "expected: KIND click SECONDS|never";
        // A negative time means no click; the ad classes test for it before they schedule one. The
        // reader refuses negative numbers, so "never" is how a script reaches this value.
        if (w[2] == "never") b.clickAfter = -1.0f;
        else if (!readSeconds(w[2], b.clickAfter))
            return "click must be " + secondsRange() + " or \"never\", not " + quoted(w[2]);
    } else if (event == "reward") {
        if (kind != AdKind::Rewarded) return "only a rewarded ad pays a reward";
        if (n != 3) return "expected: rewarded reward yes|no";
        if (w[2] != "yes" && w[2] != "no") return "reward must be yes or no, not " + quoted(w[2]);
        b.earnsReward = w[2] == "yes";
    } else {
        return "unknown event " + quoted(event) + " (expected latency, fill, error, results, close, click or reward)";
    }
    return std::nullopt;
}

}  // namespace

// The banner keeps AdBehaviour's own defaults. Indexing by the enum's value must match
// AdsScript::of(), which looks the behaviours up the same way.
std::array<AdBehaviour, kAdKindCount> AdsScript::defaultKinds() {
    std::array<AdBehaviour, kAdKindCount> kinds{};
    kinds[static_cast<int>(AdKind::Interstitial)].closeAfter = 5.0f;  // s
    kinds[static_cast<int>(AdKind::Rewarded)].closeAfter = 30.0f;     // s, a whole video
    return kinds;
}

// Settings are laid over what `script` already holds, so anything the text does not mention keeps
// its value.
std::optional<AdsScript::Error> AdsScript::parse(std::string_view text, AdsScript& script) {
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // LF, CR and CRLF each end a line. For "seed 5\r\nx" the CR is at 6, the next start
        // becomes 7, and the CRLF check moves it to 8, so the pair counts as one line and reported
        // numbers stay right.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        ++lineNumber;
        at = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++at;  // CRLF
        const std::vector<std::string_view> w = words(line);
        // A '#' starts a comment only at the line's first word: "seed 5 # x" has four words and is
        // refused by the seed setting's count check. Skipped lines still count towards the line
        // number.
        if (w.empty() || w[0].front() == '#') continue;
        if (auto problem = apply(w, script)) return Error{lineNumber, *problem};
    }
    return std::nullopt;
}

}  // namespace lanesplit
