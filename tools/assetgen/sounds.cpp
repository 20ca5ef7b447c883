// The game's 22 sounds, one recipe each, and MakeSounds, which renders and writes them.
//
// Every recipe layers a few voices of the toolbox (synth.h) and returns the raw mix; MakeSounds
// then finishes it (DC out, few-millisecond fades) and sets its level from the table (by
// loudness and role, see kRecipes) and writes a mono 16-bit 44100 Hz WAV.
#include "tools/assetgen/sounds.h"

#include "tools/assetgen/synth.h"
#include "tools/assetgen/wav_writer.h"

#include <cmath>
#include <filesystem>

using namespace synth;

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// --- Small helpers over the toolbox ---

Signal Times(Signal s, double k)
{
    Scale(s, k);
    return s;
}

Signal Shaped(Signal s, const Signal& gain)
{
    Multiply(s, gain);
    return s;
}

Signal Filtered(Signal s, Pass pass, double cutoff, double q)
{
    Filter(s, pass, cutoff, q);
    return s;
}

Signal Swept(Signal s, Pass pass, const Signal& cutoff, double q)
{
    FilterSwept(s, pass, cutoff, q);
    return s;
}

// A falling sine: the body of thumps, booms and heartbeats.
Signal Thump(double seconds, double fromHz, double toHz, double halfLife)
{
    return Shaped(Oscillator(Wave::Sine, Glide(seconds, fromHz, toHz)),
                  Strike(seconds, 0.002, halfLife));
}

// A gas bubble near the surface: a sine whose pitch climbs as the bubble shrinks and rises.
Signal Bubble(double seconds, double fromHz, double toHz, double halfLife)
{
    return Shaped(Oscillator(Wave::Sine, Glide(seconds, fromHz, toHz)),
                  Strike(seconds, 0.0015, halfLife));
}

// A short noise burst through a band: clicks, cracks and crunches.
Signal NoiseBurst(double seconds, uint64_t seed, Pass pass, double cutoff, double q,
                  double halfLife)
{
    return Shaped(Filtered(WhiteNoise(seconds, seed), pass, cutoff, q),
                  Strike(seconds, 0.0005, halfLife));
}

// Notes that step through freqs, each held for step seconds with a short glide between, so
// the pitch never jumps (a jump would tick).
Signal Steps(const std::vector<double>& freqs, double step, double seconds)
{
    std::vector<Point> points;
    for (size_t i = 0; i < freqs.size(); ++i) {
        double start = double(i) * step;
        points.push_back({start + (i == 0 ? 0.0 : 0.012), freqs[i]});
        points.push_back({start + step, freqs[i]});
    }
    return Curve(seconds, points);
}

// One gull note. A buzzy saw at the call's pitch, with a little jitter and a throaty flutter,
// shaped by two vocal-tract bands that move with the vowel ("kee" high, "ow" low), plus some
// breath. rough sets the flutter's depth.
Signal GullNote(double seconds, const std::vector<Point>& pitch, const std::vector<Point>& vowel,
                double rough, uint64_t seed)
{
    Signal freq = Curve(seconds, pitch);
    Signal jitter = WhiteNoise(seconds, seed);
    OnePoleLow(jitter, 30.0);
    for (size_t i = 0; i < freq.size(); ++i)
        freq[i] *= 1.0 + 0.25 * jitter[i];   // about 1% of wander in pitch
    Signal source = Oscillator(Wave::Saw, freq);
    // A strained syrinx doubles its period now and then: a sway at half the pitch puts
    // subharmonics between the partials, which is most of a gull's harshness.
    Signal half = Oscillator(Wave::Sine, Times(freq, 0.5));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] *= 1.0 + 0.35 * half[i];
    MixInto(source, WhiteNoise(seconds, seed + 1), 0.15, 0.0);

    Signal first = Curve(seconds, vowel);
    Signal second = Times(first, 1.9);
    Signal voice = Swept(source, Pass::Band, first, 4.0);
    MixInto(voice, Swept(source, Pass::Band, second, 5.0), 0.8, 0.0);
    MixInto(voice, Filtered(source, Pass::Low, 1400.0, 0.7), 0.1, 0.0);
    Filter(voice, Pass::Low, 7000.0, 0.7);

    Signal flutter = Oscillator(Wave::Sine, Constant(seconds, 58.0));
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] *= 1.0 - rough * (0.5 + 0.5 * flutter[i]);
    return Shaped(voice, Adsr(seconds, 0.012, 0.06, 0.8, seconds * 0.45));
}

