// The composer: modes and chords, the tracks' styles, and the parts written from them.
//
// A melody is built from two-bar motifs written in scale steps above the root of the bar's
// chord, so a motif played over another chord keeps its shape and still lands on chord tones.
// A section of eight bars is a period: motif, answer left open, motif again (varied), answer
// closed on the root. Each theme (A, B) has its own motifs; a theme heard again is varied a
// little, its opening bar kept so the ear knows it. Under the melody a pad holds the chords
// (voiced close to the chord before), a bass walks their roots, an arpeggio keeps the pulse and
// light percussion the beat, each in the manner of the track's feel.
#include "tools/assetgen/music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace synth;

namespace music {

const Mode kMajor = {{0, 2, 4, 5, 7, 9, 11}};
const Mode kMinor = {{0, 2, 3, 5, 7, 8, 10}};
const Mode kDorian = {{0, 2, 3, 5, 7, 9, 10}};

int DegreePitch(const Key& key, int degree)
{
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int step = degree - 7 * octave;
    return key.tonic + 12 * octave + key.mode.steps[step];
}

const std::vector<Style>& Tracks()
{
    // Chord roots are scale degrees: 0 the tonic (I or i), 3 the subdominant, 4 the dominant,
    // 5 the relative (vi or VI); negative degrees sit below the tonic.
    static const std::vector<Style> tracks = {
        {"menu", {38, kMajor}, 90.0, Feel::Lively,
         {{{0, 5, 3, 4}, 8, false, false, 'A'},
          {{0, 5, 3, 4, 0, 5, 1, 4}, 8, true, false, 'A'},
          {{3, 4, 2, 5, 3, 1, 4, 4}, 8, true, true, 'B'}},
         Instrument::Pluck, Instrument::Bell, 0x4d454e55ull, true},
        // Levels 1-25: a calm evening by the water.
        {"play1", {43, kMajor}, 84.0, Feel::Calm,
         {{{0, 3, 0, 4}, 8, false, false, 'A'},
          {{5, 3, 0, 4, 5, 3, 1, 4}, 8, true, false, 'B'},
          {{0, 3, 0, 4, 0, 3, 4, 0}, 8, true, true, 'A'}},
         Instrument::Pluck, Instrument::Pluck, 0x504c4131ull, true},
        // Levels 26-50: the breeze gets up.
        {"play2", {45, kDorian}, 100.0, Feel::Lively,
         {{{0, 3, 0, 3, 6, 3, 4, 4}, 8, true, false, 'A'},
          {{2, 6, 3, 0, 2, 6, 3, 4}, 8, true, false, 'B'},
          {{0, 3, 0, 3, 6, 3, 4, 4}, 8, true, true, 'A'},
          {{5, 6, 0, 0}, 4, false, false, 'B'}},
         Instrument::Bell, Instrument::Pluck, 0x504c4132ull, true},
        // Levels 51-75: busier water, a running pulse.
        {"play3", {40, kMinor}, 112.0, Feel::Drive,
         {{{0, 5, 2, 6}, 8, true, false, 'A'},
          {{0, 5, 2, 6, 0, 5, 3, 4}, 8, true, true, 'A'},
          {{3, 4, 0, 5, 3, 4, 2, 4}, 8, true, false, 'B'},
          {{5, 3, 6, 4, 5, 3, 4, 4}, 8, false, true, 'B'}},
         Instrument::Pluck, Instrument::Pluck, 0x504c4133ull, true},
        // Levels 76-100: night and deep water.
        {"play4", {38, kDorian}, 72.0, Feel::Night,
         {{{0, 3, 0, 6}, 8, true, false, 'A'},
          {{5, 6, 0, 0, 5, 6, 3, 4}, 8, true, true, 'B'},
          {{0, 3, 0, 6}, 4, true, false, 'A'}},
         Instrument::Bell, Instrument::Bell, 0x504c4134ull, true},
        {"gameover", {45, kMinor}, 76.0, Feel::Calm, {{{3, 0}, 2, false, false, 'F'}},
         Instrument::Bell, Instrument::Pluck, 0x47414d45ull, false},
        {"welldone", {50, kMajor}, 112.0, Feel::Lively, {{{4, 0}, 2, true, false, 'R'}},
         Instrument::Bell, Instrument::Pluck, 0x57454c4cull, false},
    };
    return tracks;
}

namespace {

// --- Seeded choices ---

int Pick(Noise& n, int count)
{
    return std::min(count - 1, int(NoiseUniform(n) * count));
}

bool Chance(Noise& n, double p)
{
    return NoiseUniform(n) < p;
}

// --- Motifs ---

// One note of a motif: where in the two bars (in eighths), how long, and its height in scale
// steps above the bar's chord root.
struct MotifNote {
    int at;
    int length;
    int step;
};

using Motif = std::vector<MotifNote>;

struct Slot {
    int at, length;   // in eighths of a 4/4 bar
};

// One bar's rhythms. The last two close a phrase.
const std::vector<std::vector<Slot>> kRhythms = {
    {{0, 2}, {2, 2}, {4, 3}, {7, 1}},
    {{0, 3}, {3, 1}, {4, 4}},
    {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}},
    {{0, 4}, {4, 2}, {6, 2}},
    {{1, 1}, {2, 2}, {4, 1}, {5, 3}},
    {{0, 2}, {2, 1}, {3, 3}, {6, 2}},
    {{0, 2}, {2, 6}},
    {{0, 6}},
};
const int kOpenRhythms = 6;

bool Strong(int at)
{
    return at % 8 == 0 || at % 8 == 4;
}

// The chord tone (0, 2 or 4 steps above the root, in any octave) nearest to step.
int NearestChordTone(int step)
{
    int best = step, distance = 99;
    for (int octave = -2; octave <= 2; ++octave)
        for (int tone : {0, 2, 4}) {
            int candidate = tone + 7 * octave;
            if (std::abs(candidate - step) < distance) {
                distance = std::abs(candidate - step);
                best = candidate;
            }
        }
    return best;
}

// A two-bar motif: a walk mostly by steps, strong beats on chord tones, kept within a tenth.
Motif MakeMotif(Noise& n, int firstRhythm, int secondRhythm, int startStep)
{
    Motif m;
    int step = startStep;
    for (int bar = 0; bar < 2; ++bar) {
        for (const Slot& slot : kRhythms[size_t(bar == 0 ? firstRhythm : secondRhythm)]) {
            double r = NoiseUniform(n);
            int move = r < 0.55 ? (Chance(n, 0.5) ? 1 : -1) : r < 0.8 ? (Chance(n, 0.5) ? 2 : -2)
                     : r < 0.9 ? 0 : (Chance(n, 0.5) ? 4 : -3);
            if (!m.empty())
                step += move;
            if (step > 7)
                step -= 2;
            if (step < -2)
                step += 2;
            int at = slot.at + 8 * bar;
            if (Strong(at))
                step = NearestChordTone(step);
            m.push_back({at, slot.length, step});
        }
    }
    return m;
}

// The same motif with its end brought home: the last note on the root, held.
Motif Close(Motif m)
{
    while (!m.empty() && m.back().at >= 8)
        m.pop_back();
    int last = m.empty() ? 2 : m.back().step;
    m.push_back({8, 2, last > 2 ? 2 : 1});
    m.push_back({10, 6, 0});
    return m;
}

// A repeat with a little life in it: a weak note moved by a step, a long note split in two.
// The opening bar stays as it was.
Motif Vary(Noise& n, const Motif& m)
{
    Motif out;
    for (const MotifNote& note : m) {
        if (note.at < 8 || Strong(note.at)) {
            out.push_back(note);
            continue;
        }
        MotifNote changed = note;
        if (Chance(n, 0.35))
            changed.step += Chance(n, 0.5) ? 1 : -1;
        if (changed.length >= 2 && Chance(n, 0.3)) {
            int half = changed.length / 2;
            out.push_back({changed.at, half, changed.step});
            out.push_back({changed.at + half, changed.length - half, changed.step + (Chance(n, 0.5) ? 1 : -1)});
        } else {
            out.push_back(changed);
        }
    }
    return out;
}

// A theme's three motifs: the call, its answer left open, and the answer closed.
struct Theme {
    Motif call, open, closed;
};

Theme MakeTheme(Noise& n)
{
    Theme t;
    t.call = MakeMotif(n, Pick(n, kOpenRhythms), Pick(n, kOpenRhythms), 2 * Pick(n, 3));
    Motif answer = MakeMotif(n, Pick(n, kOpenRhythms), 6 + Pick(n, 2), t.call.back().step);
    t.open = answer;
    // The open answer rests on the fifth or the third, waiting for the closed one.
    MotifNote& end = t.open.back();
    end.step = end.step >= 3 ? 4 : 2;
    t.closed = Close(answer);
    return t;
}

// --- The parts ---

struct Bar {
    int chord;      // root degree, normalised to -3 .. 3 so chords move by small steps
    int section;
    bool drums, lift, sectionEnd;
    double beat;    // where the bar starts
};

// The scale steps from the bass's tonic up to the first tonic at or above pitch.
int StepsUpTo(const Key& key, int pitch)
{
    int steps = 0;
    while (key.tonic + 12 * (steps / 7) < pitch)
        steps += 7;
    return steps;
}

int NormaliseDegree(int degree)
{
    int d = ((degree % 7) + 7) % 7;
    return d > 3 ? d - 7 : d;
}

std::vector<Bar> Bars(const Style& style, int beatsPerBar)
{
    std::vector<Bar> bars;
    for (size_t s = 0; s < style.sections.size(); ++s) {
        const Section& section = style.sections[s];
        for (int b = 0; b < section.bars; ++b) {
            int chord = section.chords[size_t(b) % section.chords.size()];
            bars.push_back({NormaliseDegree(chord), int(s), section.drums, section.lift,
                            b == section.bars - 1, double(bars.size() * beatsPerBar)});
        }
    }
    return bars;
}

constexpr int kHighestLift = 86;   // D6

void Melody(const Style& style, const std::vector<Bar>& bars, Noise& n, Part& part)
{
    Theme themes[2] = {MakeTheme(n), MakeTheme(n)};
    int heard[2] = {0, 0};
    int melodyBase = StepsUpTo(style.key, 60) + (style.feel == Feel::Night ? 4 : 0);
    for (size_t s = 0; s < style.sections.size(); ++s) {
        const Section& section = style.sections[s];
        int which = section.theme == 'B' ? 1 : 0;
        Theme theme = themes[which];
        if (heard[which]++ > 0) {
            theme.call = Vary(n, theme.call);
            theme.open = Vary(n, theme.open);
        }
        size_t first = 0;
        while (bars[first].section != int(s))
            ++first;
        std::vector<Note> line;
        for (int pair = 0; pair * 2 < section.bars; ++pair) {
            int place = pair % 4;
            // A section shorter than a period ends on the closed answer.
            bool last = (pair + 1) * 2 >= section.bars;
            const Motif& m = last || place == 3 ? theme.closed
                           : place == 1 ? theme.open
                           : place == 2 ? Vary(n, theme.call) : theme.call;
            for (const MotifNote& note : m) {
                const Bar& bar = bars[first + size_t(pair * 2 + note.at / 8)];
                int degree = melodyBase + bar.chord + note.step;
                double velocity = (Strong(note.at) ? 0.85 : 0.7) + 0.1 * NoiseUniform(n);
                line.push_back({bar.beat + 0.5 * (note.at % 8), 0.5 * note.length,
                                DegreePitch(style.key, degree), velocity});
            }
        }
        // A lifted section goes up the octave, unless that would make it shrill.
        int highest = 0;
        for (const Note& note : line)
            highest = std::max(highest, note.pitch);
        int lift = section.lift && highest + 12 <= kHighestLift ? 12 : 0;
        for (Note& note : line) {
            note.pitch += lift;
            part.notes.push_back(note);
        }
    }
}

// The chord's tones in the pad's register, voiced nearest to the chord before.
std::vector<int> Voicing(const Style& style, int chord, bool seventh, const std::vector<int>& before)
{
    std::vector<int> best;
    int bestMove = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion) {
        std::vector<int> tones;
        for (int i = 0; i < 3; ++i) {
            int k = (i + inversion) % 3;
            int degree = StepsUpTo(style.key, 50) + chord + 2 * k + (i + inversion >= 3 ? 7 : 0);
            tones.push_back(DegreePitch(style.key, degree));
        }
        if (seventh)
            tones.push_back(DegreePitch(style.key, StepsUpTo(style.key, 50) + chord + 6));
        int move = 0;
        for (size_t i = 0; i < tones.size(); ++i)
            move += before.empty() ? std::abs(tones[i] - 57)
                                   : std::abs(tones[i] - before[std::min(i, before.size() - 1)]);
        if (move < bestMove) {
            bestMove = move;
            best = tones;
        }
    }
    return best;
}

