/*
 * Fills a buffer with one of four fixed test signals, picked by name. Each signal is computed
 * frame by frame from the frame number and the rate, plus a seeded noise generator for the drums.
 * The mono result is then copied to every channel, so all channels are identical.
 */
#include "tools/zuhost/ZuHostSignals.h"

#include <cmath>
#include <cstdint>

namespace ZuHost {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: the same noise on every machine and run.
struct Noise {
    // Must not be zero: shifts and xors of zero stay zero, and the noise would be constant.
    uint32_t state = 0x5A416524u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 gives 0 to just under 2, so the result runs from -1 to just under 1.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

double Sine(double hz, size_t i, int rate) { return std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate); }

}  // namespace

const char* SignalKinds() { return "sine, steps, bursts, drums"; }

bool MakeSignal(const std::string& kind, int rate, double seconds, int channels, Audio& audio) {
    size_t frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<float> mono(frames);
    if (kind == "sine") {
        for (size_t i = 0; i < frames; ++i) mono[i] = static_cast<float>(0.5 * Sine(1000.0, i, rate));
    } else if (kind == "steps") {
        static const double levelsDb[] = {-40.0, -30.0, -20.0, -12.0, -6.0, -3.0, -12.0, -24.0};
        size_t step = static_cast<size_t>(rate / 2);
        for (size_t i = 0; i < frames; ++i) {
            // At 48000 Hz a step is 24000 frames, so frame 60000 is in step 2: -20 dB, a gain of
            // 0.1.
            double gain = std::pow(10.0, levelsDb[(i / step) % 8] / 20.0);
            mono[i] = static_cast<float>(gain * Sine(1000.0, i, rate));
        }
    } else if (kind == "bursts") {
        size_t period = static_cast<size_t>(rate / 4);
        size_t on = static_cast<size_t>(rate / 20);
        for (size_t i = 0; i < frames; ++i)
            mono[i] = (i % period) < on ? static_cast<float>(0.8 * Sine(1000.0, i, rate)) : 0.0f;
    } else if (kind == "drums") {
        Noise noise;
        size_t eighth = static_cast<size_t>(rate / 4);  // 120 BPM
        for (size_t i = 0; i < frames; ++i) {
            size_t slot = (i / eighth) % 8;
            double t = static_cast<double>(i % eighth) / rate;
            // Drawn on every frame, even where nothing uses it, so the noise at a frame doesn't
            // depend on the pattern.
            double n = noise.Next();
            double v = 0.0;
            if (slot == 0 || slot == 4) {  // kick: a falling 110 -> 45 Hz thump
                double f = 45.0 + 65.0 * std::exp(-t * 30.0);
                v += 0.9 * std::exp(-t * 12.0) * std::sin(2.0 * kPi * f * t);
            }
            if (slot == 2 || slot == 6) v += 0.5 * std::exp(-t * 25.0) * (0.7 * n + 0.3 * std::sin(2.0 * kPi * 190.0 * t));
            v += 0.15 * std::exp(-t * 120.0) * n;  // hi-hat on every eighth
            mono[i] = static_cast<float>(v);
        }
    } else {
        // An unknown kind leaves audio untouched.
        return false;
    }
    audio.rate = rate;
    audio.channels.assign(static_cast<size_t>(channels), mono);
    return true;
}

}  // namespace ZuHost
