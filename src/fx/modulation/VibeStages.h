#pragma once

#include <array>

// The four first-order all-passes of the vibes in series, sharing one coefficient g: each stage
// out = g in + previous in - g previous out, in double precision, its output rounded to float.
// Audio thread.
struct VibeStages
{
    struct Stage
    {
        double previousInput = 0.0;
        double previousOutput = 0.0;
    };

    std::array<Stage, 4> stages{};

    float tick(float in, double g) noexcept
    {
        float x = in;
        for (Stage& s : stages)
        {
            const auto y = static_cast<float>(g * x + s.previousInput - g * s.previousOutput);
            s.previousInput = x;
            s.previousOutput = y;
            x = y;
        }
        return x;
    }
    void clear() noexcept { stages = {}; }
};