void Pad(const Style& style, const std::vector<Bar>& bars, int beatsPerBar, Part& part)
{
    std::vector<int> before;
    bool seventh = style.feel == Feel::Night || style.feel == Feel::Calm;
    for (const Bar& bar : bars) {
        std::vector<int> tones = Voicing(style, bar.chord, seventh, before);
        for (int pitch : tones)
            part.notes.push_back({bar.beat, double(beatsPerBar), pitch, 0.6});
        before = tones;
    }
}

void Bass(const Style& style, const std::vector<Bar>& bars, Noise& n, Part& part)
{
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        int root = DegreePitch(style.key, bar.chord);
        int fifth = DegreePitch(style.key, bar.chord + 4);
        if (fifth - style.key.tonic > 9)
            fifth -= 12;
        int nextChord = bars[(i + 1) % bars.size()].chord;
        int next = DegreePitch(style.key, nextChord);
        int approach = DegreePitch(style.key, nextChord + (next > root ? -1 : 1));   // a step away
        auto add = [&](double beat, double beats, int pitch, double velocity) {
            part.notes.push_back({bar.beat + beat, beats, pitch, velocity});
        };
        switch (style.feel) {
        case Feel::Calm:
            add(0.0, 2.5, root, 0.85);
            add(3.0, 0.9, Chance(n, 0.5) ? fifth : root, 0.6);
            break;
        case Feel::Night:
            add(0.0, 3.5, root, 0.8);
            break;
        case Feel::Lively:
            add(0.0, 1.4, root, 0.9);
            add(1.5, 0.4, root, 0.55);
            add(2.0, 1.0, fifth, 0.7);
            add(3.0, 0.9, bar.sectionEnd ? approach : root, 0.65);
            break;
        case Feel::Drive:
            for (int e = 0; e < 8; ++e) {
                int pitch = e == 3 || e == 7 ? root + 12 : root;
                if (e == 6 && Chance(n, 0.5))
                    pitch = fifth;
                add(0.5 * e, 0.42, pitch, e % 2 == 0 ? 0.85 : 0.55);
            }
            break;
        }
    }
}

