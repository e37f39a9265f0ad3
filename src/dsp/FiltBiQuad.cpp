#include "dsp/FiltBiQuad.h"

#include "dsp/BlockChunks.h"
#include "platform/VectorDSP.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// The quantities every cookbook design shares, with the precision each one is taken in.
struct Design
{
    float A;     // 10^(gain/40)
    double cosw; // cos(w0)
    double sinw; // sin(w0)
    float alpha; // sin(w0) / (2 Q)

    Design(float gain, float fc, float Q) noexcept
    {
        A = static_cast<float>(std::pow(10.0, static_cast<double>(gain / 40.0f)));
        const float w0 = LibCommon::twoPi * fc / LibCommon::sampleRate;
        cosw = std::cos(static_cast<double>(w0));
        sinw = std::sin(static_cast<double>(w0));
        alpha = static_cast<float>(sinw / (2.0 * static_cast<double>(Q)));
    }
};

// Cookbook shelf term 2 sqrt(A) alpha, with the shelf slope S = s / 4.
double shelfBeta(const Design& d, float s) noexcept
{
    const double A = d.A;
    const double S = static_cast<double>(s * 0.25f);
    return 2.0 * std::sqrt(A) * (d.sinw / 2.0) * std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
}
} // namespace

// Divides by the a0 term and writes both coefficient copies. A design that comes out non-finite
// (Q = 0, a shelf slope of 0, negative shelf gains) leaves the previous coefficients in place.
void FiltBiQuad::store(double nb0, double nb1, double nb2, double na1, double na2, double na0) noexcept
{
    const float c[5] = {static_cast<float>(nb0 / na0), static_cast<float>(nb1 / na0),
                        static_cast<float>(nb2 / na0), static_cast<float>(na1 / na0),
                        static_cast<float>(na2 / na0)};
    for (float v : c)
        if (!std::isfinite(v))
            return;
    setCoeffs(c[0], c[1], c[2], c[3], c[4]);
}

void FiltBiQuad::storePeaking(float A, float alph, double cosw) noexcept
{
    const double aA = static_cast<double>(alph) * A;
    const double aOverA = static_cast<double>(alph) / A;
    store(1.0 + aA, -2.0 * cosw, 1.0 - aA, -2.0 * cosw, 1.0 - aOverA, 1.0 + aOverA);
}

void FiltBiQuad::setPK(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    storePeaking(d.A, d.alpha, d.cosw);
}

