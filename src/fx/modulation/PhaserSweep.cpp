#include "fx/modulation/PhaserSweep.h"

float PhaserSweep::corrected(float a, float fs) noexcept
{
    const float e = fs * ((1.0f - a) / (1.0f + a)) / 44100.0f;
    return (1.0f - e) / (1.0f + e);
}

float PhaserSweep::chain(float u, float a, int count) noexcept
{
    const double ad = a;
    for (int k = 0; k < count; ++k)
    {
        Stage& st = stages[static_cast<std::size_t>(k)];
        const auto y = static_cast<float>(ad * u + st.previousInput - ad * st.previousOutput);
        st.coefficient = ad;
        st.previousInput = u;
        st.previousOutput = y;
        u = y;
    }
    return u;
}

void PhaserSweep::clearStages() noexcept
{
    for (Stage& st : stages)
    {
        st.previousInput = 0.0;
        st.previousOutput = 0.0;
    }
}