// "kee-yow": scale shifts the pitch, stretch the length (1 is 0.55 s).
Signal GullLongCry(double scale, double stretch, uint64_t seed)
{
    double k = stretch;
    return GullNote(0.55 * k,
                    {{0.0, 820 * scale}, {0.05 * k, 1250 * scale}, {0.16 * k, 1180 * scale},
                     {0.55 * k, 640 * scale}},
                    {{0.0, 2600}, {0.12 * k, 2400}, {0.3 * k, 1500}, {0.55 * k, 1100}}, 0.3,
                    seed);
}

Signal GullLaugh(double scale, uint64_t seed)   // "kek-kek-kek"
{
    Signal s;
    const double gains[3] = {1.0, 0.85, 0.7};
    for (int i = 0; i < 3; ++i) {
        double k = scale * (1.0 - 0.035 * i);
        Signal note = GullNote(0.12, {{0.0, 1050 * k}, {0.03, 1150 * k}, {0.12, 900 * k}},
                               {{0.0, 2100}, {0.12, 1700}}, 0.45, seed + 10 * uint64_t(i));
        MixInto(s, note, gains[i], 0.18 * i);
    }
    return s;
}

// --- The recipes ---

Signal Foghorn()
{
    // A diaphone: two slightly detuned saws and a sub-octave, through the horn's resonance.
    // The pitch settles as the air comes up to pressure and sags as it runs out.
    const double length = 1.6;
    Signal freq = Curve(length, {{0.0, 90}, {0.15, 98}, {1.15, 98}, {1.6, 82}});
    AddVibrato(freq, 4.5, 0.002);
    Signal tone = Oscillator(Wave::Saw, freq);
    MixInto(tone, Oscillator(Wave::Saw, Times(freq, 1.006), 0.3), 0.8, 0.0);
    MixInto(tone, Oscillator(Wave::Sine, Times(freq, 0.5)), 0.6, 0.0);
    MixInto(tone, PinkNoise(length, 101), 0.15, 0.0);

    Signal horn = Filtered(tone, Pass::Low, 700.0, 1.6);
    MixInto(horn, Filtered(tone, Pass::Band, 380.0, 3.0), 0.9, 0.0);
    Saturate(horn, 1.2);
    return Shaped(horn, Adsr(length, 0.15, 0.2, 0.85, 0.45));
}

Signal Boing()
{
    // A rubbery spring: the pitch kicks up and wobbles, the wobble dying with the sound.
    const double length = 0.35;
    Signal freq(SampleCount(length));
    for (size_t i = 0; i < freq.size(); ++i) {
        double t = double(i) / kRate;
        double base = 180.0 + 140.0 * (1.0 - std::exp(-t / 0.012));
        freq[i] = base * (1.0 + 0.07 * std::exp(-t / 0.12) * std::sin(kTwoPi * 20.0 * t));
    }
    Signal tone = Oscillator(Wave::Triangle, freq);
    MixInto(tone, Oscillator(Wave::Sine, Times(freq, 2.0)), 0.3, 0.0);
    OnePoleLow(tone, 2500.0);
    Multiply(tone, Strike(length, 0.003, 0.05));
    MixInto(tone, NoiseBurst(0.02, 201, Pass::Band, 1200.0, 1.5, 0.003), 0.4, 0.0);
    return tone;
}

