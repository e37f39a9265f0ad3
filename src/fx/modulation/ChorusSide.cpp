#include "fx/modulation/ChorusSide.h"

void ChorusSide::setBaseDelay(double baseMs, float fs) noexcept
{
    for (size_t k = 0; k < kMaxVoices; ++k)
        taps[k] = static_cast<float>((baseMs * 0.001 + kVoiceOffsets[k]) * fs);
}

void ChorusSide::setTapsMs(const std::array<double, kMaxVoices>& ms, float fs) noexcept
{
    for (size_t k = 0; k < kMaxVoices; ++k)
        taps[k] = static_cast<float>(ms[k] * 0.001 * fs);
}

void ChorusSide::run(const float* in, float* wet, int n, LfoShape shape, float fs, float polarity,
                     bool glides) noexcept
{
    const bool cosineInDouble = doubleCosine && shape == LfoShape::Cosine;
    for (int i = 0; i < n; ++i)
    {
        if (glides)
            lfo.glide();
        const float l = cosineInDouble ? lfo.cosineDouble(fs) : lfo.value(shape, fs);
        wet[i] = sum(polarity * lfo.depth * l);
        lfo.advance(fs);
        line.write(in[i]);
    }
}