// The pulse: the chord's tones broken up in the manner of the feel.
void Arpeggio(const Style& style, const std::vector<Bar>& bars, Part& part)
{
    for (const Bar& bar : bars) {
        int base = StepsUpTo(style.key, 57) + bar.chord;
        int tones[4] = {DegreePitch(style.key, base), DegreePitch(style.key, base + 2),
                        DegreePitch(style.key, base + 4), DegreePitch(style.key, base + 7)};
        static const int kOrder[8] = {0, 2, 3, 2, 1, 2, 3, 2};
        switch (style.feel) {
        case Feel::Calm:
            for (int q = 0; q < 4; ++q)
                part.notes.push_back({bar.beat + q, 0.9, tones[kOrder[q * 2]], q == 0 ? 0.7 : 0.5});
            break;
        case Feel::Night:
            for (int h = 0; h < 2; ++h)
                part.notes.push_back({bar.beat + 2.0 * h + (bar.lift ? 0.0 : 0.5), 1.5,
                                      tones[h == 0 ? 3 : 2] + 12, 0.45});
            if (bar.lift)
                part.notes.push_back({bar.beat + 3.0, 0.9, tones[1] + 12, 0.35});
            break;
        case Feel::Lively:
        case Feel::Drive:
            for (int e = 0; e < 8; ++e) {
                double velocity = e % 2 == 0 ? 0.6 : 0.42;
                part.notes.push_back({bar.beat + 0.5 * e, 0.45, tones[kOrder[e]], velocity});
            }
            if (style.feel == Feel::Drive && bar.lift)
                for (int e = 0; e < 4; ++e)
                    part.notes.push_back({bar.beat + 0.25 + e, 0.2, tones[3] + 12, 0.3});
            break;
        }
    }
}