Signal WaveWash()
{
    // A wave comes in, breaks into foam and washes back out over the sand.
    const double length = 2.6;
    Signal body = Swept(PinkNoise(length, 301), Pass::Low,
                        Curve(length, {{0.0, 300}, {0.9, 2500}, {1.3, 4000}, {2.6, 900}}), 0.7);
    Signal swell = Curve(length, {{0.0, 0.0}, {0.9, 0.75}, {1.2, 1.0}, {1.8, 0.55}, {2.6, 0.0}});
    for (double& g : swell)
        g *= g;
    Multiply(body, swell);

    Signal foam = Filtered(WhiteNoise(length, 302), Pass::Band, 6000.0, 0.8);
    Signal fizz = Curve(length, {{0.0, 0.0}, {1.0, 0.0}, {1.4, 1.0}, {2.5, 0.0}});
    for (double& g : fizz)
        g *= g;
    Multiply(foam, fizz);
    MixInto(body, foam, 0.12, 0.0);

    Signal rumble = Filtered(BrownNoise(length, 303), Pass::Low, 180.0, 0.7);
    Multiply(rumble, Curve(length, {{0.0, 0.0}, {0.8, 1.0}, {1.6, 0.0}}));
    MixInto(body, rumble, 0.5, 0.0);
    return body;
}

Signal BrickHit()
{
    // A small, bright bell: an inharmonic FM ratio for the metal, the index falling fast so
    // the strike is bright and the ring is pure.
    const double length = 0.4;
    Signal bell = Fm(Constant(length, 1320.0), 1.41, Times(Strike(length, 0.001, 0.03), 2.5));
    Multiply(bell, Strike(length, 0.002, 0.055));
    MixInto(bell, Thump(length, 3640.0, 3640.0, 0.02), 0.25, 0.0);
    MixInto(bell, Filtered(NoiseBurst(0.01, 401, Pass::High, 3000.0, 0.7, 0.0015), Pass::Low,
                           10000.0, 0.7), 0.3, 0.0);
    return bell;
}

Signal BrickBreak()
{
    // Lower and fuller than the hit, a bell a fifth deep, with the brick crumbling under it.
    const double length = 0.8;
    Signal bell = Fm(Constant(length, 660.0), 1.41, Times(Strike(length, 0.001, 0.08), 4.0));
    MixInto(bell, Fm(Constant(length, 990.0), 2.0, Times(Strike(length, 0.001, 0.05), 1.5)),
            0.5, 0.0);
    Multiply(bell, Strike(length, 0.002, 0.1));

    Signal crumble = NoiseBurst(0.15, 501, Pass::Band, 2500.0, 0.8, 0.025);
    Noise pick = NoiseSeed(502);
    for (int i = 0; i < 9; ++i) {
        double at = 0.01 + 0.1 * NoiseUniform(pick);
        double centre = 1500.0 + 3500.0 * NoiseUniform(pick);
        MixInto(crumble, NoiseBurst(0.02, 510 + i, Pass::Band, centre, 2.0, 0.003),
                0.5 + 0.5 * NoiseUniform(pick), at);
    }
    Filter(crumble, Pass::Low, 9000.0, 0.7);
    MixInto(bell, crumble, 0.5, 0.0);
    return bell;
}

Signal Explosion()
{
    // A low boom, a rush of noise whose brightness falls away, and crackling debris.
    const double length = 0.8;
    Signal noise = WhiteNoise(length, 601);
    MixInto(noise, BrownNoise(length, 602), 1.5, 0.0);
    Signal blast = Swept(noise, Pass::Low, Glide(length, 3500.0, 150.0), 0.9);
    Multiply(blast, Strike(length, 0.004, 0.12));
    MixInto(blast, Thump(0.4, 110.0, 38.0, 0.07), 0.8, 0.0);

    // Debris: a scatter of tiny bursts, thinning out as the blast dies.
    Noise pick = NoiseSeed(603);
    for (int i = 0; i < 40; ++i) {
        double at = 0.45 * std::pow(NoiseUniform(pick), 2.0);
        double centre = 900.0 + 2500.0 * NoiseUniform(pick);
        MixInto(blast, NoiseBurst(0.02, 610 + i, Pass::Band, centre, 1.5, 0.003),
                0.5 * (1.0 - at / 0.5), at);
    }
    Saturate(blast, 2.0);
    return blast;
}

