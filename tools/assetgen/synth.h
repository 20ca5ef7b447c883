// The sound toolbox of the asset generator: a small synthesiser over plain buffers of samples.
//
// A Signal is mono audio at kRate, as doubles around 0 (about ±1 while a recipe works on it).
// Everything here is deterministic: the noise is our own fixed-seed generator, and nothing
// reads a clock or the library's random numbers, so the same recipe always makes the same
// samples. Recipes (sounds.cpp) build sounds from oscillators, noise, envelopes and filters,
// mix the parts, and hand the result to Finish, which makes it safe to play: no DC, no click
// at either end, a set peak level.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;   // Hz, for every sound the game ships

using Signal = std::vector<double>;

// A breakpoint of an envelope or a curve: value v at t seconds.
struct Point {
    double t;
    double v;
};

// --- Buffers and mixing ---
int SampleCount(double seconds);                        // Seconds to whole samples
double Seconds(const Signal& s);                        // Length of s in seconds
Signal Silence(double seconds);                         // Zeros for that long
void Scale(Signal& s, double gain);                     // Multiply every sample by gain
void Multiply(Signal& s, const Signal& gain);           // Apply a gain curve (s keeps its length)
void MixInto(Signal& dst, const Signal& src, double gain, double atSeconds);  // Add, growing dst
void MixWrapped(Signal& dst, const Signal& src, double gain, double atSeconds); // Add around a loop
void Saturate(Signal& s, double drive);                 // Peak to 1, then soft clip: tanh(drive·x)

// --- Curves (per-sample values, used as frequencies, gains or filter cut-offs) ---
Signal Constant(double seconds, double value);          // One value throughout
Signal Glide(double seconds, double from, double to);   // Exponential sweep: even steps in pitch
Signal Curve(double seconds, const std::vector<Point>& points);  // Straight lines between points
void AddVibrato(Signal& freq, double rateHz, double depth);      // freq *= 1 + depth·sin

// --- Oscillators: freq holds the frequency in Hz of every sample ---
enum class Wave { Sine, Triangle, Saw, Square };
Signal Oscillator(Wave wave, const Signal& freq, double startPhase = 0.0);
// Two-operator FM: a sine carrier whose phase is pushed by a sine at ratio × its frequency,
// index (per sample) deep. Inharmonic ratios and a falling index make bells.
Signal Fm(const Signal& carrierFreq, double ratio, const Signal& index);

// --- Noise: our own generator (splitmix64), so a seed always gives the same stream ---
struct Noise {
    uint64_t state;
};
Noise NoiseSeed(uint64_t seed);
double NoiseUniform(Noise& n);                          // In [0, 1)
double NoiseBipolar(Noise& n);                          // In [-1, 1)
Signal WhiteNoise(double seconds, uint64_t seed);
Signal PinkNoise(double seconds, uint64_t seed);        // About -3 dB per octave
Signal BrownNoise(double seconds, uint64_t seed);       // About -6 dB per octave, leaky

// --- Envelopes (gain curves from 0 to 1) ---
// Attack, decay to the sustain level, hold, and release ending at the last sample.
Signal Adsr(double seconds, double attack, double decay, double sustain, double release);
// A struck envelope: a short linear attack, then an exponential fall that halves every halfLife,
// closed by a 5 ms taper to zero, so a layer cut short never clicks where it stops.
Signal Strike(double seconds, double attack, double halfLife);

// --- Filters (in place; cut-offs in Hz, q the resonance: 0.707 is flat, higher rings) ---
enum class Pass { Low, High, Band };
void OnePoleLow(Signal& s, double cutoff);
void OnePoleHigh(Signal& s, double cutoff);
void Filter(Signal& s, Pass pass, double cutoff, double q);
void FilterSwept(Signal& s, Pass pass, const Signal& cutoff, double q);  // Cut-off per sample

// --- Finishing ---
void RemoveDc(Signal& s);                               // 20 Hz high-pass, then RemoveMean
void RemoveMean(Signal& s);                             // Subtract the average (keeps a loop whole)
void FadeEnds(Signal& s, double inMs, double outMs);    // Raised-cosine fades to exact zero
void Normalise(Signal& s, double peakDb);               // Scale so the peak sits at peakDb dBFS
void Finish(Signal& s, double peakDb, double fadeInMs = 1.5, double fadeOutMs = 6.0);
// How loud a sound is heard: the RMS level of its loudest 100 ms, in dBFS (a sine peaking at
// full scale reads -3). Short effects are judged by their body, not by one sharp sample.
double LoudnessDb(const Signal& s);
// Scales s so its loudness sits at loudnessDb, or lower where its peak would pass ceilingDb.
void SetLoudness(Signal& s, double loudnessDb, double ceilingDb);
// Turns s into a seamless loop of its length minus crossfadeSeconds: the surplus tail is
// blended into the head with equal-power gains, so the last sample leads into the first.
void MakeLoop(Signal& s, double crossfadeSeconds);
// Rotates a loop so that it starts where it is quietest and crosses zero: playing it from the
// beginning, or stopping it, then clicks no more than a faded sound would.
void StartLoopAtQuietZero(Signal& s);

// Rounds to 16-bit PCM; full scale is ±1.0. Values past it are clamped, never wrapped.
std::vector<int16_t> ToPcm16(const Signal& s);

}  // namespace synth
