#pragma once

// Multi-way switches store choice k as k * 0.001. Decoding compares in double precision with
// the thresholds halfway between the choices (0.0005, 0.0015, ...); values past the last
// threshold select the last choice.
inline int decodeSelector(double v, int choices) noexcept
{
    static constexpr double kThresholds[] = {0.0005, 0.0015, 0.0025, 0.0035, 0.0045,
                                             0.0055, 0.0065, 0.0075, 0.0085, 0.0095};
    constexpr int kMax = static_cast<int>(sizeof(kThresholds) / sizeof(kThresholds[0]));
    int k = 0;
    while (k < choices - 1 && k < kMax && !(v < kThresholds[k]))
        ++k;
    return k;
}
