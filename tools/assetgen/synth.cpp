// The sound toolbox: oscillators, noise, envelopes, filters and the finishing steps.
//
// Plain loops over doubles. The saw and square are band-limited with PolyBLEP (a two-sample
// correction at each jump), so sweeps up to a few kHz do not alias into whistles; the
// triangle's harmonics fall fast enough that it needs none. Filters are the familiar one-pole
// sections and RBJ biquads in direct form I, which stays well-behaved when its coefficients
// change every sample (swept filters).
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
// At 44100 Hz this is 19845 Hz; cutoffs are clamped to it so a filter's angle stays below half the
// sample rate, where the one-pole and biquad formulas hold.
constexpr double kHighestCutoff = 0.45 * kRate;

double Clamp(double v, double low, double high)
{
    return std::min(std::max(v, low), high);
}

// The PolyBLEP residual for a phase t in [0, 1) advancing dt per sample.
double PolyBlep(double t, double dt)
{
    // The phase wrapped within the last step: x runs from 0 up to 1 and the residual from -1 up to
    // 0. With dt 0.1 and t 0.05, x is 0.5 and the residual -0.25.
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1.0;
    }
    // The phase is within one step of wrapping: x runs from -1 up to 0 and the residual from 0 up
    // to 1, so the jump is rounded off on both sides.
    if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// The five coefficients and the last two inputs and outputs for direct form I. SetBiquad touches
// only the coefficients, so a swept filter keeps its history while its cutoff moves.
struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;   // normalised by a0
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

