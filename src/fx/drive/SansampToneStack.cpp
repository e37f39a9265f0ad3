/*
 * Expands nine given points into a 5 x 5 grid over bass and treble, then into one coefficient
 * table per engine rate. The tables are built once, on first use, and shared by every instance. An
 * instance only points its table at one of them, so changing rate copies no data.
 */
#include "fx/drive/SansampToneStack.h"

#include "dsp/ThreeBand.h"
#include "fx/drive/KnobTableSet.h"

#include <cmath>

const float SansampToneStack::kPoints[3][3][5] = {
    {{0.02438544f, 0.11638636f, 0.07238592f, 0.018071624f, 0.123849675f},
     {0.05800058f, 0.16000591f, 0.26400694f, 0.06343738f, 0.2275332f},
     {0.04800048f, 0.15089755f, 0.8996306f, 0.18548729f, 0.0274004f}},
    {{0.20527852f, 0.26680437f, 0.05200052f, 0.036915023f, 0.040749427f},
     {0.18093152f, 0.22093192f, 0.2489322f, 0.044568565f, 0.203845f},
     {0.1700017f, 0.15089755f, 1.0f, 0.057010427f, 0.17002395f}},
    {{0.58737284f, 0.15089755f, 0.07136771f, 0.030858537f, 0.18409352f},
     {0.5313425f, 0.2463535f, 0.23133953f, 0.027538963f, 0.20202799f},
     {0.5210255f, 0.2463535f, 0.82502854f, 0.019190196f, 0.18409352f}},
};

namespace
{
// A rate-free grid point: gains and corners (Hz).
struct Point
{
    double value[5];
};

// Gains do not depend on the rate and are copied; the two coefficients become corners in Hz so
// that they can be designed again at another rate.
Point given(int b, int t)
{
    Point p{};
    for (int m = 0; m < 3; ++m)
        p.value[m] = SansampToneStack::kPoints[b][t][m];
    for (int m = 3; m < 5; ++m)
        p.value[m] = KnobTableSet::cornerHz(SansampToneStack::kPoints[b][t][m], KnobTableSet::kBaseRate);
    return p;
}

// Gains take the arithmetic mean, corners the geometric one, which is halfway in log frequency:
// 100 Hz and 400 Hz give 200 Hz, not 250 Hz.
Point between(const Point& a, const Point& b)
{
    Point p{};
    for (int m = 0; m < 3; ++m)
        p.value[m] = 0.5 * (a.value[m] + b.value[m]);
    for (int m = 3; m < 5; ++m)
        p.value[m] = std::sqrt(a.value[m] * b.value[m]);
    return p;
}

// The 5 x 5 grid over bass and treble: the given points at the even indices.
void grid(Point (&g)[5][5])
{
    for (int b = 0; b < 5; b += 2)
    {
        for (int t = 0; t < 5; t += 2)
            g[b][t] = given(b / 2, t / 2);
        for (int t = 1; t < 5; t += 2)
            g[b][t] = between(g[b][t - 1], g[b][t + 1]);
    }
    // Must follow the loop above: odd rows average whole even rows, including their filled-in odd
    // columns, so g[1][1] needs g[0][1] and g[2][1].
    for (int b = 1; b < 5; b += 2)
        for (int t = 0; t < 5; ++t)
            g[b][t] = between(g[b - 1][t], g[b + 1][t]);
}

struct Tables
{
    TonestackTable at[KnobTableSet::kRates];
    Tables()
    {
        Point g[5][5];
        grid(g);
        for (int r = 0; r < KnobTableSet::kRates; ++r)
        {
            const double fs = KnobTableSet::kRateHz[r];
            for (int b = 0; b < 5; ++b)
                for (int t = 0; t < 5; ++t)
                {
                    float row[5];
                    for (int m = 0; m < 3; ++m)
                        row[m] = static_cast<float>(g[b][t].value[m]);
                    // Going to Hz and back could change the last bits, so given points at the base
                    // rate copy their coefficients: b = 2, t = 4 reads kPoints[1][2].
                    const bool exact = fs == KnobTableSet::kBaseRate && b % 2 == 0 && t % 2 == 0;
                    for (int m = 3; m < 5; ++m)
                        row[m] = exact ? SansampToneStack::kPoints[b / 2][t / 2][m]
                                       : ThreeBand::coefficient(g[b][t].value[m], fs);
                    // The same row goes to all five middle positions, so that knob has no effect.
                    for (int middle = 0; middle < 5; ++middle)
                        for (int m = 0; m < 5; ++m)
                            at[r][b][middle][t][m] = row[m];
                }
        }
    }
};

const Tables& tables()
{
    static const Tables built;
    return built;
}
} // namespace

SansampToneStack::SansampToneStack()
{
    type = kType;
    // Set before choose(), which leaves the pointer alone when no rate matches.
    table = &tableAt(2); // 44.1 kHz until a rate with a table is chosen
    choose();
    updateParameters();
}

const TonestackTable& SansampToneStack::tableAt(int index) noexcept
{
    return tables().at[index];
}

void SansampToneStack::choose() noexcept
{
    type = kType;
    for (int r = 0; r < KnobTableSet::kRates; ++r)
        if (LibCommon::sampleRate == KnobTableSet::kRateHz[r])
            table = &tableAt(r);
}