Signal Border()
{
    // A dry, woody tick: short enough to hear at every bounce without tiring.
    const double length = 0.06;
    Signal tick = Thump(length, 2200.0, 2200.0, 0.006);
    MixInto(tick, Thump(length, 900.0, 850.0, 0.01), 0.4, 0.0);
    MixInto(tick, NoiseBurst(length, 701, Pass::Band, 4000.0, 3.0, 0.004), 0.6, 0.0);
    return tick;
}

Signal Blub()
{
    // The ball goes under: a deep plop and the bubbles that follow it up.
    const double length = 0.36;
    Signal s = Bubble(0.2, 240.0, 560.0, 0.035);
    MixInto(s, Bubble(0.16, 330.0, 760.0, 0.028), 0.6, 0.1);
    MixInto(s, Bubble(0.14, 500.0, 1050.0, 0.022), 0.3, 0.19);
    MixInto(s, NoiseBurst(0.04, 801, Pass::Low, 400.0, 0.7, 0.008), 0.5, 0.0);
    s.resize(SampleCount(length), 0.0);
    return s;
}

Signal Splash()
{
    // The slap of the impact, a spray of water, and droplets falling back.
    const double length = 0.7;
    Signal body = Swept(PinkNoise(length, 901), Pass::Low, Glide(length, 6000.0, 1500.0), 0.7);
    Multiply(body, Strike(length, 0.008, 0.1));
    Signal spray = Filtered(WhiteNoise(length, 902), Pass::Band, 5000.0, 0.8);
    MixInto(body, Shaped(spray, Strike(length, 0.02, 0.08)), 0.35, 0.0);
    MixInto(body, NoiseBurst(0.06, 903, Pass::Low, 300.0, 0.7, 0.012), 0.8, 0.0);

    Noise pick = NoiseSeed(904);
    for (int i = 0; i < 10; ++i) {
        double at = 0.08 + 0.5 * NoiseUniform(pick);
        double from = 600.0 + 800.0 * NoiseUniform(pick);
        MixInto(body, Bubble(0.06, from, from * 2.0, 0.012), 0.12 + 0.15 * NoiseUniform(pick), at);
    }
    body.resize(SampleCount(length), 0.0);
    return body;
}

Signal Goccia()
{
    // One drop: a quick rising plink and the smaller one of its ripple.
    const double length = 0.25;
    Signal freq = Glide(0.045, 650.0, 1900.0);
    Signal hold = Constant(length - 0.045, 1900.0);
    freq.insert(freq.end(), hold.begin(), hold.end());
    Signal drop = Shaped(Oscillator(Wave::Sine, freq), Strike(length, 0.001, 0.03));
    MixInto(drop, Bubble(0.1, 1500.0, 2400.0, 0.015), 0.3, 0.09);
    MixInto(drop, NoiseBurst(0.01, 1001, Pass::Band, 2000.0, 1.0, 0.001), 0.2, 0.0);
    drop.resize(SampleCount(length), 0.0);
    return drop;
}

Signal Seagull1()
{
    return GullLongCry(1.0, 1.0, 1101);
}

Signal Seagull2()
{
    return GullLaugh(1.0, 1201);
}