void Drums(const Style& style, const std::vector<Bar>& bars, Part& kick, Part& shaker, Part& rim)
{
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        if (!bar.drums)
            continue;
        auto hit = [&](Part& p, double beat, double velocity) {
            p.notes.push_back({bar.beat + beat, 0.25, 0, velocity});
        };
        switch (style.feel) {
        case Feel::Calm:
            hit(kick, 0.0, 0.8);
            if (i % 2 == 1)
                hit(kick, 2.5, 0.5);
            for (int e = 1; e < 8; e += 2)
                hit(shaker, 0.5 * e, 0.5);
            if (i % 2 == 1)
                hit(rim, 3.0, 0.6);
            break;
        case Feel::Night:
            hit(shaker, 1.0, 0.35);
            hit(shaker, 3.0, 0.45);
            if (i % 4 == 3)
                hit(rim, 3.5, 0.4);
            break;
        case Feel::Lively:
            hit(kick, 0.0, 0.9);
            hit(kick, 2.0, 0.75);
            for (int e = 0; e < 8; ++e)
                hit(shaker, 0.5 * e, e % 2 ? 0.65 : 0.4);
            hit(rim, 1.0, 0.55);
            hit(rim, 3.0, 0.6);
            break;
        case Feel::Drive:
            hit(kick, 0.0, 0.95);
            hit(kick, 1.5, 0.6);
            hit(kick, 2.0, 0.85);
            for (int s = 0; s < 16; ++s)
                hit(shaker, 0.25 * s, s % 4 == 2 ? 0.7 : s % 2 ? 0.35 : 0.5);
            hit(rim, 1.0, 0.6);
            hit(rim, 3.0, 0.65);
            break;
        }
        if (bar.sectionEnd) {
            hit(rim, 3.5, 0.5);
            hit(rim, 3.75, 0.4);
        }
    }
}

