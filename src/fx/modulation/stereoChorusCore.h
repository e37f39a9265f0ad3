#pragma once

#include "fx/modulation/ChorusMixer.h"
#include "fx/modulation/ChorusSide.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// The two-sided chorus engine of the vintage chorus and vibe models: per side one line read by
// one to four voices and one oscillator, then mid/side width, the pan matrix and the mix. Side
// 0 is the left side; any other side number is the right side. Setters ignore values outside
// their ranges. Not an effect of its own.
class stereoChorusCore
{
public:
    enum LFOType
    {
        Cosine = 0,
        Triangle = 1,
        RampUp = 2,   // rises over 90 % of the period
        RampDown = 3, // rises over 10 % of the period
    };

    static constexpr double kMaxDepthSeconds = 0.002;

    stereoChorusCore();

    void setRate(int side, float hz) noexcept;
    void setDepth(int side, float value) noexcept;
    void setLFOType(int side, LFOType type) noexcept;
    void setNoVoice(int side, int count) noexcept;
    void setDelay(int side, float value) noexcept;
    void setPan(int side, float value) noexcept;
    void setWidth(float value) noexcept;
    void setMix(float value) noexcept;
    // Clears the lines and recomputes depths and taps from the kept values.
    void setSampleRate(float rate) noexcept;
    void reset() noexcept;

    // One channel: side 0 only, out[0] written. Two or more: both sides on in[0], in[1], out[0]
    // and out[1] written. Out may alias in. Audio thread.
    void process(const float* const* in, float* const* out, int frames, int channels) noexcept;

    const ChorusSide& sideState(int side) const noexcept { return sides[index(side)]; }
    const ChorusMixer& mixer() const noexcept { return output; }
    LfoShape shape(int side) const noexcept { return shapes[index(side)]; }

private:
    static size_t index(int side) noexcept { return side == 0 ? 0 : 1; }
    void piece(const float* const* in, float* const* out, int from, int n, int channels) noexcept;

    std::array<ChorusSide, 2> sides;
    std::array<LfoShape, 2> shapes{LfoShape::Cosine, LfoShape::Cosine};
    std::array<float, 2> depthValue{0.5f, 0.5f};
    std::array<float, 2> delayValue{0.5f, 0.5f};
    ChorusMixer output;
    float sampleRate = 44100.0f;
    std::array<std::array<float, ModulationBlock::kPiece>, 2> wet{};
};