void SetBiquad(Biquad& f, Pass pass, double cutoff, double q)
{
    // The q floor of 0.05 keeps alpha finite; the 10 Hz floor keeps w0 above zero.
    double w0 = 2.0 * kPi * Clamp(cutoff, 10.0, kHighestCutoff) / kRate;
    double cosw = std::cos(w0);
    double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    double a0 = 1.0 + alpha;
    double b0, b1, b2;
    switch (pass) {
    case Pass::Low:
        b0 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        b2 = b0;
        break;
    case Pass::High:
        b0 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        b2 = b0;
        break;
    default:   // band-pass with 0 dB at its centre
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    // All three passes share this denominator, so only the numerator depends on pass.
    f.a1 = -2.0 * cosw / a0;
    f.a2 = (1.0 - alpha) / a0;
}

double RunBiquad(Biquad& f, double x)
{
    // The feedback terms are subtracted because a1 and a2 are stored with the cookbook's sign.
    double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

double Peak(const Signal& s)
{
    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

// --- Buffers and mixing ---

int SampleCount(double seconds)
{
    // Rounds to the nearest sample: 0.1 s is 4410 and 5 ms is 221 (220.5 rounded away from zero).
    // Zero or negative lengths give 0.
    return seconds <= 0.0 ? 0 : int(std::lround(seconds * kRate));
}

double Seconds(const Signal& s)
{
    return double(s.size()) / kRate;
}

Signal Silence(double seconds)
{
    return Signal(SampleCount(seconds), 0.0);
}

void Scale(Signal& s, double gain)
{
    for (double& v : s)
        v *= gain;
}

void Multiply(Signal& s, const Signal& gain)
{
    // A gain signal shorter than s silences the rest of s, so an envelope also sets where the
    // sound ends.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] *= i < gain.size() ? gain[i] : 0.0;
}

void MixInto(Signal& dst, const Signal& src, double gain, double atSeconds)
{
    // dst grows to fit, so mixing into an empty Signal builds it. Three 0.12 s notes at 0, 0.18
    // and 0.36 s leave dst 0.48 s long.
    size_t at = SampleCount(atSeconds);
    if (dst.size() < at + src.size())
        dst.resize(at + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += gain * src[i];
}

void MixWrapped(Signal& dst, const Signal& src, double gain, double atSeconds)
{
    // dst keeps its length; samples past its end wrap to its start. The empty check avoids a
    // modulo by zero.
    if (dst.empty())
        return;
    size_t at = SampleCount(atSeconds);
    for (size_t i = 0; i < src.size(); ++i)
        dst[(at + i) % dst.size()] += gain * src[i];
}

void Saturate(Signal& s, double drive)
{
    // The peak goes to 1 first, so drive alone says how hard the loudest moment is pushed.
    Normalise(s, 0.0);
    // Dividing by tanh(drive) keeps the peak at 1. With drive 2, tanh(2) is about 0.964, and a
    // sample at 0.5 becomes tanh(1)/0.964, about 0.79.
    double norm = std::tanh(drive);
    for (double& v : s)
        v = std::tanh(drive * v) / norm;
}

// --- Curves ---

Signal Constant(double seconds, double value)
{
    return Signal(SampleCount(seconds), value);
}

Signal Glide(double seconds, double from, double to)
{
    // Exponential, so each sample multiplies the value by the same ratio and pitch moves evenly in
    // octaves. 220 to 1760 Hz is 622 Hz halfway. from and to must be nonzero and share a sign.
    Signal s(SampleCount(seconds));
    // With one sample the divisor is 1, so the only value is from.
    double last = s.size() > 1 ? double(s.size() - 1) : 1.0;
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = from * std::pow(to / from, double(i) / last);
    return s;
}

Signal Curve(double seconds, const std::vector<Point>& points)
{
    // Linear between points, held flat before the first and after the last. The segment index only
    // moves forward, so points must be sorted by t.
    Signal s(SampleCount(seconds));
    if (points.empty())
        return s;
    size_t segment = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        while (segment + 1 < points.size() && points[segment + 1].t <= t)
            ++segment;
        const Point& a = points[segment];
        // Times before the first point take the first point's value.
        if (segment + 1 == points.size() || t <= a.t) {
            s[i] = a.v;
            continue;
        }
        const Point& b = points[segment + 1];
        s[i] = a.v + (b.v - a.v) * (t - a.t) / (b.t - a.t);
    }
    return s;
}

void AddVibrato(Signal& freq, double rateHz, double depth)
{
    // depth is a fraction of the frequency: 0.002 swings it by ±0.2%.
    for (size_t i = 0; i < freq.size(); ++i)
        freq[i] *= 1.0 + depth * std::sin(2.0 * kPi * rateHz * double(i) / kRate);
}

// --- Oscillators ---

Signal Oscillator(Wave wave, const Signal& freq, double startPhase)
{
    Signal s(freq.size());
    // startPhase is wrapped into [0, 1), so any real number works.
    double phase = startPhase - std::floor(startPhase);
    for (size_t i = 0; i < freq.size(); ++i) {
        // Capping the step at 0.49 of a cycle keeps it under half the sample rate; a negative
        // frequency gives a step of 0 and holds the phase.
        double dt = Clamp(freq[i] / kRate, 0.0, 0.49);
        double v;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(2.0 * kPi * phase);
            break;
        case Wave::Triangle:
            // Phase 0 gives -1 and phase 0.5 gives 1, with no jump to correct.
            v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Saw:
            v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        default: {   // square
            double half = phase + 0.5;
            half -= std::floor(half);
            // The rising edge sits at the wrap and the falling edge at phase 0.5, so the second
            // correction uses the phase shifted by half a cycle.
            v = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(half, dt);
            break;
        }
        }
        s[i] = v;
        phase += dt;
        phase -= std::floor(phase);
    }
    return s;
}

Signal Fm(const Signal& carrierFreq, double ratio, const Signal& index)
{
    Signal s(carrierFreq.size());
    double carrier = 0.0, modulator = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        // index is the peak phase deviation in radians; past its end it counts as 0, leaving a
        // plain sine.
        double depth = i < index.size() ? index[i] : 0.0;
        s[i] = std::sin(2.0 * kPi * carrier + depth * std::sin(2.0 * kPi * modulator));
        carrier += carrierFreq[i] / kRate;
        modulator += carrierFreq[i] * ratio / kRate;
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
    }
    return s;
}

// --- Noise ---

Noise NoiseSeed(uint64_t seed)
{
    return Noise{seed};
}

double NoiseUniform(Noise& n)
{
    // Each call steps the state by a fixed amount and scrambles it, so a seed always yields the
    // same sequence. This is what makes every run write the same bytes.
    n.state += 0x9E3779B97F4A7C15ull;
    uint64_t z = n.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);   // 53 bits into [0, 1)
}

