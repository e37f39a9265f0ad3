#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/time/reverb/spring/sprAllPass.h"

// sprAllPass with a single-precision block path (the vector recursion, two samples of history
// carried between calls). The two paths keep separate state. A call with a different count
// from the previous one starts the block history from silence; nothing is allocated.
class sprAllPassKelto : public sprAllPass
{
public:
    sprAllPassKelto() noexcept { clear(); }

    void clear() noexcept;
    void setCoeffs(double nb0, double nb1, double nb2, double na1, double na2) noexcept;
    // count samples of src into dst (dst == src allowed). Audio thread.
    void process(const float* src, float* dst, int count) noexcept;
    // Silences both paths' memories; the coefficients stay.
    void clearHistory() noexcept;

    BiquadStep blockCoefficients() const noexcept { return block; }

private:
    BiquadStep block; // b0, b1, b2, a1, a2 as floats and the block path's history
    int lastCount = -1;
};
