// The music's instruments, built on the sound toolbox (synth.h), and the room they play in.
//
// Soft timbres that sit under the game's seaside effects: a slow saw pad through a low-pass,
// a Karplus-Strong pluck (a noise burst circulating in a tuned delay line that loses its highs
// on every pass), an FM bell, a round bass, and light percussion (a soft kick, a shaker, a
// wooden rim click). The room is a Freeverb-style set of damped feedback combs and all-passes
// per channel.
#include "tools/assetgen/music.h"

#include <algorithm>
#include <cmath>

using namespace synth;

namespace music {

namespace {

Signal Shaped(Signal s, const Signal& gain)
{
    Multiply(s, gain);
    return s;
}

// A struck envelope like synth's Strike, grown by one multiplication a sample: the music
// plays thousands of notes, and a power per sample was most of the time spent on them.
Signal Decay(double seconds, double attack, double halfLife)
{
    Signal s(SampleCount(seconds));
    size_t rise = size_t(std::max(1, SampleCount(attack)));
    double k = std::pow(0.5, 1.0 / (halfLife * kRate)), level = 1.0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i < rise) {
            s[i] = double(i) / double(rise);
        } else {
            s[i] = level;
            level *= k;
        }
    }
    FadeEnds(s, 0.0, 5.0);
    return s;
}

// sin(2·pi·cycles) from a table: the bells and pads take a few sines a sample each.
double TableSine(double cycles)
{
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i)
            t[size_t(i)] = std::sin(2.0 * 3.14159265358979323846 * i / kSize);
        return t;
    }();
    double x = (cycles - std::floor(cycles)) * kSize;
    int i = int(x);
    double frac = x - i;
    return table[size_t(i)] + frac * (table[size_t(i) + 1] - table[size_t(i)]);
}

// A band-limited saw step (PolyBLEP) at phase t advancing dt a sample.
double SawStep(double t, double dt)
{
    double v = 2.0 * t - 1.0;
    if (t < dt) {
        double x = t / dt;
        v -= x + x - x * x - 1.0;
    } else if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        v -= x * x + x + x + 1.0;
    }
    return v;
}

Signal Pad(double f, double seconds, double velocity, uint64_t seed)
{
    const double release = 1.2;
    double length = seconds + release;
    Noise n = NoiseSeed(seed);
    // Two slightly detuned saws, each starting at its own phase, make the slow beating; a sine
    // an octave down gives the body.
    double phase[2] = {NoiseUniform(n), NoiseUniform(n)}, sub = 0.0;
    const double step[2] = {f * (1.0 - 0.0045) / kRate, f * (1.0 + 0.0052) / kRate};
    Signal s(SampleCount(length));
    for (double& v : s) {
        v = 0.45 * (SawStep(phase[0], step[0]) + SawStep(phase[1], step[1])) + 0.25 * TableSine(sub);
        for (int k = 0; k < 2; ++k) {
            phase[k] += step[k];
            phase[k] -= std::floor(phase[k]);
        }
        sub += 0.5 * f / kRate;
    }
    Filter(s, Pass::Low, std::min(f * 2.5 + 500.0 * velocity, 2500.0), 0.6);
    OnePoleLow(s, 3000.0);
    return Shaped(s, Adsr(length, 0.45, 0.6, 0.75, release));
}

Signal Pluck(double f, double seconds, double velocity, uint64_t seed)
{
    // The loop's delay is the ring (n samples), the averaging filter (half a sample) and a
    // first-order all-pass for the fraction left, which together make one period.
    double ring = std::min(std::max(seconds + 0.4, 0.6), 2.5);
    double delay = kRate / f - 0.5;
    int n = int(std::floor(delay));
    double frac = delay - n;
    if (frac < 0.2) {
        n -= 1;
        frac += 1.0;
    }
    double c = (1.0 - frac) / (1.0 + frac);
    double halfLife = std::min(0.9, 120.0 / f);   // low strings ring longer
    double loss = std::pow(0.5, 1.0 / (f * halfLife));

    Signal burst = WhiteNoise(double(n) / kRate, seed);
    OnePoleLow(burst, 1500.0 + 3500.0 * velocity);   // a soft finger, not a pick
    std::vector<double> line(burst.begin(), burst.end());
    line.resize(size_t(n), 0.0);

    Signal s(SampleCount(ring));
    size_t at = 0;
    double previous = 0.0, apIn = 0.0, apOut = 0.0;
    for (double& v : s) {
        double y = line[at];
        v = y;
        double averaged = 0.5 * (y + previous);
        previous = y;
        double out = c * averaged + apIn - c * apOut;
        apIn = averaged;
        apOut = out;
        line[at] = loss * out;
        at = at + 1 == line.size() ? 0 : at + 1;
    }
    OnePoleLow(s, 5000.0);
    // Held notes are let go at their end: a quick damping instead of a cut.
    Signal env = Constant(ring, 1.0);
    double stop = std::min(seconds + 0.25, ring);
    for (size_t i = 0; i < env.size(); ++i) {
        double t = double(i) / kRate;
        if (t > stop)
            env[i] = std::exp(-(t - stop) / 0.06);
    }
    FadeEnds(env, 2.0, 20.0);
    return Shaped(s, env);
}