double NoiseBipolar(Noise& n)
{
    // Maps [0, 1) onto [-1, 1).
    return 2.0 * NoiseUniform(n) - 1.0;
}

Signal WhiteNoise(double seconds, uint64_t seed)
{
    // Each call seeds its own generator, so the seed alone decides the samples.
    Noise n = NoiseSeed(seed);
    Signal s(SampleCount(seconds));
    for (double& v : s)
        v = NoiseBipolar(n);
    return s;
}

Signal PinkNoise(double seconds, uint64_t seed)
{
    // Seven leaky integrators at spread-out rates add up to a -3 dB/octave slope across the
    // audible band (the usual coefficients for 44.1 kHz).
    Noise n = NoiseSeed(seed);
    Signal s(SampleCount(seconds));
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (double& v : s) {
        double w = NoiseBipolar(n);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        v = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.2;
        // Set after the output, so this term adds the previous sample's white value.
        b6 = w * 0.115926;
    }
    return s;
}

Signal BrownNoise(double seconds, uint64_t seed)
{
    // Integrated white noise; the leak keeps it from wandering off, the scale keeps it near ±1.
    Noise n = NoiseSeed(seed);
    Signal s(SampleCount(seconds));
    double y = 0.0;
    for (double& v : s) {
        // A leak of 0.997 gives a time constant near 333 samples, about 7.6 ms. The steady RMS is
        // about 0.45: 0.06² × 1/3 ÷ (1 − 0.997²).
        y = 0.997 * y + 0.06 * NoiseBipolar(n);
        v = y;
    }
    return s;
}

// --- Envelopes ---

Signal Adsr(double seconds, double attack, double decay, double sustain, double release)
{
    Signal s(SampleCount(seconds));
    double total = Seconds(s);
    // The release is counted back from the end. If it is longer than the sound, it starts at
    // sample 0.
    double releaseAt = std::max(0.0, total - release);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double v;
        if (t < attack) {
            v = t / attack;
        } else if (t < attack + decay) {
            // A quadratic fall from 1 to sustain. With attack 0.01, decay 0.05 and sustain 0.85, t
            // = 0.035 gives x = 0.5 and v = 0.8875.
            double x = 1.0 - (t - attack) / decay;
            v = sustain + (1.0 - sustain) * x * x;
        } else {
            v = sustain;
        }
        if (t >= releaseAt && release > 0.0) {
            double x = 1.0 - (t - releaseAt) / release;
            v *= std::max(0.0, x) * std::max(0.0, x);
        }
        s[i] = v;
    }
    return s;
}

