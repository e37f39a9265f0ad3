#pragma once

// The clipper of the Harmonix muff: the fuzz clipper's two denominators under larger numerators,
// split at x = -0.0178 and held within [-1.5114557, 0.9614693]. x above about 0.00023 gives the
// lower rail, x below -0.0178 the upper one, 0 gives -1.2007. Stateless; audio thread.
class HarmonixClipper
{
public:
    static constexpr float kInputLimit = 1.0f; // both cubics are on their rails long before

    static float clip(float x) noexcept;
    // In place over n samples: clip(x) - clip(0), so that silence in gives silence out (the DC
    // blocker after the clipper removed the offset anyway, but only after a thump).
    static void process(float* x, unsigned n) noexcept;
};