// The short phrases: a line falling home (the game is over) or rising to the octave (a level
// well done), over two chords.
void PhraseMelody(const Style& style, const std::vector<Bar>& bars, Part& part)
{
    struct Step {
        double beat, beats;
        int degree;
    };
    static const std::vector<Step> kFalling = {
        {0.0, 1.0, 11}, {1.0, 1.0, 10}, {2.0, 1.0, 9}, {3.0, 1.0, 8}, {4.0, 3.5, 7}};
    static const std::vector<Step> kRising = {
        {0.0, 0.5, 7},  {0.5, 0.5, 9},  {1.0, 0.5, 11}, {1.5, 0.5, 14},
        {2.0, 1.0, 13}, {3.0, 0.5, 11}, {3.5, 0.5, 12}, {4.0, 3.5, 14}};
    const std::vector<Step>& line = style.sections[0].theme == 'R' ? kRising : kFalling;
    for (const Step& s : line)
        part.notes.push_back({bars[0].beat + s.beat, s.beats, DegreePitch(style.key, 7 + s.degree),
                              s.beat == 0.0 || s.beat == 4.0 ? 0.9 : 0.75});
}

}  // namespace

Score Compose(const Style& style)
{
    Score score;
    score.bpm = style.bpm;
    score.beatsPerBar = 4;
    score.loop = style.loop;
    std::vector<Bar> bars = Bars(style, score.beatsPerBar);
    score.bars = int(bars.size());
    Noise n = NoiseSeed(style.seed);

    bool night = style.feel == Feel::Night;
    Part lead = {style.lead, style.lead == Instrument::Bell ? 0.35 : 0.55, 0.1, 0.35, {}};
    Part pad = {Instrument::Pad, night ? 0.16 : 0.12, 0.0, 0.5, {}};
    Part bass = {Instrument::Bass, 0.38, 0.0, 0.05, {}};
    Part pulse = {style.pulse, style.pulse == Instrument::Bell ? 0.14 : 0.22, -0.35, 0.3, {}};
    Part kick = {Instrument::Kick, 0.5, 0.0, 0.05, {}};
    Part shaker = {Instrument::Shaker, 0.09, 0.4, 0.15, {}};
    Part rim = {Instrument::Rim, 0.12, -0.25, 0.25, {}};

    if (style.loop)
        Melody(style, bars, n, lead);
    else
        PhraseMelody(style, bars, lead);
    Pad(style, bars, score.beatsPerBar, pad);
    Bass(style, bars, n, bass);
    Arpeggio(style, bars, pulse);
    Drums(style, bars, kick, shaker, rim);
    if (!style.loop) {
        // A phrase's last chord is held under the final note, not broken up.
        double end = bars.back().beat;
        for (Part* p : {&pulse, &kick, &shaker, &rim}) {
            auto& ns = p->notes;
            ns.erase(std::remove_if(ns.begin(), ns.end(), [&](const Note& x) { return x.beat > end; }),
                     ns.end());
        }
    }
    for (Part* p : {&lead, &pad, &bass, &pulse, &kick, &shaker, &rim})
        if (!p->notes.empty())
            score.parts.push_back(*p);
    return score;
}

}  // namespace music
