// The game's music, composed and rendered by the asset generator.
//
// A track is written as a Score (plain notes on a beat grid, one Part per instrument) by the
// composer (music.cpp) from a Style: a key, a chord progression per section, a tempo and the
// instruments. The renderer (music_render.cpp) plays the score with the instruments of
// music_instruments.cpp into 44.1 kHz stereo, folds what rings past the loop end back into the
// start so a looped track joins without a seam, and sets its loudness by ITU BS.1770
// (music_loudness.cpp). MakeMusic writes the tracks as Ogg Vorbis (music_ogg.cpp), each looped
// track with LOOPSTART and LOOPLENGTH comments in samples. Everything is seeded: the same bytes
// on every run.
#pragma once

#include "tools/assetgen/synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace music {

using synth::Signal;

// --- Scores ---

enum class Instrument { Pad, Pluck, Bell, Bass, Kick, Shaker, Rim };

struct Note {
    double beat;        // start, in beats from the top of the track
    double beats;       // how long it is held
    int pitch;          // MIDI note number (60 is middle C); unused by the drums
    double velocity;    // 0 .. 1
};

struct Part {
    Instrument instrument;
    double gain;        // linear, before the track's loudness is set
    double pan;         // -1 left .. 1 right
    double reverb;      // how much of the part is sent to the room
    std::vector<Note> notes;
};

struct Score {
    double bpm;
    int beatsPerBar;
    int bars;           // the loop (or the phrase) is this many bars long
    bool loop;
    std::vector<Part> parts;
};

// --- Harmony ---

// A mode as the semitones of its seven degrees above the tonic.
struct Mode {
    int steps[7];
};
extern const Mode kMajor, kMinor, kDorian;

struct Key {
    int tonic;          // MIDI note of the tonic in the bass's octave
    Mode mode;
};

// The MIDI note of a scale degree (0 is the tonic; degrees past 6 or below 0 change octave).
int DegreePitch(const Key& key, int degree);

// --- What a track is made of ---

enum class Feel {
    Calm,       // sparse drums, long pad chords, slow arpeggio
    Lively,     // steady kick and shaker, eighth-note pulse
    Drive,      // sixteenth shaker, busier bass
    Night,      // no kick, bells and a deep pad, slow
};

struct Section {
    std::vector<int> chords;    // chord roots as scale degrees, one per bar (repeated to fill)
    int bars;
    bool drums;                 // the percussion plays in this section
    bool lift;                  // the melody an octave up, the arpeggio busier
    char theme;                 // 'A' or 'B' for a song's themes; 'F' or 'R' a falling or
                                // rising phrase
};

struct Style {
    const char* name;           // file name without ".ogg"
    Key key;
    double bpm;
    Feel feel;
    std::vector<Section> sections;
    Instrument lead;            // the melody's instrument
    Instrument pulse;           // the arpeggio's instrument
    uint64_t seed;
    bool loop;                  // a looped track; otherwise a phrase that ends
};

// The seven tracks of the game, in the order MakeMusic writes them.
const std::vector<Style>& Tracks();
Score Compose(const Style& style);

// --- Instruments (music_instruments.cpp): one note, mono, at kRate ---

// The sound of one note held for `seconds` (its release rings on past that). Noise in the
// percussion is drawn from seed, so the same note always sounds the same.
Signal PlayNote(Instrument instrument, int pitch, double seconds, double velocity, uint64_t seed);
double PitchHz(int pitch);

// A stereo room: feedback combs and all-passes per channel, spread so the two sides differ.
struct Stereo {
    Signal left, right;
};
// Adds the room's answer to `send` into out (same length). With loop set the room is run as if
// the track had been playing for ever: its state is warmed on the end of the loop first.
void AddReverb(const Signal& send, Stereo& out, double wet, bool loop);

// --- Rendering (music_render.cpp) ---

// Samples in one loop (or the phrase's written length) of the score.
size_t LoopSamples(const Score& score);
// The score played into stereo. A loop comes back exactly LoopSamples long, its tails folded
// into its start; a phrase keeps its ring-out and ends in a short fade.
Stereo Render(const Score& score, uint64_t seed);

// --- Loudness (music_loudness.cpp) ---

// Integrated loudness per ITU-R BS.1770-4 in LUFS: K-weighted, 400 ms blocks every 100 ms,
// absolute gate at -70 LUFS and relative gate 10 LU down. -200 when everything is gated.
double IntegratedLoudness(const Stereo& s);
// True peak in dBFS, estimated on a 4x oversampled copy of each channel. A loop is
// interpolated around its seam (its end leads into its start).
double TruePeakDb(const Stereo& s, bool loop);
// Scales s to targetLufs, or lower where its true peak would pass ceilingDb.
void SetTrackLoudness(Stereo& s, double targetLufs, double ceilingDb, bool loop);

// --- Encoding (music_ogg.cpp) ---

// The encoder's variable-rate quality: the game's (about 64 kbit/s of 44.1 kHz stereo) and the
// browser page's lighter copy, which has to keep the page small (about 45 kbit/s).
constexpr float kGameQuality = 0.0f;
constexpr float kPageQuality = -0.1f;

// Ogg Vorbis at the quality given, with LOOPSTART = 0 and LOOPLENGTH = the sample count when loop
// is set. The same bytes for the same samples.
bool EncodeOgg(const Stereo& s, bool loop, std::vector<uint8_t>* out, float quality = kGameQuality);

// The target loudness of every track and the ceiling of its true peak.
constexpr double kTargetLufs = -23.0;
constexpr double kCeilingDbtp = -1.0;

// Renders and writes every track into musicDir (made if missing) as NAME.ogg, and the same
// render at the page's quality into pageDir. False when a file cannot be written.
bool MakeMusic(const std::string& musicDir, const std::string& pageDir);
// One track's samples as MakeMusic encodes them.
Stereo RenderTrack(const Style& style);

}  // namespace music