Signal Strike(double seconds, double attack, double halfLife)
{
    Signal s(SampleCount(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // Halves every halfLife after the attack: with halfLife 0.05, the level is 1/8 at 0.15 s
        // past the attack.
        s[i] = t < attack ? t / attack : std::pow(0.5, (t - attack) / halfLife);
    }
    // A 0 ms fade-in still covers two samples in FadeEnds, so the first sample is 0. The 5 ms
    // fade-out ends the tail at exact zero.
    FadeEnds(s, 0.0, 5.0);
    return s;
}

// --- Filters ---

void OnePoleLow(Signal& s, double cutoff)
{
    // 30 Hz gives a ≈ 0.99573; a larger a holds more of the previous output.
    double a = std::exp(-2.0 * kPi * Clamp(cutoff, 1.0, kHighestCutoff) / kRate);
    double y = 0.0;
    for (double& v : s) {
        y = (1.0 - a) * v + a * y;
        v = y;
    }
}

void OnePoleHigh(Signal& s, double cutoff)
{
    double a = std::exp(-2.0 * kPi * Clamp(cutoff, 1.0, kHighestCutoff) / kRate);
    double low = 0.0;
    for (double& v : s) {
        low = (1.0 - a) * v + a * low;
        // What the low-pass keeps is subtracted, leaving the part above the cutoff.
        v -= low;
    }
}

void Filter(Signal& s, Pass pass, double cutoff, double q)
{
    // Each call starts from zero state, as if silence preceded s.
    Biquad f;
    SetBiquad(f, pass, cutoff, q);
    for (double& v : s)
        v = RunBiquad(f, v);
}

void FilterSwept(Signal& s, Pass pass, const Signal& cutoff, double q)
{
    Biquad f;
    for (size_t i = 0; i < s.size(); ++i) {
        // A cutoff signal shorter than s holds its last value.
        SetBiquad(f, pass, i < cutoff.size() ? cutoff[i] : cutoff.back(), q);
        s[i] = RunBiquad(f, s[i]);
    }
}

// --- Finishing ---

void RemoveDc(Signal& s)
{
    if (s.empty())
        return;
    // The 20 Hz high-pass removes slow drift; the mean left over after it is subtracted too.
    Filter(s, Pass::High, 20.0, 0.7071);
    RemoveMean(s);
}

void RemoveMean(Signal& s)
{
    if (s.empty())
        return;
    double mean = 0.0;
    for (double v : s)
        mean += v;
    mean /= double(s.size());
    for (double& v : s)
        v -= mean;
}

void FadeEnds(Signal& s, double inMs, double outMs)
{
    // Each fade covers at least two samples, and the factor at j = 0 is 0, so the first and last
    // samples always end at zero. Both fades are capped at the signal's length.
    size_t fadeIn = std::min(s.size(), size_t(std::max(2, SampleCount(inMs / 1000.0))));
    size_t fadeOut = std::min(s.size(), size_t(std::max(2, SampleCount(outMs / 1000.0))));
    for (size_t i = 0; i < fadeIn; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeIn));
    for (size_t j = 0; j < fadeOut; ++j)   // j counts back from the last sample
        s[s.size() - 1 - j] *= 0.5 - 0.5 * std::cos(kPi * double(j) / double(fadeOut));
}

void Normalise(Signal& s, double peakDb)
{
    double peak = Peak(s);
    if (peak > 0.0)
        Scale(s, std::pow(10.0, peakDb / 20.0) / peak);
}

void Finish(Signal& s, double peakDb, double fadeInMs, double fadeOutMs)
{
    RemoveDc(s);
    FadeEnds(s, fadeInMs, fadeOutMs);
    // The fades took a little off a loud start, which leaves a trace of DC. Taking it out in
    // the shape of the fades keeps both ends at exact zero.
    Signal window(s.size(), 1.0);
    FadeEnds(window, fadeInMs, fadeOutMs);
    // Subtracting sum/weight times the window makes the samples sum to zero, since sum −
    // (sum/weight) × weight = 0. The window is zero at the ends, so they stay zero.
    double sum = 0.0, weight = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += s[i];
        weight += window[i];
    }
    if (weight > 0.0)
        for (size_t i = 0; i < s.size(); ++i)
            s[i] -= sum / weight * window[i];
    // Normalising comes last so the peak lands on peakDb: -1 dB is a peak of about 0.891.
    Normalise(s, peakDb);
}

