/*
 * Builds each clip as a float buffer at the clip sample rate: oscillators, filtered noise and
 * decaying envelopes are summed, the peak is set by normalize(), and the buffer is moved into an
 * AudioClip with its loop flag. Loops use the circular filters, addWrapped() and whole cycles so
 * that the last sample leads into the first; one-shots use the plain filters and fadeEdges()
 * instead. The randomness comes from Noise with fixed seeds, so the order of draws is part of the
 * sound. The public functions keep no state between calls.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qf {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr double kTwoPi = 6.28318530717958647692;

using Buffer = std::vector<float>;

// Rounds to the nearest sample, so a length such as 0.3f that is not exact in binary does not lose
// a sample to truncation.
size_t samplesFor(float seconds) { return size_t(std::lround(seconds * kRate)); }

// xorshift: cheap, and the same sequence on every machine.
class Noise {
public:
    // Zero is a fixed point of the shifts and xors: a zero state would give the same value for
    // ever, hence the 1.
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    float next() {  // [-1, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(double(s_) / 2147483648.0 - 1.0);
    }
    float unit() { return 0.5f * (next() + 1.0f); }  // [0, 1)

private:
    uint32_t s_;
};

// The seed alone fixes the content, so layers that should sound independent need different seeds.
Buffer whiteNoise(size_t n, uint32_t seed) {
    Noise rng(seed);
    Buffer b(n);
    for (float& v : b) v = rng.next();
    return b;
}

// The fraction of the gap to the input that the filter closes per sample. A cutoff at a tenth of
// the sample rate gives 1 - exp(-0.628), about 0.47; a cutoff of 0 gives 0, and the output never
// moves.
float onePoleCoefficient(float cutoffHz) { return 1.0f - float(std::exp(-kTwoPi * cutoffHz / kRate)); }

// One-pole low-pass run round the buffer as a circle: enough warm-up laps that the
// state entering sample 0 is the state leaving the last sample.
Buffer circularLowpass(const Buffer& x, float cutoffHz) {
    const float a = onePoleCoefficient(cutoffHz);
    // One lap shrinks the old state by about exp(-a * n), so the laps are chosen to bring the
    // total exponent to at least 30, roughly 1e-13. With a * n = 12 that is ceil(2.5) + 1 = 4
    // laps. A lower cutoff or a shorter buffer needs more laps, and the 1e-6 floor keeps the
    // division finite.
    const double forget = double(a) * double(x.size());
    const int laps = 1 + int(std::ceil(30.0 / std::max(forget, 1e-6)));
    float y = 0;
    for (int lap = 0; lap < laps; ++lap)
        for (float v : x) y += a * (v - y);
    Buffer out(x.size());
    // The recorded lap carries on from the warmed-up y; resetting it here would bring back the
    // seam.
    for (size_t i = 0; i < x.size(); ++i) {
        y += a * (x[i] - y);
        out[i] = y;
    }
    return out;
}

// Plain (not circular) low-pass for one-shots.
Buffer lowpass(const Buffer& x, float cutoffHz) {
    // Starts from silence, so the first samples rise from zero; on a loop that would be heard as a
    // jump at the seam.
    const float a = onePoleCoefficient(cutoffHz);
    float y = 0;
    Buffer out(x.size());
    for (size_t i = 0; i < x.size(); ++i) out[i] = y += a * (x[i] - y);
    return out;
}

// What the low-pass removes is the high part, so the input minus its low-pass is returned, reusing
// the low-pass buffer. Pass circular as true for clips that loop and false for one-shots.
Buffer highpass(const Buffer& x, float cutoffHz, bool circular) {
    Buffer lo = circular ? circularLowpass(x, cutoffHz) : lowpass(x, cutoffHz);
    for (size_t i = 0; i < x.size(); ++i) lo[i] = x[i] - lo[i];
    return lo;
}

// Summed in double so that a long buffer of small squares keeps its precision. An empty buffer
// gives 0, which scaleTo() takes as nothing to scale.
float rms(const Buffer& b) {
    double sum = 0;
    for (float v : b) sum += double(v) * v;
    return b.empty() ? 0.0f : float(std::sqrt(sum / double(b.size())));
}

float peak(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

// Multiplies by wanted / current: a peak of 2.5 brought to 0.8 scales by 0.32. A silent buffer has
// a level of 0 and is left as it is, which avoids a division by zero.
void scaleTo(Buffer& b, float current, float wanted) {
    if (current <= 0) return;
    const float k = wanted / current;
    for (float& v : b) v *= k;
}
void scaleToRms(Buffer& b, float wanted) { scaleTo(b, rms(b), wanted); }
void normalize(Buffer& b, float wantedPeak) { scaleTo(b, peak(b), wantedPeak); }

// Low-passed noise that repeats over its length, scaled to the given RMS.
Buffer loopNoise(size_t n, float cutoffHz, uint32_t seed, float wantedRms = 1.0f) {
    // The level is set after filtering because the filter takes away an amount of energy that
    // depends on the cutoff.
    Buffer b = circularLowpass(whiteNoise(n, seed), cutoffHz);
    scaleToRms(b, wantedRms);
    return b;
}

// Band of noise between two cutoffs, repeating over its length.
Buffer loopBand(size_t n, float loHz, float hiHz, uint32_t seed, float wantedRms) {
    // Both filters must run on the same noise: the part below loHz is then common to the two and
    // largely cancels in the subtraction. Two different seeds would add noise there instead.
    Buffer white = whiteNoise(n, seed);
    Buffer hi = circularLowpass(white, hiHz);
    Buffer lo = circularLowpass(white, loHz);
    for (size_t i = 0; i < n; ++i) hi[i] -= lo[i];
    scaleToRms(hi, wantedRms);
    return hi;
}

// A slow wobble in [0, 1] that repeats over n samples.
Buffer loopWobble(size_t n, float cutoffHz, uint32_t seed) {
    // Needs n above 0, because the extremes are read through iterators into the buffer.
    Buffer b = circularLowpass(whiteNoise(n, seed), cutoffHz);
    float lo = *std::min_element(b.begin(), b.end());
    float hi = *std::max_element(b.begin(), b.end());
    // Stretches the noise so its lowest sample becomes 0 and its highest 1; a flat buffer becomes
    // 0.5 throughout instead of dividing by zero.
    for (float& v : b) v = hi > lo ? (v - lo) / (hi - lo) : 0.5f;
    return b;
}

// The remainder in C++ keeps the sign of the index, so n is added and the remainder taken again.
// With n = 10, index 23 lands on 3 and index -3 on 7. The buffer must not be empty.
void addWrapped(Buffer& b, long index, float v) {
    const long n = long(b.size());
    b[size_t(((index % n) + n) % n)] += v;
}

// A ramp in and out so a one-shot neither starts nor ends with a click.
void fadeEdges(Buffer& b, float inSeconds, float outSeconds) {
    const size_t n = b.size();
    // Both ramps are capped at the buffer length; on a short buffer they overlap and their factors
    // multiply. The first and the last sample end up at exactly 0. A ramp of no samples skips its
    // loop, so nothing is divided by zero.
    const size_t in = std::min(n, samplesFor(inSeconds));
    const size_t out = std::min(n, samplesFor(outSeconds));
    for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) b[n - 1 - i] *= float(i) / float(out);
}

// Sparse decaying pings (gravel, twigs) placed round the loop.
void addPops(Buffer& b, int count, float loHz, float hiHz, float amp, float decaySeconds, uint32_t seed) {
    Noise rng(seed);
    const long n = long(b.size());
    // Six time constants bring a ping down to exp(-6), about 0.25 per cent, before it is cut;
    // 0.004 s of decay gives 0.024 s of sound.
    const long len = long(samplesFor(decaySeconds * 6));
    for (int k = 0; k < count; ++k) {
        // Four draws per ping, in this order: place, frequency, level, phase. Adding or reordering
        // draws changes every later ping for the same seed.
        const long at = long(rng.unit() * float(n));
        const float f = loHz + (hiHz - loHz) * rng.unit();
        const float a = amp * (0.3f + 0.7f * rng.unit());
        const float phase = rng.unit() * 6.28f;
        for (long i = 0; i < len; ++i) {
            const float t = float(i) / kRate;
            // The ramp over the first eight samples softens the onset, since the random phase may
            // start the sine away from zero.
            const float env = std::exp(-t / decaySeconds) * std::min(1.0f, float(i) / 8.0f);
            addWrapped(b, at + i, a * env * float(std::sin(kTwoPi * f * t + phase)));
        }
    }
}

// Equal temperament round note 69 at 440 Hz: 12 steps double the frequency, so 81 gives 880 Hz and
// 57 gives 220 Hz.
float midiToHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// Envelope and spectrum of an instrument, filled by position in brace lists, so the field order
// matters. The vibrato fields may be left out for a steady tone.
struct Timbre {
    std::vector<float> harmonics;  // amplitude of partial k+1
    float attack;                  // seconds to full level
    float decay;                   // time constant towards sustain
    float sustain;                 // level held while the note is down
    float release;                 // time constant after the note ends
    float vibratoHz = 0;
    float vibratoDepth = 0;        // fraction of the frequency
};

// One note into the buffer; with wrap its tail runs round to the start.
void renderNote(Buffer& b, bool wrap, float start, float duration, int note, float amp, const Timbre& tb) {
    const float f = midiToHz(note);
    const long first = long(samplesFor(start));
    // The tail runs for seven release constants, down to about 0.1 per cent. A pad with a release
    // of 0.4 s therefore sounds for 2.8 s past its duration.
    const long total = long(samplesFor(duration + tb.release * 7));
    double phase = 0;
    for (long i = 0; i < total; ++i) {
        const float t = float(i) / kRate;
        // A straight rise to 1, then an exponential fall towards sustain. With kBrass, 0.3 s after
        // the attack the level is 0.7 + 0.3 * 0.37, about 0.81.
        float env = t < tb.attack ? t / tb.attack
                                  : tb.sustain + (1 - tb.sustain) * std::exp(-(t - tb.attack) / tb.decay);
        // The release multiplies the running envelope, so a note let go early fades from whatever
        // level it had reached, without a step.
        if (t > duration) env *= std::exp(-(t - duration) / tb.release);
        // Vibrato deepens over the first quarter second, so short notes stay almost straight.
        const float vib = tb.vibratoDepth * float(std::sin(kTwoPi * tb.vibratoHz * t)) * std::min(1.0f, t / 0.25f);
        // The phase is accumulated instead of computed as f * t: a changing frequency then bends
        // the pitch without making the waveform jump.
        phase += kTwoPi * f * (1 + vib) / kRate;
        float s = 0;
        for (size_t k = 0; k < tb.harmonics.size(); ++k)
            s += tb.harmonics[k] * float(std::sin(double(k + 1) * phase));
        const float v = amp * env * s;
        const long at = first + i;
        // Without wrap, whatever runs past the end of the buffer is dropped.
        if (wrap) addWrapped(b, at, v);
        else if (at < long(b.size())) b[size_t(at)] += v;
    }
}

// The engine layers are half a second long, so every partial below must be a
// multiple of 2 Hz to close its cycles: f0 is a multiple of 4 (its half-order lope too).
AudioClip engineLayer(const char* name, float f0, float rolloff, float noiseLevel, uint32_t seed) {
    const size_t n = samplesFor(0.5f);
    Buffer rumble = circularLowpass(loopBand(n, 80, 1400, seed, 1.0f), 2500);  // second pole: warmer
    // The second filter lowered the level again; back at RMS 1, noiseLevel means the same for each
    // layer.
    scaleToRms(rumble, 1.0f);
    Buffer s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double p = kTwoPi * f0 * t;
        float tone = 0;
        for (int h = 1; h <= 10; ++h) {
            // Partial h falls off as h to the power -rolloff, so a smaller rolloff is brighter:
            // the tenth partial is about 0.05 at 1.3 and 0.16 at 0.8. The second partial gets an
            // extra 1.4.
            float a = std::pow(float(h), -rolloff) * (h == 2 ? 1.4f : 1.0f);
            tone += a * float(std::sin(h * p + 1.7 * h));
        }
        // Opens the noise once per cycle of f0: the factor is 1 at the top of the cosine, 0.0625 a
        // quarter cycle later and 0 at the bottom.
        const float pulse = std::pow(0.5f + 0.5f * float(std::cos(p)), 4.0f);
        // Half of f0, so every other cycle is louder. For f0 = 36 that is 18 Hz, or 9 whole cycles
        // in the half second.
        const float lope = 1.0f + 0.18f * float(std::sin(kTwoPi * (f0 / 2) * t));
        s[i] = lope * tone + noiseLevel * rumble[i] * pulse;
    }
    normalize(s, 0.8f);
    return AudioClip(name, std::move(s), true);
}

// Siren tone gliding sinusoidally round fc; the loop holds whole sweeps and fc × length
// is a whole number, so the phase closes.
AudioClip siren(const char* name, float seconds, float fc, float swing, float sweepHz) {
    const size_t n = samplesFor(seconds);
    Buffer s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The integral of the gliding frequency: its slope is fc + swing * sin(2 pi * sweepHz *
        // t). The wail at 1050 and 400 therefore moves between 650 and 1450 Hz.
        const double p = kTwoPi * fc * t - (swing / sweepHz) * std::cos(kTwoPi * sweepHz * t);
        s[i] = float(std::sin(p) + 0.4 * std::sin(2 * p + 0.5) + 0.25 * std::sin(3 * p + 1.1));
    }
    normalize(s, 0.7f);
    return AudioClip(name, std::move(s), true);
}

// Holds a vector and is set up during static initialisation, so fanfares must not be made from
// another file's static initialisers.
const Timbre kBrass{{1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f}, 0.02f, 0.3f, 0.7f, 0.08f, 5.5f, 0.004f};

// Times are in seconds from the start of the clip. amp only sets the balance between notes, as
// fanfare() normalises the sum.
struct Note {
    float start, duration;
    int midi;
    float amp;
};

AudioClip fanfare(const char* name, float seconds, std::initializer_list<Note> notes) {
    Buffer s(samplesFor(seconds));
    for (const Note& n : notes) renderNote(s, false, n.start, n.duration, n.midi, n.amp, kBrass);
    // The closing fade matters because the last tails are cut by the buffer: in winFanfare1 they
    // need 0.45 + 1.0 + 0.56 = 2.01 s of a 2.0 s clip. Normalising comes after it, so the peak is
    // that of the finished sound.
    fadeEdges(s, 0.001f, 0.15f);
    normalize(s, 0.85f);
    return AudioClip(name, std::move(s), false);
}

}  // namespace

// From idle to high the pitch rises, the rolloff flattens and the noise grows. Keep each f0 a
// multiple of 4 when tuning these.
AudioClip ClipSynth::engineIdle() { return engineLayer("engineIdle", 36, 1.3f, 0.25f, 11); }
AudioClip ClipSynth::engineLow() { return engineLayer("engineLow", 64, 1.0f, 0.35f, 12); }
AudioClip ClipSynth::engineHigh() { return engineLayer("engineHigh", 112, 0.8f, 0.45f, 13); }

AudioClip ClipSynth::gearChange() {
    const size_t n = samplesFor(0.25f);
    Buffer click = highpass(whiteNoise(n, 21), 1500, false);
    Buffer s(n);
    double thump = 0, whine = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The thump drops from 110 Hz towards 70 Hz while the whine slides from 1400 Hz to 775 Hz
        // at the end of the clip. Both accumulate phase because their frequency changes.
        thump += kTwoPi * (70 + 40 * std::exp(-t / 0.03f)) / kRate;
        whine += kTwoPi * (1400 - 2500 * t) / kRate;
        float v = 0.9f * float(std::sin(thump)) * std::exp(-t / 0.05f);
        v += 0.15f * float(std::sin(whine)) * std::exp(-t / 0.08f);
        v += 0.7f * click[i] * std::exp(-t / 0.006f);
        // A second, softer click 70 ms after the first, cut from a later stretch of the same noise
        // with its own decay.
        if (t > 0.07f) v += 0.45f * click[i] * std::exp(-(t - 0.07f) / 0.008f);
        s[i] = v;
    }
    fadeEdges(s, 0.001f, 0.015f);
    normalize(s, 0.8f);
    return AudioClip("gearChange", std::move(s), false);
}

AudioClip ClipSynth::crash() {
    const size_t n = samplesFor(1.5f);
    Buffer impact = lowpass(whiteNoise(n, 31), 3500);
    Buffer scrape = highpass(lowpass(whiteNoise(n, 32), 5000), 1500, false);
    // The two filters in turn leave a band of roughly 1500 to 5000 Hz.
    Buffer grind = lowpass(whiteNoise(n, 33), 12);
    // The filters leave very different levels, the 12 Hz grind the least. Bringing each peak to 1
    // makes the mix weights below comparable.
    scaleTo(impact, peak(impact), 1.0f);
    scaleTo(scrape, peak(scrape), 1.0f);
    scaleTo(grind, peak(grind), 1.0f);
    const float metalHz[] = {412, 977, 1533, 2261, 3107};
    const float metalTau[] = {0.5f, 0.4f, 0.35f, 0.25f, 0.2f};
    const float metalAmp[] = {0.3f, 0.25f, 0.2f, 0.15f, 0.1f};
    Buffer s(n);
    double thump = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        thump += kTwoPi * (45 + 60 * std::exp(-t / 0.05f)) / kRate;
        float v = 0.9f * impact[i] * std::exp(-t / 0.18f);
        v += 1.0f * float(std::sin(thump)) * std::exp(-t / 0.15f);
        // Five ringing partials that are not multiples of one another, as in struck metal; the
        // higher ones die away sooner.
        for (int k = 0; k < 5; ++k)
            v += metalAmp[k] * float(std::sin(kTwoPi * metalHz[k] * t + k)) * std::exp(-t / metalTau[k]);
        if (t > 0.15f) {
            // Lets the scrape in over 50 ms, so it does not cut in abruptly at 0.15 s.
            const float onset = std::min(1.0f, (t - 0.15f) / 0.05f);
            v += 0.5f * onset * scrape[i] * (0.3f + 0.7f * std::fabs(grind[i])) * std::exp(-(t - 0.15f) / 0.35f);
        }
        s[i] = v;
    }
    // Pops go into a buffer of their own because addPops() scatters them over the full length and
    // wraps them. Only the stretch from 0.2 s to 1.0 s is mixed in, which keeps them off the
    // impact and out of the tail.
    Buffer debris(n);
    addPops(debris, 18, 1800, 4200, 0.25f, 0.004f, 34);
    const size_t debrisStart = samplesFor(0.2f), debrisEnd = samplesFor(1.0f);
    for (size_t i = debrisStart; i < debrisEnd; ++i) s[i] += debris[i];
    fadeEdges(s, 0.001f, 0.05f);
    normalize(s, 0.9f);
    return AudioClip("crash", std::move(s), false);
}

AudioClip ClipSynth::nitro() {
    const size_t n = samplesFor(1.0f);
    Buffer hiss = highpass(whiteNoise(n, 41), 2500, true);
    scaleToRms(hiss, 0.5f);
    Buffer roar = loopBand(n, 150, 900, 42, 0.5f);
    Buffer s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // 13 whole cycles in the one-second loop, moving the level between 0.75 and 1.25. A rate
        // that is not a whole number would click at the seam.
        const float flutter = 1.0f + 0.25f * float(std::sin(kTwoPi * 13 * t));
        s[i] = (0.7f * hiss[i] + 0.8f * roar[i]) * flutter;
    }
    normalize(s, 0.8f);
    return AudioClip("nitro", std::move(s), true);
}

AudioClip ClipSynth::sirenWail() { return siren("sirenWail", 4.0f, 1050, 400, 0.25f); }
AudioClip ClipSynth::sirenYelp() { return siren("sirenYelp", 1.0f, 1100, 350, 4.0f); }

AudioClip ClipSynth::buttonClick() {
    const size_t n = samplesFor(0.06f);
    Buffer tick = highpass(whiteNoise(n, 51), 3000, false);
    Buffer s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Three layers with their own decays: 6 ms for the high tone, 12 ms for the low one and
        // 1.5 ms for the noise. After 60 ms even the slowest is below 1 per cent.
        s[i] = float(std::sin(kTwoPi * 2200 * t) * std::exp(-t / 0.006) +
                     0.5 * std::sin(kTwoPi * 700 * t) * std::exp(-t / 0.012) +
                     0.6 * tick[i] * std::exp(-t / 0.0015));
    }
    fadeEdges(s, 0.0005f, 0.005f);
    normalize(s, 0.7f);
    return AudioClip("buttonClick", std::move(s), false);
}

AudioClip ClipSynth::coinPickup() {
    // A sustain of 0 lets the notes ring out by themselves, like something struck. The second note
    // starts as the first is released, so the two overlap.
    const Timbre bell{{1.0f, 0.3f, 0.15f, 0.08f}, 0.002f, 0.15f, 0.0f, 0.05f};
    Buffer s(samplesFor(0.5f));
    renderNote(s, false, 0.0f, 0.07f, 83, 0.8f, bell);   // B5
    renderNote(s, false, 0.07f, 0.3f, 88, 1.0f, bell);   // E6
    fadeEdges(s, 0.001f, 0.03f);
    normalize(s, 0.8f);
    return AudioClip("coinPickup", std::move(s), false);
}

// Every variant other than 0 gives the second fanfare.
AudioClip ClipSynth::winFanfare(int variant) {
    if (variant == 0)
        return fanfare("winFanfare1", 2.0f,
                       {{0.00f, 0.14f, 72, 1.0f}, {0.15f, 0.14f, 76, 1.0f}, {0.30f, 0.14f, 79, 1.0f},
                        {0.45f, 1.0f, 84, 1.0f}, {0.45f, 1.0f, 72, 0.4f}, {0.45f, 1.0f, 76, 0.4f},
                        {0.45f, 1.0f, 79, 0.4f}});
    return fanfare("winFanfare2", 2.6f,
                   {{0.00f, 0.10f, 67, 0.9f}, {0.12f, 0.10f, 67, 0.9f}, {0.24f, 0.10f, 67, 0.9f},
                    {0.36f, 0.35f, 72, 1.0f}, {0.72f, 0.10f, 76, 1.0f}, {0.84f, 0.10f, 79, 1.0f},
                    {0.96f, 1.1f, 84, 1.0f}, {0.96f, 1.1f, 72, 0.4f}, {0.96f, 1.1f, 76, 0.4f},
                    {0.96f, 1.1f, 79, 0.4f}, {0.96f, 1.1f, 60, 0.5f}});
}

AudioClip ClipSynth::skid(Surface surface) {
    const size_t n = samplesFor(1.0f);
    Buffer s(n);
    switch (surface) {
        case Surface::Street: {
            // Tyre squeal: a tone whose pitch wanders. The wander has zero mean, so the
            // phase still closes on 900 whole cycles over the second.
            Buffer wander = loopNoise(n, 8, 61);
            // The mean is measured and subtracted because filtered noise is only roughly centred;
            // any remainder would shift the total phase over the loop.
            double mean = 0;
            for (float v : wander) mean += v;
            mean /= double(n);
            Buffer level = loopWobble(n, 4, 62);
            Buffer hiss = loopBand(n, 2000, 7000, 63, 0.15f);
            double p = 0;
            for (size_t i = 0; i < n; ++i) {
                const float tone = float(std::sin(p) + 0.3 * std::sin(2 * p) + 0.15 * std::sin(3 * p));
                s[i] = 0.8f * (0.75f + 0.25f * level[i]) * tone + hiss[i];
                // Advanced after the sample is used, so the n-th step lands on the phase of sample
                // 0. The wander has an RMS of 1, which makes 40 Hz the typical deviation from 900
                // Hz.
                p += kTwoPi * (900.0 + 40.0 * (wander[i] - mean)) / kRate;
            }
            normalize(s, 0.8f);
            return AudioClip("skidStreet", std::move(s), true);
        }
        case Surface::Dirt: {
            Buffer grit = loopBand(n, 250, 2500, 64, 0.4f);
            Buffer grain = loopWobble(n, 40, 65);
            Buffer rumble = loopNoise(n, 120, 66, 0.3f);
            // The fast wobble moves the grit between 0.4 and 1.0 of its level, while the low
            // rumble stays steady.
            for (size_t i = 0; i < n; ++i) s[i] = grit[i] * (0.4f + 0.6f * grain[i]) + rumble[i];
            addPops(s, 120, 2500, 4000, 0.35f, 0.004f, 67);
            normalize(s, 0.8f);
            return AudioClip("skidDirt", std::move(s), true);
        }
        case Surface::Grass: {
            Buffer swish = loopBand(n, 500, 5000, 68, 0.4f);
            Buffer sway = loopWobble(n, 5, 69);
            for (size_t i = 0; i < n; ++i) s[i] = swish[i] * (0.6f + 0.4f * sway[i]);
            // Fewer, lower and softer pings than on dirt; they wrap, so one that starts near the
            // end finishes at the start.
            addPops(s, 40, 1200, 1800, 0.2f, 0.006f, 70);
            normalize(s, 0.8f);
            return AudioClip("skidGrass", std::move(s), true);
        }
    }
    // Reached only with a value outside the enumeration; the clip is then one second of silence.
    return AudioClip("skid", std::move(s), true);
}

AudioClip ClipSynth::rolling(Surface surface) {
    const size_t n = samplesFor(1.0f);
    Buffer s(n);
    switch (surface) {
        case Surface::Street: {
            Buffer hum = loopNoise(n, 180, 71, 0.5f);
            Buffer hiss = loopBand(n, 1500, 4000, 72, 0.05f);
            for (size_t i = 0; i < n; ++i) {
                const double p = kTwoPi * 96 * double(i) / kRate;  // tread pattern, whole cycles
                s[i] = hum[i] + hiss[i] + 0.15f * float(std::sin(p) + 0.4 * std::sin(2 * p + 0.3));
            }
            // The rolling loops peak at 0.6 against 0.8 for the skids, so at equal gain a skid
            // stands out over them.
            normalize(s, 0.6f);
            return AudioClip("rollingStreet", std::move(s), true);
        }
        case Surface::Dirt: {
            Buffer rumble = loopNoise(n, 300, 73, 0.4f);
            Buffer grit = loopBand(n, 600, 3000, 74, 0.1f);
            Buffer grain = loopWobble(n, 25, 75);
            // The wobble has no floor here, so the grit drops out completely at its lowest points.
            for (size_t i = 0; i < n; ++i) s[i] = rumble[i] + grit[i] * grain[i];
            addPops(s, 250, 1500, 3500, 0.12f, 0.003f, 76);
            normalize(s, 0.6f);
            return AudioClip("rollingDirt", std::move(s), true);
        }
        case Surface::Grass: {
            Buffer rustle = loopBand(n, 300, 2500, 77, 0.3f);
            Buffer sway = loopWobble(n, 3, 78);
            Buffer rumble = loopNoise(n, 100, 79, 0.2f);
            for (size_t i = 0; i < n; ++i) s[i] = rustle[i] * (0.7f + 0.3f * sway[i]) + rumble[i];
            normalize(s, 0.6f);
            return AudioClip("rollingGrass", std::move(s), true);
        }
    }
    return AudioClip("rolling", std::move(s), true);
}

// Four bars at 120 beats a minute (8 s): pad, bass, lead and drums in A minor. Every
// note is mixed round the loop, so tails that pass the end sound at the start.
AudioClip ClipSynth::menuMusic() {
    constexpr float kBeat = 0.5f, kBar = 4 * kBeat;
    const size_t n = samplesFor(4 * kBar);
    Buffer s(n);

    const Timbre pad{{1.0f, 0.25f, 0.1f}, 0.3f, 0.6f, 0.8f, 0.4f};
    const Timbre pluck{{1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, 0.005f, 0.18f, 0.2f, 0.1f};
    const Timbre lead{{1.0f, 0.4f, 0.2f, 0.1f}, 0.01f, 0.12f, 0.5f, 0.08f, 5.0f, 0.003f};
    const int chords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};  // Am F C G
    const int roots[4] = {45, 41, 48, 43};
    // One entry per eighth note, 32 * 0.25 s = 8 s, with -1 for a rest. Entry 6 is note 79 at 1.5
    // s.
    const int melody[32] = {76, -1, 72, 74, 76, -1, 79, 76,  72, -1, 69, 72, 74, -1, 72, 69,
                            67, -1, 72, 76, 79, -1, 76, 72,  74, -1, 71, 74, 79, -1, 74, -1};

    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = bar * kBar;
        // The pad of the last bar starts at 6 s and rings until 6 + 1.9 + 2.8 = 10.7 s, so its
        // tail wraps to 2.7 s and blends into the first chords.
        for (int note : chords[bar]) renderNote(s, true, t0, kBar - 0.1f, note, 0.12f, pad);
        // Places in beats and steps in semitones above the root: root, octave, root, fifth. In the
        // first bar that gives notes 45, 57, 45 and 52.
        const float bassAt[4] = {0, 1.5f, 2, 3};
        const int bassStep[4] = {0, 12, 0, 7};
        for (int k = 0; k < 4; ++k)
            renderNote(s, true, t0 + bassAt[k] * kBeat, 0.4f, roots[bar] + bassStep[k], 0.35f, pluck);
    }
    for (int i = 0; i < 32; ++i)
        if (melody[i] > 0) renderNote(s, true, i * kBeat / 2, 0.22f, melody[i], 0.22f, lead);

    // The snare and the hat share this generator, so one more draw in either changes each hit
    // after it.
    Noise rng(81);
    for (int beat = 0; beat < 16; ++beat) {
        const long at = long(samplesFor(beat * kBeat));
        double p = 0;
        for (long i = 0; i < long(samplesFor(0.3f)); ++i) {  // kick
            const float t = float(i) / kRate;
            // The kick falls from 110 Hz towards 45 Hz; its phase restarts with each beat, so the
            // hits are alike.
            p += kTwoPi * (45 + 65 * std::exp(-t / 0.03f)) / kRate;
            addWrapped(s, at + i, 0.5f * float(std::sin(p)) * std::exp(-t / 0.12f));
        }
        if (beat % 2 == 1) {  // snare on two and four
            for (long i = 0; i < long(samplesFor(0.25f)); ++i) {
                const float t = float(i) / kRate;
                const float body = float(std::sin(kTwoPi * 190 * t));
                addWrapped(s, at + i, (0.2f * rng.next() + 0.15f * body) * std::exp(-t / 0.06f));
            }
        }
        const long off = at + long(samplesFor(kBeat / 2));  // hat on the off-beat
        float prev = 0;
        for (long i = 0; i < long(samplesFor(0.05f)); ++i) {
            const float t = float(i) / kRate;
            const float w = rng.next();
            // The difference between neighbouring noise samples suppresses the lows and leaves a
            // thin, bright hiss.
            addWrapped(s, off + i, 0.12f * (w - prev) * std::exp(-t / 0.015f));
            prev = w;
        }
    }
    // Done once over the whole mix, since overlapping parts may add up beyond 1. There is no edge
    // fade, as it would leave a dip at each repeat.
    normalize(s, 0.8f);
    return AudioClip("menuMusic", std::move(s), true);
}

}  // namespace qf