Signal Seagulls()
{
    // Far-off gulls over the surf, six seconds that loop without a seam: the surf is made
    // longer and folded back onto its start, its swell has a whole number of periods in the
    // loop, and the cries are laid around the loop so one that runs off the end comes back
    // in at the start.
    const double loop = 6.0, fold = 0.5;
    Signal surf = Filtered(PinkNoise(loop + fold, 1301), Pass::Low, 700.0, 0.7);
    OnePoleHigh(surf, 40.0);
    for (size_t i = 0; i < surf.size(); ++i) {
        double x = std::sin(kTwoPi * double(i) / kRate / loop);   // two swells in a loop
        surf[i] *= 0.2 * (0.35 + 0.65 * x * x);
    }
    MakeLoop(surf, fold);

    struct Far {
        double at, pitch, stretch, gain;
        bool laugh;
    };
    const Far cries[] = {
        {0.30, 1.00, 1.00, 0.55, false}, {1.35, 1.12, 1.0, 0.30, true},
        {2.20, 0.92, 0.75, 0.40, false}, {3.10, 1.05, 1.15, 0.25, false},
        {3.85, 0.97, 1.0, 0.35, true},   {4.90, 1.10, 0.85, 0.45, false},
        {5.55, 0.88, 0.65, 0.22, false},
    };
    Noise pick = NoiseSeed(1302);
    for (const Far& c : cries) {
        uint64_t seed = 1310 + uint64_t(NoiseUniform(pick) * 1000.0);
        Signal cry = c.laugh ? GullLaugh(c.pitch, seed) : GullLongCry(c.pitch, c.stretch, seed);
        Filter(cry, Pass::Low, 2200.0, 0.7);   // the air takes the top off far sounds
        Signal far = cry;
        MixInto(far, cry, 0.3, 0.07);          // and the water gives it back a little later
        MixInto(far, cry, 0.15, 0.16);
        MixWrapped(surf, far, c.gain, c.at);
    }
    return surf;
}

Signal Splat()
{
    // Wet and sticky: a squelch falling through a resonant band, a soft thud under it.
    const double length = 0.35;
    Signal squelch = Swept(PinkNoise(length, 1401), Pass::Band, Glide(length, 1800.0, 350.0), 4.0);
    Multiply(squelch, Strike(length, 0.002, 0.05));
    Normalise(squelch, 0.0);
    MixInto(squelch, Thump(length, 140.0, 70.0, 0.03), 0.5, 0.0);
    MixInto(squelch, NoiseBurst(0.08, 1402, Pass::Band, 3000.0, 1.0, 0.012), 0.15, 0.0);
    Saturate(squelch, 1.2);
    Filter(squelch, Pass::Low, 5000.0, 0.7);
    return squelch;
}

// Three octaves in half a second, with a flutter that speeds up or slows down with it.
Signal SpeedSweep(double fromHz, double toHz, double flutterFrom, double flutterTo)
{
    const double length = 0.55;
    Signal freq = Glide(length, fromHz, toHz);
    Signal tone = Oscillator(Wave::Square, freq);
    MixInto(tone, Oscillator(Wave::Saw, Times(freq, 1.5)), 0.3, 0.0);
    FilterSwept(tone, Pass::Low, Times(freq, 4.0), 1.2);
    Signal flutter = Oscillator(Wave::Sine, Glide(length, flutterFrom, flutterTo));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] *= 0.75 + 0.25 * flutter[i];
    return Shaped(tone, Adsr(length, 0.01, 0.05, 0.85, 0.12));
}

Signal SpeedUp()
{
    return SpeedSweep(220.0, 1760.0, 8.0, 30.0);
}

Signal SpeedDown()
{
    return SpeedSweep(1760.0, 220.0, 30.0, 8.0);
}

// A stepped arpeggio through a resonant filter that opens or closes: the paddle grows
// ("wah" opening, notes up) or is squeezed (closing, notes down).
Signal PaddleChange(const std::vector<double>& notes, double cutFrom, double cutTo)
{
    const double length = 0.4, step = 0.08;
    Signal freq = Steps(notes, step, length);
    Signal tone = Oscillator(Wave::Saw, freq);
    MixInto(tone, Oscillator(Wave::Saw, Times(freq, 1.004), 0.5), 0.6, 0.0);
    FilterSwept(tone, Pass::Low, Glide(length, cutFrom, cutTo), 4.0);
    return Shaped(tone, Adsr(length, 0.005, 0.05, 0.8, 0.1));
}

Signal Shrink()
{
    return PaddleChange({659.3, 523.3, 440.0, 329.6}, 5000.0, 400.0);
}

Signal Stretch()
{
    return PaddleChange({440.0, 554.4, 659.3, 880.0}, 400.0, 5000.0);
}

