/*
 * Sends a buffer and its negated copy through two curves, piece by piece, and leaves the
 * difference in the buffer.
 */
#include "fx/amps/AmpPushPull.h"

#include "platform/VectorDSP.h"

void AmpPushPull::set(float preA, float preB, float bias) noexcept
{
    const float* v = kTube;
    curveA.setRationalBias(preA, 1.0f, bias, v[5], v[6], v[0], v[1], v[2], v[3], v[4]);
    curveB.setRationalBias(preB, 1.0f, bias, v[5], v[6], v[0], v[1], v[2], v[3], v[4]);
}

void AmpPushPull::process(float* a, unsigned m) noexcept
{
    const auto piece = [this, a](unsigned done, unsigned count) noexcept
    {
        float* x = a + done;
        float* b = workB.data();
        // The copy must be taken before curve A overwrites x.
        vDSP_vneg(x, 1, b, 1, count);
        curveA.vDSP_rationalBiasVector(x, x, count);
        curveB.vDSP_rationalBiasVector(b, b, count);
        vDSP_vsub(b, 1, x, 1, x, 1, count); // x = x - b
    };
    // No piece is longer than workB, so b stays in bounds for any m.
    BlockChunks::forEach(m, static_cast<unsigned>(workB.size()), piece);
}
