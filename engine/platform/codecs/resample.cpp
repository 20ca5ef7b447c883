// Sample-rate conversion by windowed sinc interpolation.
//
// Each output sample is the input convolved with a low-pass kernel centred on the output's time:
// sinc with its cut-off just below the Nyquist frequency of the lower of the two rates, shaped by
// a Kaiser window over 16 zero crossings on each side. The kernel is tabulated once per call at
// 512 points per zero crossing and read with linear interpolation. Samples before the start and
// after the end count as silence.
#include "engine/platform/codecs/resample.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr int kZeroCrossings = 16;
constexpr int kTableSteps = 512;        // table points per zero crossing
constexpr double kKaiserBeta = 8.0;     // about 80 dB of stop-band attenuation
constexpr double kPassband = 0.95;      // cut-off as a fraction of the lower Nyquist frequency

double BesselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 50; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

}  // namespace

std::vector<float> Resample(const std::vector<float>& in, uint32_t from, uint32_t to)
{
    if (from == to || from == 0 || to == 0)
        return from == to ? in : std::vector<float>();

    // Kernel over x in zero crossings: sinc(x) x kaiser(x / kZeroCrossings).
    std::vector<float> table(size_t(kZeroCrossings) * kTableSteps + 2, 0.0f);
    double windowNorm = BesselI0(kKaiserBeta);
    for (size_t i = 0; i + 1 < table.size(); i++) {
        double x = double(i) / kTableSteps;
        double r = x / kZeroCrossings;
        double window = r < 1 ? BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / windowNorm : 0;
        double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
        table[i] = float(sinc * window);
    }

    // Cut-off in cycles per input sample, twice over: the kernel's x per input sample.
    double band = kPassband * std::min(1.0, double(to) / from);
    double half = kZeroCrossings / band;   // kernel half-width in input samples
    double step = double(from) / to;
    size_t n = in.size();
    size_t outCount = size_t(uint64_t(n) * to / from);
    std::vector<float> out(outCount);
    for (size_t m = 0; m < outCount; m++) {
        double t = double(m) * step;
        int64_t first = std::max<int64_t>(0, int64_t(std::ceil(t - half)));
        int64_t last = std::min<int64_t>(int64_t(n) - 1, int64_t(std::floor(t + half)));
        double sum = 0;
        for (int64_t k = first; k <= last; k++) {
            double x = std::fabs(t - double(k)) * band * kTableSteps;
            size_t i = size_t(x);
            if (i + 1 >= table.size())
                continue;
            double f = x - double(i);
            sum += in[size_t(k)] * (table[i] + (table[i + 1] - table[i]) * f);
        }
        out[m] = float(sum * band);
    }
    return out;
}

}  // namespace plat
