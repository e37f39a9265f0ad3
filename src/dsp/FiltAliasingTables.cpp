/*
 * Supplies low-pass coefficients for an exact pair of base rate and factor. find() scans the specs
 * rows, returns a literal array for the first two and passes the others to designed(), which
 * computes and caches them.
 */
#include "dsp/FiltAliasingTables.h"

#include "dsp/FirDesign.h"

#include <mutex>
#include <vector>

namespace FiltAliasingTables
{
namespace
{
// Symmetric about its middle, which gives linear phase; the sum is 1.0766, the dcGain of row 0.
const float k44x2[22] = {
    -0.004654303f, -0.008900823f,  -0.0005771717f, 0.024390372f,  0.04193103f,  0.016925234f,
    -0.043926895f, -0.06850748f,   0.019658828f,   0.20371841f,   0.35824147f,  0.35824147f,
    0.20371841f,   0.019658828f,   -0.06850748f,   -0.043926895f, 0.016925234f, 0.04193103f,
    0.024390372f,  -0.0005771717f, -0.008900823f,  -0.004654303f,
};

// Not symmetric: the largest value is at index 6 of 35, so the response comes early. The sum is
// 0.99429, as in row 1.
const float k44x3[35] = {
    0.0047079017f, 0.01810359f,    0.045515038f,   0.08833547f,   0.14116974f,    0.19092996f,
    0.22008923f,   0.21361196f,    0.1666805f,     0.0890886f,    0.0032320956f,  -0.06427291f,
    -0.093755506f, -0.08095926f,   -0.0384259f,    0.010985597f,  0.04506976f,    0.052059602f,
    0.034436278f,  0.00543482f,    -0.019131508f,  -0.028936889f, -0.02300726f,   -0.008133752f,
    0.0062998263f, 0.013622895f,   0.012492842f,   0.006073828f,  -0.0009073172f, -0.005055997f,
    -0.005593053f, -0.0038183497f, -0.0017276458f, 0.0000758614f, 0.0f,
};

// Designed once per table, on first use; never freed.
const float* designed(int index)
{
    static std::once_flag once[kTableCount];
    static std::vector<float> tables[kTableCount];
    // Concurrent first callers wait for one design. The vector is not changed afterwards, so the
    // pointer stays valid and FiltAliasing::select() can compare tables by address.
    std::call_once(once[index],
                   [index]
                   {
                       // The design runs at the oversampled rate: row 2 gives 24 taps at 48000 * 2
                       // = 96000 Hz.
                       const Spec& s = specs[index];
                       tables[index] = FirDesign::lowPassForEdges(
                           s.taps, static_cast<double>(s.rate) * s.factor, s.dcGain, s.f3, s.f40);
                   });
    return tables[index].data();
}
} // namespace

const Spec specs[kTableCount] = {
    {44100.0f, 2, 22, 1.0766, 15100.0, 21350.0},  {44100.0f, 3, 35, 0.99429, 14850.0, 20800.0},
    {48000.0f, 2, 24, 1.0766, 15100.0, 21350.0},  {48000.0f, 3, 38, 0.99429, 14850.0, 20800.0},
    {88200.0f, 2, 44, 1.0766, 15100.0, 21350.0},  {88200.0f, 3, 68, 0.99429, 14850.0, 20800.0},
    {96000.0f, 2, 48, 1.0766, 15100.0, 21350.0},  {96000.0f, 3, 75, 0.99429, 14850.0, 20800.0},
    {32000.0f, 2, 32, 0.92574, 13350.0, 16200.0}, {22050.0f, 2, 22, 1.0731, 10550.0, 13650.0},
};

Table find(float rate, int factor)
{
    for (int i = 0; i < kTableCount; ++i)
    {
        const Spec& s = specs[i];
        if (s.rate != rate || s.factor != factor)
            continue;
        // The row order matters: indices 0 and 1 are tied to the literal arrays.
        if (i == 0)
            return {k44x2, s.taps};
        if (i == 1)
            return {k44x3, s.taps};
        return {designed(i), s.taps};
    }
    return {nullptr, 0};
}
} // namespace FiltAliasingTables
