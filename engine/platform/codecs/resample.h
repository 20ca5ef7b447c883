// Sample-rate conversion of one channel: band-limited (windowed sinc) interpolation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The signal in, sampled at from hertz, sampled again at to hertz: floor(n x to / from) samples,
// output sample m taken at input time m x from / to. Content above the lower rate's Nyquist
// frequency is filtered out; equal rates give the input unchanged.
std::vector<float> Resample(const std::vector<float>& in, uint32_t from, uint32_t to);

}  // namespace plat
