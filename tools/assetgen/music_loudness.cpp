// Loudness and true peak, measured as ITU-R BS.1770-4 says.
//
// The K-weighting is two biquads: a high shelf of about +4 dB above 1.5 kHz (the head's
// effect) and a high-pass near 38 Hz (the revised low-frequency B curve), with the standard's
// analogue prototypes warped to our rate. Blocks of 400 ms every 100 ms are gated twice: at
// -70 LUFS, then 10 LU under the loudness of what passed the first gate. The true peak is read
// on four times as many samples, interpolated by a windowed sinc.
#include "tools/assetgen/music.h"

#include <algorithm>
#include <cmath>

using namespace synth;

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section2 {
    double b0, b1, b2, a1, a2;
};

Section2 Shelf()
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(kPi * f0 / kRate);
    double vh = std::pow(10.0, gainDb / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Section2 HighPass()
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(kPi * f0 / kRate);
    double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The K-weighted signal's squares.
std::vector<double> WeightedPower(const Signal& s)
{
    const Section2 stages[2] = {Shelf(), HighPass()};
    std::vector<double> y(s.begin(), s.end());
    for (const Section2& f : stages) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            double out = f.b0 * v + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    for (double& v : y)
        v *= v;
    return y;
}

double Lufs(double power)
{
    return -0.691 + 10.0 * std::log10(power);
}

// Sinc taps either side of each interpolated sample.
constexpr int kHalfTaps = 16;   // within 0.02 dB up to 17 kHz
constexpr int kOversample = 4;

}  // namespace

double IntegratedLoudness(const Stereo& s)
{
    const size_t block = size_t(SampleCount(0.4)), hop = size_t(SampleCount(0.1));
    std::vector<double> left = WeightedPower(s.left), right = WeightedPower(s.right);
    size_t n = std::min(left.size(), right.size());
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + left[i] + right[i];
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= n; at += hop)
        blocks.push_back((prefix[at + block] - prefix[at]) / double(block));

    const double absolute = std::pow(10.0, (-70.0 + 0.691) / 10.0);
    double sum = 0.0;
    size_t count = 0;
    for (double p : blocks)
        if (p > absolute) {
            sum += p;
            ++count;
        }
    if (count == 0)
        return -200.0;
    const double relative = sum / double(count) * std::pow(10.0, -10.0 / 10.0);
    sum = 0.0;
    count = 0;
    for (double p : blocks)
        if (p > absolute && p > relative) {
            sum += p;
            ++count;
        }
    return count == 0 ? -200.0 : Lufs(sum / double(count));
}

double TruePeakDb(const Stereo& s, bool loop)
{
    // coef[p][j]: the weight of x[n + j - kHalfTaps + 1] in the sample p/4 past x[n].
    double coef[kOversample][2 * kHalfTaps];
    for (int p = 1; p < kOversample; ++p) {
        double sum = 0.0;
        for (int j = 0; j < 2 * kHalfTaps; ++j) {
            double t = double(p) / kOversample - double(j - kHalfTaps + 1);
            double sinc = std::sin(kPi * t) / (kPi * t);
            double window = 0.5 + 0.5 * std::cos(kPi * t / (kHalfTaps + 0.5));
            coef[p][j] = sinc * window;
            sum += coef[p][j];
        }
        for (int j = 0; j < 2 * kHalfTaps; ++j)
            coef[p][j] /= sum;
    }
    double peak = 0.0;
    for (const Signal* channel : {&s.left, &s.right}) {
        const Signal& x = *channel;
        const long n = long(x.size());
        auto at = [&](long i) {
            if (i >= 0 && i < n)
                return x[size_t(i)];
            if (!loop || n == 0)
                return 0.0;
            return x[size_t(((i % n) + n) % n)];
        };
        for (long i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(x[size_t(i)]));
            bool inside = i - kHalfTaps + 1 >= 0 && i + kHalfTaps < n;
            for (int p = 1; p < kOversample; ++p) {
                double y = 0.0;
                if (inside)
                    for (int j = 0; j < 2 * kHalfTaps; ++j)
                        y += coef[p][j] * x[size_t(i + j - kHalfTaps + 1)];
                else
                    for (int j = 0; j < 2 * kHalfTaps; ++j)
                        y += coef[p][j] * at(i + j - kHalfTaps + 1);
                peak = std::max(peak, std::fabs(y));
            }
        }
    }
    return peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
}

void SetTrackLoudness(Stereo& s, double targetLufs, double ceilingDb, bool loop)
{
    double now = IntegratedLoudness(s);
    if (now <= -200.0)
        return;
    double gainDb = targetLufs - now;
    gainDb = std::min(gainDb, ceilingDb - TruePeakDb(s, loop));
    double gain = std::pow(10.0, gainDb / 20.0);
    Scale(s.left, gain);
    Scale(s.right, gain);
}

}  // namespace music
