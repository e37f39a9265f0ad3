#include "dsp/FiltAliasing.h"

#include "platform/VectorDSP.h"

#include <algorithm>
#include <cstring>

FiltAliasing::FiltAliasing()
{
    setUpSampleFactor(2);
}

void FiltAliasing::setUpSampleFactor(int newFactor)
{
    const float r = LibCommon::sampleRate;
    if (r == 32000.0f || r == 22050.0f)
    {
        select(2, FiltAliasingTables::find(r, 2));
        return;
    }
    const bool fullRate = r == 44100.0f || r == 48000.0f || r == 88200.0f || r == 96000.0f;
    if (fullRate && (newFactor == 2 || newFactor == 3))
        select(newFactor, FiltAliasingTables::find(r, newFactor));
}

void FiltAliasing::select(int newFactor, FiltAliasingTables::Table t)
{
    factor = newFactor;
    if (t.coeffs == table)
        return;
    table = t.coeffs;
    taps = t.taps;
    history.reset();
}

void FiltAliasing::vDSP_firProcess(const float* in, float* out, unsigned n) noexcept
{
    if (n == 0)
        return;
    if (table == nullptr)
    {
        if (in != out)
            std::copy(in, in + n, out);
        return;
    }
    const int keep = taps - 1;
    float* x = history.resizeTo(static_cast<int>(n) + keep);
    std::memcpy(x + keep, in, n * sizeof(float));
    // Convolution: out[k] = sum_m table[m] x[k - m], the filter read backwards from its last tap.
    vDSP_conv(x, 1, table + keep, -1, out, 1, n, static_cast<vDSP_Length>(taps));
    std::memmove(x, x + n, static_cast<size_t>(keep) * sizeof(float));
}
