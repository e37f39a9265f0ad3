#pragma once

#include <cstdint>
#include <vector>

namespace vexa::fxrun
{
// Deterministic mono test signals (32-bit float). Every generator keeps its own random state,
// so nothing here touches the global rand().
class SignalGenerator
{
public:
    static std::vector<float> sine(double rate, double hz, int frames, float amplitude = 0.5f,
                                   double phase = 0.0);
    // Uniform white noise in -amplitude..amplitude.
    static std::vector<float> noise(int frames, uint32_t seed = 1, float amplitude = 0.5f);
    static std::vector<float> impulse(int frames, int position = 0, float amplitude = 1.0f);
    // Karplus-Strong plucked string, plucked again every `repluckSeconds` (0: only once).
    // Values under 1e-20 are flushed to 0, so a long decay never reaches denormal range.
    static std::vector<float> pluck(double rate, double hz, int frames, uint32_t seed = 1,
                                    float amplitude = 0.5f, double repluckSeconds = 1.0);
};
} // namespace vexa::fxrun