Signal Bell(double f, double seconds, double velocity)
{
    // Two-operator FM at an inharmonic ratio; the strike's brightness (the index) dies away
    // faster than the tone, and a soft partial an octave up, gone sooner still, gives it shine.
    double length = std::min(std::max(seconds + 1.0, 1.4), 3.0);
    Signal tone = Decay(length, 0.004, 0.45);
    Signal index = Decay(length, 0.001, 0.15);
    Signal shine = Decay(length, 0.002, 0.18);
    const double dt = f / kRate, depth = 1.1 + 1.6 * velocity;
    Signal s(tone.size());
    for (size_t i = 0; i < s.size(); ++i) {
        double t = dt * double(i);
        double modulator = TableSine(3.5 * t);
        s[i] = tone[i] * TableSine(t + (0.1 + depth * index[i]) * modulator / (2.0 * 3.14159265358979323846)) +
               0.25 * shine[i] * TableSine(2.0 * t);
    }
    Filter(s, Pass::Low, 6000.0, 0.7);
    return s;
}

Signal Bass(double f, double seconds)
{
    const double release = 0.18;
    double length = seconds + release;
    Signal freq = Constant(length, f);
    Signal s = Oscillator(Wave::Sine, freq);
    MixInto(s, Oscillator(Wave::Triangle, freq), 0.3, 0.0);
    // The second harmonic lets small speakers hint at the low notes.
    MixInto(s, Oscillator(Wave::Sine, Constant(length, f * 2.0)), 0.2, 0.0);
    Filter(s, Pass::Low, 700.0, 0.7);
    return Shaped(s, Adsr(length, 0.008, 0.25, 0.7, release));
}

Signal Kick(double velocity)
{
    const double length = 0.4;
    Signal s = Shaped(Oscillator(Wave::Sine, Glide(length, 110.0, 46.0)), Decay(length, 0.003, 0.07));
    // A felt beater: a muted thud, with just a little attack above it.
    Signal thud = WhiteNoise(0.03, 7);
    Filter(thud, Pass::Low, 900.0, 0.7);
    MixInto(s, Shaped(thud, Decay(0.03, 0.001, 0.006)), 0.15 * velocity, 0.0);
    return s;
}

Signal Shaker(uint64_t seed)
{
    const double length = 0.09;
    Signal s = WhiteNoise(length, seed);
    Filter(s, Pass::Band, 7000.0, 0.9);
    Filter(s, Pass::High, 3000.0, 0.7);
    return Shaped(s, Decay(length, 0.006, 0.018));
}

Signal Rim(uint64_t seed)
{
    const double length = 0.12;
    Signal s = Shaped(Oscillator(Wave::Sine, Glide(length, 900.0, 780.0)), Decay(length, 0.001, 0.02));
    Signal knock = WhiteNoise(length, seed);
    Filter(knock, Pass::Band, 2200.0, 2.0);
    MixInto(s, Shaped(knock, Decay(length, 0.0005, 0.008)), 0.6, 0.0);
    return s;
}

// Freeverb's tunings at 44.1 kHz; the right channel's lines are a little longer.
const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllPasses[4] = {556, 441, 341, 225};
const int kSpread = 23;

struct Comb {
    std::vector<double> line;
    size_t at = 0;
    double store = 0.0;
};

struct AllPass {
    std::vector<double> line;
    size_t at = 0;
};

struct Room {
    Comb combs[8];
    AllPass passes[4];
};

Room MakeRoom(int spread)
{
    Room r;
    for (int i = 0; i < 8; ++i)
        r.combs[i].line.assign(size_t(kCombs[i] + spread), 0.0);
    for (int i = 0; i < 4; ++i)
        r.passes[i].line.assign(size_t(kAllPasses[i] + spread), 0.0);
    return r;
}

double RunRoom(Room& r, double x)
{
    const double feedback = 0.82, damp = 0.35;
    double out = 0.0;
    for (Comb& c : r.combs) {
        double y = c.line[c.at];
        c.store = y * (1.0 - damp) + c.store * damp;
        c.line[c.at] = x + c.store * feedback;
        c.at = c.at + 1 == c.line.size() ? 0 : c.at + 1;
        out += y;
    }
    for (AllPass& a : r.passes) {
        double y = a.line[a.at];
        a.line[a.at] = out + y * 0.5;
        out = y - out;
        a.at = a.at + 1 == a.line.size() ? 0 : a.at + 1;
    }
    return out;
}

}  // namespace

double PitchHz(int pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

Signal PlayNote(Instrument instrument, int pitch, double seconds, double velocity, uint64_t seed)
{
    double f = PitchHz(pitch);
    switch (instrument) {
    case Instrument::Pad: return Pad(f, seconds, velocity, seed);
    case Instrument::Pluck: return Pluck(f, seconds, velocity, seed);
    case Instrument::Bell: return Bell(f, seconds, velocity);
    case Instrument::Bass: return Bass(f, seconds);
    case Instrument::Kick: return Kick(velocity);
    case Instrument::Shaker: return Shaker(seed);
    case Instrument::Rim: return Rim(seed);
    }
    return Signal();
}

void AddReverb(const Signal& send, Stereo& out, double wet, bool loop)
{
    const double inputGain = 0.015;   // Freeverb's: the eight combs add up loud
    Room left = MakeRoom(0), right = MakeRoom(kSpread);
    size_t n = send.size();
    if (loop) {
        // The room's state after the loop's last seconds is the state it has at the seam when
        // the track loops; a tail of 12 s has died away by well over 100 dB.
        size_t warm = std::min(n, size_t(SampleCount(12.0)));
        for (size_t i = n - warm; i < n; ++i) {
            RunRoom(left, send[i] * inputGain);
            RunRoom(right, send[i] * inputGain);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        out.left[i] += wet * RunRoom(left, send[i] * inputGain);
        out.right[i] += wet * RunRoom(right, send[i] * inputGain);
    }
}

}  // namespace music