Signal Clean()
{
    // A sparkle: glassy pings from a pentatonic scale, mostly climbing, over a shimmer.
    const double length = 0.9;
    const double scale[] = {1568.0, 1760.0, 2093.0, 2349.3, 2637.0, 3136.0,
                            3520.0, 4186.0, 4698.6, 5274.0, 6272.0};
    const int notes = int(sizeof scale / sizeof scale[0]);
    const int pings = 22;
    Signal s = Silence(length);
    Noise pick = NoiseSeed(1501);
    for (int k = 0; k < pings; ++k) {
        double at = 0.65 * std::pow(double(k) / pings, 1.2) + 0.02 * NoiseUniform(pick);
        int note = int(double(k) / pings * (notes - 1)) + int(NoiseUniform(pick) * 5.0) - 2;
        note = note < 0 ? 0 : (note >= notes ? notes - 1 : note);
        double f = scale[note];
        Signal ping = Thump(0.2, f, f, 0.035);
        MixInto(ping, Thump(0.2, f * 2.01, f * 2.01, 0.015), 0.2, 0.0);
        MixInto(s, ping, 0.35 + 0.25 * NoiseUniform(pick), at);
    }
    Signal shimmer = Filtered(WhiteNoise(length, 1502), Pass::Band, 9000.0, 1.5);
    MixInto(s, Shaped(shimmer, Adsr(length, 0.05, 0.1, 0.6, 0.5)), 0.04, 0.0);
    Signal swish = Swept(WhiteNoise(length, 1503), Pass::Band, Glide(length, 2000.0, 8000.0), 3.0);
    MixInto(s, Shaped(swish, Adsr(length, 0.1, 0.2, 0.5, 0.4)), 0.15, 0.0);
    s.resize(SampleCount(length), 0.0);
    return s;
}

Signal Cannon()
{
    // Tighter than the explosion it fires with: a sharp crack over a short, deep boom.
    const double length = 0.45;
    Signal shot = Thump(length, 95.0, 42.0, 0.06);
    MixInto(shot, Filtered(NoiseBurst(0.09, 1601, Pass::High, 1500.0, 0.7, 0.008), Pass::Low,
                           12000.0, 0.7), 0.8, 0.0);
    Signal body = Swept(BrownNoise(length, 1602), Pass::Low, Glide(length, 2500.0, 200.0), 0.8);
    MixInto(shot, Shaped(body, Strike(length, 0.002, 0.05)), 1.2, 0.0);
    Saturate(shot, 1.8);
    return shot;
}

Signal ExtraLife()
{
    // A bright little fanfare: four notes up to a ringing chord.
    const double length = 1.0, step = 0.075;
    const double run[] = {784.0, 1046.5, 1318.5, 1568.0};
    Signal s;
    for (int i = 0; i < 4; ++i) {
        Signal freq = Constant(step + 0.02, run[i]);
        Signal note = Oscillator(Wave::Triangle, freq);
        MixInto(note, Oscillator(Wave::Square, freq), 0.15, 0.0);
        MixInto(s, Shaped(note, Adsr(step + 0.02, 0.004, 0.03, 0.6, 0.02)), 0.8, step * i);
    }
    const double chord[] = {1046.5, 1318.5, 1568.0, 2093.0};
    const double ring = length - 4 * step;
    for (double f : chord) {
        Signal freq = Constant(ring, f);
        AddVibrato(freq, 6.0, 0.004);
        Signal note = Oscillator(Wave::Triangle, freq);
        MixInto(note, Oscillator(Wave::Square, freq), 0.12, 0.0);
        MixInto(s, Shaped(note, Strike(ring, 0.004, 0.11)), 0.35, 4 * step);
    }
    Filter(s, Pass::Low, 5000.0, 0.7);
    s.resize(SampleCount(length), 0.0);
    return s;
}