double LoudnessDb(const Signal& s)
{
    // Sounds shorter than 100 ms are measured over their whole length.
    const size_t window = std::min(s.size(), size_t(SampleCount(0.1)));
    if (window == 0)
        return -200.0;
    double power = 0.0, loudest = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        power += s[i] * s[i];
        if (i >= window)
            power -= s[i - window] * s[i - window];
        if (i + 1 >= window)
            loudest = std::max(loudest, power);
    }
    // The mean power of the loudest window, in dB. A full-scale sine reads -3.01 dB. -200 marks
    // empty or silent input.
    return loudest > 0.0 ? 10.0 * std::log10(loudest / double(window)) : -200.0;
}

void SetLoudness(Signal& s, double loudnessDb, double ceilingDb)
{
    const double now = LoudnessDb(s), peak = Peak(s);
    // Silent or empty signals are left as they are.
    if (now <= -200.0 || peak <= 0.0)
        return;
    double gain = std::pow(10.0, (loudnessDb - now) / 20.0);
    // The ceiling can win. With -20 dB now, a -31 dB target asks for a gain of 0.282. A peak of
    // 0.9 under a -18 dB ceiling (0.126) allows only 0.14, so the sound ends quieter than its
    // target.
    gain = std::min(gain, std::pow(10.0, ceilingDb / 20.0) / peak);
    Scale(s, gain);
}

void MakeLoop(Signal& s, double crossfadeSeconds)
{
    size_t fade = SampleCount(crossfadeSeconds);
    // The signal needs at least two crossfades' worth of samples; otherwise it is left unchanged.
    if (fade == 0 || fade * 2 > s.size())
        return;
    size_t length = s.size() - fade;
    // At i = 0 the head is all tail (s[length], which followed s[length - 1]); at i = fade it
    // is all head again.
    for (size_t i = 0; i < fade; ++i) {
        double x = 0.5 * kPi * double(i) / double(fade);
        // An equal-power crossfade: sin² + cos² = 1, so uncorrelated noise keeps its level across
        // the join.
        s[i] = s[i] * std::sin(x) + s[length + i] * std::cos(x);
    }
    // The tail that was folded in is dropped: a 6.5 s signal with a 0.5 s fold becomes 6.0 s.
    s.resize(length);
}

void StartLoopAtQuietZero(Signal& s)
{
    size_t n = s.size();
    if (n < 4)
        return;
    // Loudness around each sample: the mean magnitude over 100 ms, taken around the loop.
    size_t half = std::min(n / 2, size_t(SampleCount(0.05)));
    // Prefix sums let each windowed mean cost two lookups.
    std::vector<double> sum(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        sum[i + 1] = sum[i] + std::fabs(s[i]);
    auto around = [&](size_t k) {
        size_t from = (k + n - half) % n, to = (k + half) % n;
        // When the window crosses the loop's end, it sums the tail of the buffer and then its
        // head.
        double total = from < to ? sum[to] - sum[from] : sum[n] - sum[from] + sum[to];
        return total / double(2 * half);
    };
    double quietest = around(0);
    for (size_t k = 1; k < n; ++k)
        quietest = std::min(quietest, around(k));
    // Among the quiet stretches, the pair of neighbours closest to zero.
    size_t best = 0;
    double bestScore = -1.0;
    for (size_t k = 0; k < n; ++k) {
        // Candidates are starts whose surroundings are within 25% of the quietest.
        if (around(k) > 1.25 * quietest)
            continue;
        // The new seam joins s[k−1], which becomes the last sample, to s[k], which becomes the
        // first, so both should be near zero.
        double score = std::fabs(s[k]) + std::fabs(s[(k + n - 1) % n]);
        if (bestScore < 0.0 || score < bestScore) {
            bestScore = score;
            best = k;
        }
    }
    // Only the starting point moves; every sample is kept in order around the loop.
    std::rotate(s.begin(), s.begin() + long(best), s.end());
}

std::vector<int16_t> ToPcm16(const Signal& s)
{
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = int16_t(std::lround(Clamp(s[i] * 32767.0, -32768.0, 32767.0)));
    return pcm;
}

}  // namespace synth