void FiltBiQuad::setLP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    const double b = d.A * (1.0 - d.cosw);
    store(b / 2.0, b, b / 2.0, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setHP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    const double b = d.A * (1.0 + d.cosw);
    store(b / 2.0, -b, b / 2.0, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setBP(float gain, float fc, float Q) noexcept
{
    const Design d(gain, fc, Q);
    const double b = static_cast<double>(d.A) * d.alpha;
    store(b, 0.0, -b, -2.0 * d.cosw, 1.0 - d.alpha, 1.0 + d.alpha);
}

void FiltBiQuad::setLS(float gain, float fc, float s) noexcept
{
    const Design d(gain, fc, 1.0f);
    const double A = d.A, cs = d.cosw, beta = shelfBeta(d, s);
    store(A * ((A + 1) - (A - 1) * cs + beta), 2 * A * ((A - 1) - (A + 1) * cs),
          A * ((A + 1) - (A - 1) * cs - beta), -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - beta,
          (A + 1) + (A - 1) * cs + beta);
}

void FiltBiQuad::setHS(float gain, float fc, float s) noexcept
{
    const Design d(gain, fc, 1.0f);
    const double A = d.A, cs = d.cosw, beta = shelfBeta(d, s);
    store(A * ((A + 1) + (A - 1) * cs + beta), -2 * A * ((A - 1) + (A + 1) * cs),
          A * ((A + 1) + (A - 1) * cs - beta), 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - beta,
          (A + 1) - (A - 1) * cs + beta);
}

void FiltBiQuad::setSH(double g1, double g2, double fc) noexcept
{
    const double d = static_cast<float>(std::sqrt(g1 * g2));
    const double e = g1 * g1 + g2 * g2;
    const double den = e - 2.0 * d * d;
    float h = 0.0f;
    if (den != 0.0)
    {
        const double x = static_cast<float>((g2 * g2 - g1 * g1) / den);
        // |x| < 1 only from rounding when g1 and g2 nearly agree, where h tends to 0.
        if (!(x * x < 1.0))
            h = static_cast<float>(x - (x > 0.0 ? 1.0 : -1.0) * std::sqrt(x * x - 1.0));
    }
    const double c = fc / LibCommon::sampleRate * pi * 0.5;
    const float t = static_cast<float>(std::sin(c - pi / 4.0) / std::sin(c + pi / 4.0));
    const float o = static_cast<float>(((g1 - g2) * h + (g1 + g2)) * 0.5);
    const float r = static_cast<float>(((g1 + g2) * h + (g1 - g2)) * 0.5);
    const float den2 = h * t + 1.0f;
    store((t * r + o) / den2, (o * t + r) / den2, 0.0, (h + t) / den2, 0.0, 1.0);
}

void FiltBiQuad::setFixPK(float fc, float Q) noexcept
{
    w0 = (LibCommon::pi + LibCommon::pi) * fc / LibCommon::sampleRate;
    alpha = static_cast<float>(std::sin(static_cast<double>(w0)) / (2.0 * static_cast<double>(Q)));
    cosw0 = static_cast<float>(std::cos(static_cast<double>(w0)));
}

void FiltBiQuad::setFixPKGain(float targetDb) noexcept
{
    fixGainDb = static_cast<float>(fixGainDb + static_cast<double>(targetDb - fixGainDb) * 0.01);
    const float A = static_cast<float>(std::pow(10.0, static_cast<double>(fixGainDb / 40.0f)));
    storePeaking(A, alpha, cosw0);
}

void FiltBiQuad::setCoeffs(float nb0, float nb1, float nb2, float na1, float na2) noexcept
{
    a0 = 1.0f;
    b0 = nb0;
    b1 = nb1;
    b2 = nb2;
    a1 = na1;
    a2 = na2;
    setBiQuadCoefForVDSP();
}

void FiltBiQuad::setBiQuadCoefForVDSP() noexcept
{
    vdspCoeffs[0] = b0;
    vdspCoeffs[1] = b1;
    vdspCoeffs[2] = b2;
    vdspCoeffs[3] = a1;
    vdspCoeffs[4] = a2;
}

void FiltBiQuad::clear() noexcept
{
    setCoeffs(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    w0 = alpha = cosw0 = fixGainDb = 0.0f;
    clearBuffer();
}

void FiltBiQuad::clearBuffer() noexcept
{
    s1 = s2 = 0.0;
    clearBlockHistory();
}

void FiltBiQuad::clearBlockHistory() noexcept
{
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
}

float FiltBiQuad::tick(float x) noexcept
{
    const float y = static_cast<float>(static_cast<double>(b0 * x) + s1);
    s1 = static_cast<double>(b1 * x) + s2 - static_cast<double>(a1 * y);
    s2 = static_cast<double>(b2 * x - a2 * y);
    return y;
}

void FiltBiQuad::process(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        const double y = static_cast<double>(b0 * x) + s1;
        out[i] = static_cast<float>(y);
        s1 = static_cast<double>(b1 * x) + s2 - y * a1;
        s2 = static_cast<double>(b2 * x) - y * a2;
    }
}

void FiltBiQuad::processFour(FiltBiQuad* const filters[4], float* const buffers[4], unsigned n) noexcept
{
    constexpr int kFour = 4;
    float b0s[kFour], b1s[kFour], b2s[kFour], a1s[kFour], a2s[kFour];
    double s1s[kFour], s2s[kFour];
    for (int k = 0; k < kFour; ++k)
    {
        const FiltBiQuad& f = *filters[k];
        b0s[k] = f.b0;
        b1s[k] = f.b1;
        b2s[k] = f.b2;
        a1s[k] = f.a1;
        a2s[k] = f.a2;
        s1s[k] = f.s1;
        s2s[k] = f.s2;
    }
    for (unsigned i = 0; i < n; ++i)
#pragma GCC unroll 4 // the states stay in registers
        for (int k = 0; k < kFour; ++k)
        {
            const float x = buffers[k][i];
            const double y = static_cast<double>(b0s[k] * x) + s1s[k];
            buffers[k][i] = static_cast<float>(y);
            s1s[k] = static_cast<double>(b1s[k] * x) + s2s[k] - y * a1s[k];
            s2s[k] = static_cast<double>(b2s[k] * x) - y * a2s[k];
        }
    for (int k = 0; k < kFour; ++k)
    {
        filters[k]->s1 = s1s[k];
        filters[k]->s2 = s2s[k];
    }
}

void FiltBiQuad::vDSP_process(const float* in, float* out, unsigned n) noexcept
{
    // Runs in chunks through stack buffers that carry the two history samples in front.
    float x[BlockChunks::kFrames + 2];
    float y[BlockChunks::kFrames + 2];
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        x[0] = inHistory[0];
        x[1] = inHistory[1];
        y[0] = outHistory[0];
        y[1] = outHistory[1];
        std::memcpy(x + 2, in + done, m * sizeof(float));
        vDSP_deq22(x, 1, vdspCoeffs, y, 1, m);
        std::memcpy(out + done, y + 2, m * sizeof(float));
        inHistory[0] = x[m];
        inHistory[1] = x[m + 1];
        outHistory[0] = y[m];
        outHistory[1] = y[m + 1];
    };
    BlockChunks::forEach(n, piece);
}

BiquadStep FiltBiQuad::blockStep() const noexcept
{
    const float* c = vdspCoeffs;
    return {c[0], c[1], c[2], c[3], c[4], inHistory[1], inHistory[0], outHistory[1], outHistory[0]};
}

void FiltBiQuad::keepBlockHistory(const BiquadStep& step) noexcept
{
    inHistory[0] = step.x2;
    inHistory[1] = step.x1;
    outHistory[0] = step.y2;
    outHistory[1] = step.y1;
}

void FiltBiQuad::vDSP_processPair(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b,
                                  const float* inB, float* outB, unsigned n) noexcept
{
    BiquadStep sa = a.blockStep(), sb = b.blockStep();
    for (unsigned i = 0; i < n; ++i)
    {
        const float xa = inA[i];
        const float xb = inB[i];
        outA[i] = sa.tick(xa);
        outB[i] = sb.tick(xb);
    }
    a.keepBlockHistory(sa);
    b.keepBlockHistory(sb);
}