Signal Heart()
{
    // One heartbeat, lub-dub, for the intro's logo: the sound starts with the logo's swell and
    // is started again with its fade a second later, so the beat sits at the front and the
    // whole sound is over within that second. Saturation gives the low thumps overtones that
    // small speakers can play.
    const double length = 0.75;
    Signal s = Silence(length);
    Signal lub = Thump(0.3, 70.0, 45.0, 0.05);
    MixInto(lub, Thump(0.3, 140.0, 90.0, 0.03), 0.35, 0.0);
    MixInto(lub, Filtered(NoiseBurst(0.1, 1701, Pass::Low, 150.0, 0.7, 0.02), Pass::Low, 150.0, 0.7),
            1.5, 0.0);
    Signal dub = Thump(0.25, 85.0, 55.0, 0.04);
    MixInto(dub, Thump(0.25, 170.0, 110.0, 0.025), 0.35, 0.0);
    MixInto(s, lub, 1.0, 0.02);
    MixInto(s, dub, 0.7, 0.24);
    Saturate(s, 3.0);
    s.resize(SampleCount(length), 0.0);
    return s;
}

// Each sound's level is a mix decision, set by loudness (LoudnessDb: the loudest 100 ms) and
// by role, never by peak: effects heard dozens of times a second (a brick hit, a wall tick) sit
// lowest; breaks, blasts and cries above them; the bonuses caught above those; the moments that
// matter most (a ball lost, an extra life) highest; the seagulls' loop, which plays under the
// whole serve, well under every effect. Every level leaves room for many at once: a dense
// scene (sixteen balls, a full level, seagulls) stays under the mixer's soft bend in almost
// every sample (bench/bench_mix.cpp measures it), and the game sits near the loudness of other
// desktop sound instead of at full scale.
struct Recipe {
    const char* file;
    Signal (*make)();
    double loudnessDb;
    bool loop;
    bool pooled;    // one of ten voices that may start in the same frame and add up in step
};

const Recipe kRecipes[] = {
    {"foghorn.wav", Foghorn, -22.0, false, false},
    {"boingsound.wav", Boing, -23.0, false, false},
    {"wave.wav", WaveWash, -26.0, false, false},
    {"deng.wav", BrickHit, -31.0, false, true},
    {"dengnormal.wav", BrickBreak, -29.0, false, true},
    {"explosion.wav", Explosion, -28.0, false, true},
    {"border.wav", Border, -31.0, false, false},
    {"blub.wav", Blub, -18.0, false, false},
    {"splash.wav", Splash, -26.0, false, false},
    {"goccia.wav", Goccia, -25.0, false, false},
    {"seagull1.wav", Seagull1, -27.0, false, true},
    {"seagull2.wav", Seagull2, -27.0, false, true},
    {"seagulls.wav", Seagulls, -34.0, true, false},
    {"splat.wav", Splat, -25.0, false, false},
    {"speedup.wav", SpeedUp, -21.0, false, false},
    {"speeddown.wav", SpeedDown, -21.0, false, false},
    {"shrink.wav", Shrink, -21.0, false, false},
    {"stretch.wav", Stretch, -21.0, false, false},
    {"clean.wav", Clean, -21.0, false, false},
    {"cannon.wav", Cannon, -24.0, false, false},
    {"extralife.wav", ExtraLife, -18.0, false, false},
    {"heart.wav", Heart, -18.0, false, false},
};

// No single sound comes nearer full scale than this. A pooled sound's voices can start
// together (a burst of cries when a volley hits a flock, a row of bricks broken in one frame)
// and then add sample for sample, so their peaks are held much lower.
constexpr double kCeilingDb = -1.0;
constexpr double kPooledCeilingDb = -18.0;

}  // namespace

bool MakeSounds(const std::string& soundDir)
{
    std::error_code error;
    std::filesystem::create_directories(soundDir, error);
    if (!std::filesystem::is_directory(soundDir, error))
        return false;
    bool ok = true;
    for (const Recipe& r : kRecipes) {
        Signal s = r.make();
        if (r.loop) {
            // A loop keeps its seam: only a constant comes out, and no fades go in.
            RemoveMean(s);
            StartLoopAtQuietZero(s);
        } else {
            Finish(s, kCeilingDb);
        }
        SetLoudness(s, r.loudnessDb, r.pooled ? kPooledCeilingDb : kCeilingDb);
        ok = WriteWav(soundDir + "/" + r.file, ToPcm16(s), kRate) && ok;
    }
    return ok;
}
