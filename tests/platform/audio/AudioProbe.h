/*
 * Supplies the audio tests with a sink that records the mix and with the tools to measure it. A
 * test hands Capture to the audio system, cuts one channel out of the recorded stereo, and
 * measures its level or frequency; sine makes input clips with a known pitch. The measuring
 * functions take mono samples and keep no state between calls.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace lanesplit::audioprobe {

// Keeps everything mixed, interleaved stereo.
struct Capture : AudioSink {
    std::vector<float> samples;
    void write(const float* interleaved, int frames) override {
        // A frame is one left and one right sample, so twice as many floats as frames are
        // appended.
        samples.insert(samples.end(), interleaved, interleaved + 2 * static_cast<std::ptrdiff_t>(frames));
    }
    std::size_t frames() const { return samples.size() / 2; }
};

// One channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline std::vector<float> channel(const std::vector<float>& stereo, int which, std::size_t from, std::size_t to) {
    std::vector<float> out;
    // A window that runs past the recording is cut short, and one that starts past its end comes
    // back empty.
    to = std::min(to, stereo.size() / 2);
    for (std::size_t i = from; i < to; ++i) out.push_back(stereo[2 * i + std::size_t(which)]);
    return out;
}

// Root mean square level: a sine with peak 0.5 gives about 0.354 over whole periods. Empty input
// counts as silence, which avoids dividing by zero.
inline double rms(const std::vector<float>& mono) {
    if (mono.empty()) return 0.0;
    double sum = 0.0;
    for (float s : mono) sum += double(s) * s;
    return std::sqrt(sum / double(mono.size()));
}

// Frequency of a clean tone from its upward zero crossings (interpolated between samples).
inline double zeroCrossingFrequency(const std::vector<float>& mono, double rate) {
    // Negative means no crossing found yet, since real positions start at 0.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < mono.size(); ++i) {
        if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) {
            // Places the crossing on the straight line between the two samples: from -0.1 to 0.3
            // it lies 0.1 / 0.4 = 0.25 of a sample after the first.
            const double at = double(i - 1) + double(-mono[i - 1]) / double(mono[i] - mono[i - 1]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods: 11 crossings spread over 1000 samples at 48000 Hz give 10
    // * 48000 / 1000 = 480 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

// The strongest frequency between lowHz and highHz: a Hann-windowed FFT (zero-padded to a power of
// two, at least 4x the length) with the peak refined by a parabola through its neighbours.
inline double dominantFrequency(const std::vector<float>& mono, double rate, double lowHz, double highHz) {
    std::size_t n = 1;
    while (n < mono.size() * 4) n <<= 1;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(mono.size() - 1));
        x[i] = double(mono[i]) * w;
    }
    // Puts the samples in bit-reversed order, which the in-place passes below rely on. j counts
    // upwards with its bits mirrored (for n = 8, i = 1 pairs with j = 4), and i < j swaps each
    // pair just once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one of length len, until one
    // covers all n points.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
    // Bins 0 and n/2 are kept out, so that the peak has a neighbour on both sides for the
    // parabola.
    const auto low = std::size_t(std::max(1.0, lowHz * double(n) / rate));
    const auto high = std::min(n / 2 - 1, std::size_t(highHz * double(n) / rate));
    std::size_t best = low;
    for (std::size_t k = low; k <= high; ++k) {
        if (std::abs(x[k]) > std::abs(x[best])) best = k;
    }
    const double a = std::abs(x[best - 1]), b = std::abs(x[best]), c = std::abs(x[best + 1]);
    // The shift is in bins and leans to the larger neighbour: magnitudes 1, 2 and 1.5 give 0.5 *
    // -0.5 / -1.5, a sixth of a bin upwards. Three equal magnitudes would make the divisor zero,
    // so the shift is then 0.
    const double shift = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return (double(best) + shift) * rate / double(n);
}

// A mono sine clip's samples.
inline std::vector<float> sine(double hz, double seconds, float level = 0.5f, int rate = 48000) {
    std::vector<float> out(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = level * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

}  // namespace lanesplit::audioprobe
