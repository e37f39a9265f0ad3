/*
 * Filters one input channel through a high-pass and a low-pass, feeds the result to a bank of
 * parallel combs (early part) and to a twelve-line feedback network (late part), equalises both,
 * and mixes them through a pre-delay with the dry signal. The sample path (process) keeps its
 * delay lines and decay filter states in double precision; the block path (runBlock) cuts the
 * signal into runs no longer than the shortest network line and keeps its network in separate
 * float rings. Two engines can also run side by side through runBlockPair, their filter histories
 * then living in the vector lanes of one of them across calls. While that lasts the filter objects
 * are stale, so code that reads or changes them calls settlePair first.
 */
#include "fx/time/reverb/fdn/FDNReverb.h"

#include "fx/time/reverb/fdn/FDNNetworkWide.h"
#include "fx/time/reverb/fdn/RingPieces.h"

#include "dsp/FxFormat.h"
#include "platform/VectorDSP.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Network lengths at 44.1 kHz, then the early comb lengths.
constexpr float dlens[FDNReverb::kNumLines] = {1531, 1579, 1583, 1621, 1637, 1697, 1759, 1993, 2063,
                                               2089, 2593, 2791, 298,  1034, 942,  284,  86,   208};
// Output gain of each early comb, in the order of the comb lengths above; the two trailing zeros
// lie past the six combs.
constexpr float gainE[8] = {0.490154f, 0.48868f, 0.47646f, 0.463416f, 0.439657f, 0.424322f, 0.0f, 0.0f};

// Row-major feedback matrix: entry 12 k + j is the weight of line j's output in line k's input.
// The squares of the first row sum to about 1, so that row mixes without adding gain, and the
// decay is left to the line filters.
constexpr std::array<double, 144> kMatrix = {
    0.39105,  0.19408,  0.75526,  0.22117,  0.14305,  -0.09921, -0.23557, -0.14514, 0.20990,  -0.08663,
    -0.08983, 0.15359,  -0.35029, 0.45350,  0.31538,  0.04589,  -0.59780, -0.17525, 0.13334,  -0.03104,
    -0.33780, -0.03967, 0.16316,  -0.14468, -0.24689, -0.42354, 0.31640,  -0.30485, -0.29052, 0.12590,
    0.36162,  -0.08020, 0.27837,  -0.15785, -0.45438, 0.14245,  -0.54132, -0.05732, 0.03346,  0.46473,
    0.44818,  -0.11997, 0.01722,  -0.13525, -0.10359, -0.40709, -0.20369, -0.18658, 0.07121,  -0.28958,
    0.20474,  -0.47441, 0.16673,  -0.40355, -0.07937, 0.30528,  -0.20741, -0.42376, 0.32941,  -0.15109,
    -0.19273, 0.39390,  0.06586,  -0.48663, 0.37156,  0.41879,  0.04751,  -0.28685, -0.17241, -0.13231,
    0.11971,  0.32713,  0.14106,  0.10295,  0.07528,  0.07106,  0.32063,  -0.33898, 0.76439,  0.12451,
    -0.14801, 0.30035,  -0.02237, 0.16931,  0.27373,  -0.17479, 0.10163,  0.31857,  -0.09823, 0.57417,
    0.18936,  0.33265,  -0.44074, -0.30247, 0.04939,  0.09319,  -0.42792, -0.05120, 0.32300,  -0.01651,
    0.19051,  0.20404,  -0.20709, 0.58598,  0.06391,  0.48860,  0.05169,  -0.00137, -0.04019, -0.48098,
    0.14605,  0.02484,  -0.00031, -0.08495, -0.20186, -0.45835, -0.55774, 0.38932,  0.02357,  0.15441,
    -0.22041, -0.15717, -0.07476, 0.25843,  -0.13138, -0.13418, 0.00943,  0.01223,  0.26184,  -0.14170,
    0.51613,  0.68103,  0.00720,  0.18753,  -0.18814, -0.06308, -0.07096, -0.28201, -0.28851, 0.31306,
    -0.28459, -0.10546, -0.56741, 0.49551};

// Derives the float table from the double one at compile time, so that the two paths mix with the
// same matrix and an edit to kMatrix reaches both.
constexpr std::array<float, 144> singlePrecision(const std::array<double, 144>& m)
{
    std::array<float, 144> f{};
    for (size_t i = 0; i < m.size(); ++i)
        f[i] = static_cast<float>(m[i]);
    return f;
}

constexpr auto kMatrixFloat = singlePrecision(kMatrix);

// The AVX2 form's columns (see FdnNetworkWide::Frames).
struct FrameColumns
{
    // One column per network line and a last one for the late input; lanes 13 to 15 stay zero from
    // the value initialisation.
    float c[FDNReverb::kNumNetworkLines + 1][16];
};

// Turns the row-major matrix into columns, so that one line's output, broadcast over a column,
// adds its share to the twelve line inputs at once. A thirteenth lane gets the late output from
// the same product.
constexpr FrameColumns frameColumns(const std::array<double, 144>& m)
{
    constexpr int lines = FDNReverb::kNumNetworkLines;
    FrameColumns f{};
    for (int j = 0; j < lines; ++j)
    {
        // The sum is taken over the rounded floats, not over the double entries, so that lane 12
        // agrees with the weights the other lanes really use.
        double sum = 0.0;
        for (int k = 0; k < lines; ++k)
        {
            const auto v = static_cast<float>(m[static_cast<size_t>(lines * k + j)]);
            f.c[j][k] = v;
            sum += static_cast<double>(v);
        }
        // Adding up the twelve rows equals weighting each output by its column's sum: outputs o0
        // and o1 contribute o0 * sum0 + o1 * sum1 to the late signal, with no horizontal addition.
        f.c[j][lines] = static_cast<float>(sum);
    }
    // The late input enters each line with weight 1. Its lane 12 stays 0, so that the late output
    // holds only what comes out of the lines, as in process, which adds c before the input joins
    // it.
    for (int k = 0; k < lines; ++k)
        f.c[lines][k] = 1.0f;
    return f;
}

constexpr FrameColumns kFrameColumns = frameColumns(kMatrix);

// Line-major rings, or the frames of the longest with their guard frames and spare floats.
constexpr size_t kNetworkStorage = std::max(
    static_cast<size_t>(FDNReverb::kNumNetworkLines) * (FDNReverb::kLineSize + 16),
    static_cast<size_t>(FDNReverb::kNumNetworkLines) * (FDNReverb::kLineSize + FdnNetworkWide::kGuardFrames) +
        4);

constexpr auto kParameters = uniformParameters<FDNReverb::kNumParameters>({0.2f});

long delayAt(int line, float fs) noexcept
{
    const auto d = static_cast<long>(static_cast<double>(dlens[line] * fs) / 44100.0);
    return std::clamp(d, 1L, static_cast<long>(FDNReverb::kLineSize - 1));
}

// Decibels to an amplitude factor: 0 gives 1, 20 gives 10, -20 gives 0.1.
float dbGain(float x) noexcept
{
    return std::pow(10.0f, x / 20.0f);
}

// Filter corners held below the Nyquist frequency: above it the bilinear design is unstable (the
// input low-pass reaches 15 kHz, above the Nyquist frequency of 22.05 kHz).
float belowNyquist(float f) noexcept
{
    // At 22.05 kHz the limit is 10804.5 Hz, so a corner of 15 kHz is pulled down to it; at 44.1
    // kHz it is 21609 Hz and the corners used here, 15 kHz at most, pass unchanged.
    return std::min(f, 0.49f * LibCommon::sampleRate);
}

// Linear map of a 0 to 1 parameter onto base to base + span, computed in double and rounded once:
// 0.2 and 4.8 give the range 0.2 to 5.
float term(double base, double span, float p) noexcept
{
    return static_cast<float>(base + span * static_cast<double>(p));
}
} // namespace

const std::array<double, 144> FDNReverb::FB = kMatrix;
const std::array<float, 144> FDNReverb::FB_vDSP = kMatrixFloat;

// Runs the filter from a local copy of its coefficients and float history, then writes the history
// back, so that the next call continues the signal. This history is separate from the double state
// that process uses. Each input is read before its output is stored, so src and dst may be the
// same buffer.
void FDNReverb::HalfBiquad::ProcessBlock(const float* src, float* dst, int n) noexcept
{
    BiquadStep s{coeffs[0], coeffs[1], coeffs[2], coeffs[3], coeffs[4], x1, x2, y1, y2};
    for (int i = 0; i < n; ++i)
        dst[i] = s.tick(src[i]);
    x1 = s.x1;
    x2 = s.x2;
    y1 = s.y1;
    y2 = s.y2;
}

FDNReverb::FDNReverb()
    : m_lines(static_cast<size_t>(kNumLines) * kLineStride, 0.0), m_networkLines(kNetworkStorage, 0.0f),
      m_pre(kPreDelaySize, 0.0f), m_pairLanes(std::make_unique<PairLanes>())
{
    // The network storage is already sized for the larger of the two ring layouts, so whichever
    // form is picked here needs no other allocation.
    m_form = FdnNetworkWide::form();
    defineParameters(kParameters);
    setLineDelays();
    reapplyParameters();
}

// Derives delays, ring masks and the run limits from the current sample rate. The stored samples
// are not moved to suit new masks, which is why reset clears the lines before calling this.
void FDNReverb::setLineDelays() noexcept
{
    for (int k = 0; k < kNumLines; ++k)
    {
        const long d = delayAt(k, LibCommon::sampleRate);
        m_delay[static_cast<size_t>(k)] = d;
        // The ring is the smallest power of two that holds the delay plus a whole run, capped at
        // the line's storage. With less room, the writes of a run would overwrite samples the same
        // run still has to read. For a run of 64, a delay of 86 asks for 151 and gets 256, hence
        // the mask 255.
        long ring = 1;
        while (ring < d + kNetworkRun + 1 && ring < kLineSize)
            ring *= 2;
        m_mask[static_cast<size_t>(k)] = ring - 1;
    }
    // The network lines come first in m_delay and the combs after them; the two minima bound how
    // many samples each group can process before it would read its own writes.
    const auto* network = m_delay.data();
    m_iShortestNetworkLine = static_cast<int>(*std::min_element(network, network + kNumNetworkLines));
    m_iShortestComb = static_cast<int>(*std::min_element(network + kNumNetworkLines, network + kNumLines));
    // The network lines share the largest of their masks, because they are written at one index
    // and, in the frame layout, lie interleaved in a single ring.
    m_networkMask = *std::max_element(m_mask.begin(), m_mask.begin() + kNumNetworkLines);
}

// Silences both sets of lines, the double ones and the float network rings, and the pre-delay.
// Filter histories are left alone; clearFilters handles those.
void FDNReverb::clearLines() noexcept
{
    std::fill(m_lines.begin(), m_lines.end(), 0.0);
    std::fill(m_networkLines.begin(), m_networkLines.end(), 0.0f);
    m_iWrite = 0;
    m_iNetworkWrite = 0;
    std::fill(m_pre.begin(), m_pre.end(), 0.0f);
    m_iPreWrite = 0;
    // The delay itself is zeroed too, so a caller has to have the parameters applied again
    // afterwards, as reset does.
    m_iPreDelay = 0;
}

// The order matters: histories go back to their filters first, the lines are emptied before their
// delays and masks may change with the sample rate, and the coefficients, which depend on that
// rate as well, come last.
void FDNReverb::reset()
{
    settlePair();
    clearLines();
    setLineDelays();
    reapplyParameters();
}

// Settling comes first: histories still held in the lanes would otherwise be written back over the
// cleared ones at the next settlePair.
void FDNReverb::clearFilters() noexcept
{
    settlePair();
    for (FiltBiQuad* f : chainFilters())
        f->clearBuffer();
    for (HalfBiquad& h : m_lineFilters)
        h.clearHistory();
    // The wide form's unfinished group of sixteen and the output before it are filter history as
    // well, kept in the engine rather than in HalfBiquad, so they have to be cleared here.
    std::memset(m_partial, 0, sizeof m_partial);
    std::memset(m_carry, 0, sizeof m_carry);
}

// The lanes of a pair hold copies of the coefficients. Settling ends the pairing, so that the next
// runBlockPair loads the filters again and picks up what is changed here.
void FDNReverb::applyParameter(int index, float value) noexcept
{
    settlePair();
    // Several filters depend on two or three parameters. The one being set is taken from the
    // argument and the others from the store, so the result does not rely on the new value having
    // been stored already.
    const auto p = [&](int i) { return i == index ? value : param(i); };
    switch (index)
    {
    case 0:
        // Maps 0 to 1 onto -15 to +15 dB, with unity at 0.5; a value of 0.2 gives -9 dB, a factor
        // of about 0.355.
        m_fDry = dbGain(30.0f * value - 15.0f);
        break;
    case 1:
        m_fEarly = dbGain(18.0f * value - 9.0f);
        break;
    case 2:
        // Covers -24 to +24 dB. This level scales what enters the network, not what leaves it, so
        // a change is heard only as new input comes round the lines.
        m_fLate = dbGain(48.0f * value - 24.0f);
        break;
    case 3:
    case 4:
        m_inHP.setHP(0.0f, belowNyquist(20.0f + 480.0f * p(3)), term(0.2, 4.8, p(4)));
        break;
    case 5:
    case 6:
        m_inLP.setLP(0.0f, belowNyquist(1000.0f + 14000.0f * p(5)), term(0.2, 4.8, p(6)));
        break;
    case 7:
    case 8:
    case 9:
        // The shelves' first argument runs from -30 to +10 and is zero at a parameter value of
        // 0.75, not at the middle. Their parameters come in the order frequency, third argument,
        // first argument.
        m_earlyLS.setLS(40.0f * p(9) - 30.0f, belowNyquist(20.0f + 480.0f * p(7)), term(0.2, 9.8, p(8)));
        break;
    case 10:
    case 11:
    case 12:
        // Unlike the shelves, the peak filter has its first argument at the middle index (11) and
        // its third at the last (12); the late filters repeat both orders.
        m_earlyPK.setPK(30.0f * p(11) - 15.0f, belowNyquist(100.0f + 4900.0f * p(10)), term(0.2, 9.8, p(12)));
        break;
    case 13:
    case 14:
    case 15:
        m_earlyHS.setHS(40.0f * p(15) - 30.0f, belowNyquist(1000.0f + 9000.0f * p(13)),
                        term(0.2, 9.8, p(14)));
        break;
    case 16:
    case 17:
    case 18:
        m_lateLS.setLS(40.0f * p(18) - 30.0f, belowNyquist(20.0f + 480.0f * p(16)), term(0.2, 9.8, p(17)));
        break;
    case 19:
    case 20:
    case 21:
        m_latePK.setPK(30.0f * p(20) - 15.0f, belowNyquist(100.0f + 4900.0f * p(19)), term(0.2, 9.8, p(21)));
        break;
    case 22:
    case 23:
    case 24:
        m_lateHS.setHS(40.0f * p(24) - 30.0f, belowNyquist(1000.0f + 9000.0f * p(22)), term(0.2, 9.8, p(23)));
        break;
    case 25:
        // Decay time in seconds, from 0.01 to 10; the offset keeps it above zero, since
        // designShelf divides by it.
        m_rt60Low = 0.01 + 9.99 * static_cast<double>(value);
        designLines();
        break;
    case 26:
        m_rt60High = 0.01 + 5.99 * static_cast<double>(value);
        designLines();
        break;
    case 27:
        // Exponential sweep from 50 Hz to 50 * 320 = 16000 Hz; the middle of the range gives about
        // 894 Hz.
        m_crossover = 50.0 * std::pow(10.0, 2.5051499783199058 * static_cast<double>(value));
        designLines();
        break;
    case 28:
        m_fMix = value;
        break;
    case 29:
        // Up to a tenth of a second: at 48 kHz a value of 0.5 gives 2400 samples. The cap of one
        // less than the ring keeps the read position off the slot being written and leaves
        // preDelayRun a piece of at least one sample.
        m_iPreDelay = std::clamp(static_cast<int>(LibCommon::sampleRate * 0.1 * static_cast<double>(value)),
                                 0, kPreDelaySize - 1);
        break;
    case 30:
        m_earlyPresence.setPK(7.5f, belowNyquist(250.0f + 750.0f * value), 1.0f);
        break;
    default:
        break;
    }
}

// Gives each network line the loss it needs for its own length, so that long and short lines decay
// at the same rate. Each design is read from the m_shelf members right after the call, before the
// next line overwrites them.
void FDNReverb::designLines() noexcept
{
    for (int k = 0; k < kNumNetworkLines; ++k)
    {
        const long length = delayAt(k, LibCommon::sampleRate);
        designShelf(nullptr, length, m_crossover, m_rt60Low, m_rt60High);
        HalfBiquad& h = m_lineFilters[static_cast<size_t>(k)];
        // The double members serve process and the float coeffs serve the block forms, so both
        // have to be written together. The zeros make a first-order filter out of the second-order
        // layout b0 b1 b2 a1 a2.
        h.a1 = m_shelfA1;
        h.b0 = m_shelfB0;
        h.b1 = m_shelfB1;
        h.coeffs[0] = static_cast<float>(m_shelfB0);
        h.coeffs[1] = static_cast<float>(m_shelfB1);
        h.coeffs[2] = 0.0f;
        h.coeffs[3] = static_cast<float>(m_shelfA1);
        h.coeffs[4] = 0.0f;
        // Fills the powers that the wide form uses in place of a1: with a1 = -0.5 they are 0.5,
        // 0.25, 0.125 and so on. They start from the rounded float coefficient, the one the other
        // block forms recur with.
        float power = 1.0f;
        for (float& r : m_rise[k])
            r = power *= -h.coeffs[3];
    }
}

// Designs a first-order shelf with gain gL at zero frequency and gH at the Nyquist frequency by
// the bilinear transform. The result is left in m_shelfB0, m_shelfB1 and m_shelfA1; the pointer
// argument is not used.
void FDNReverb::designShelf(double*, long length, double crossover, double rt60Low, double rt60High) noexcept
{
    const double fs = LibCommon::sampleRate;
    // A signal passes the line once every length / fs seconds and should lose 60 dB over the decay
    // time. For 1531 samples at 44.1 kHz and a decay of 1 s that is 2.08 dB a pass, hence a gain
    // of about 0.787.
    const double e = -60.0 * static_cast<double>(length) / fs;
    const double gL = std::pow(10.0, e / (20.0 * rt60Low));
    const double gH = std::pow(10.0, e / (20.0 * rt60High));
    const double K = 2.0f * LibCommon::sampleRate;
    // The tangent warps the crossover beforehand, so that it lands on the wanted frequency after
    // the bilinear transform; 6.2832 stands for two pi.
    const double w = K * std::tan(crossover * 6.2832 / K);
    // Moving the pole by the root of the gain ratio puts the gain at the crossover at sqrt(gL *
    // gH), halfway between the two shelves in decibels.
    const double mw = w * std::sqrt(gH / gL);
    const double A = K * gH / mw;
    const double B = K / mw;
    m_shelfB0 = (gL + A) / (1.0 + B);
    m_shelfB1 = (gL - A) / (1.0 + B);
    m_shelfA1 = (1.0 - B) / (1.0 + B);
}

// Designs a peaking filter with unity gain at zero frequency and gain G at the centre, and leaves
// b0, b1, b2, a1, a2, divided by a0, in m_parametric.
void FDNReverb::designParametric(double*, double frequency, double gainDb, double q) noexcept
{
    const double K = 2.0f * LibCommon::sampleRate;
    const double w = K * std::tan(frequency * 6.2832 / K);
    const double G = std::pow(10.0, gainDb / 20.0);
    // The ratio nq / dq is G in both branches. Putting G on the numerator for a boost and on the
    // denominator for a cut makes a cut of some decibels the exact inverse of the equal boost.
    const double nq = G > 1.0 ? G / (w * q) : 1.0 / (w * q);
    const double dq = G > 1.0 ? 1.0 / (w * q) : 1.0 / (G * w * q);
    const double c = K * K / (w * w);
    const double a0 = 1.0 + dq * K + c;
    m_parametric = {(1.0 + nq * K + c) / a0, (2.0 - 2.0 * c) / a0, (1.0 - nq * K + c) / a0,
                    (2.0 - 2.0 * c) / a0, (1.0 - dq * K + c) / a0};
}

// Shows whatever parameter is asked for on a scale of 0 to 10, not in its own unit: 0.2 reads
// "2.0".
std::wstring FDNReverb::getParameterText(int index)
{
    return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(getParameter(index)));
}

// Every line is written at one shared index that runs forwards through its storage; a line of
// delay D reads what was written D samples earlier.
void FDNReverb::advance() noexcept
{
    // The index runs over the full storage even where a ring is shorter; masking still works,
    // because the ring sizes are powers of two that divide it.
    m_iWrite = m_iWrite >= kLineSize - 1 ? 0 : m_iWrite + 1;
}

// One sample through the parallel combs. It leaves the write index alone, so the caller has to
// call advance afterwards; process first writes its network lines at the same index.
double FDNReverb::combBank(double x) noexcept
{
    double early = 0.0;
    for (int j = 0; j < kNumCombLines; ++j)
    {
        const int k = kNumNetworkLines + j;
        double* l = line(k);
        const double v = l[at(k, m_iWrite - m_delay[static_cast<size_t>(k)])];
        // Half of what comes out goes back in, so a single pulse returns at 1, 0.5, 0.25 and so
        // on, one comb length apart. The old sample is read before this store.
        l[at(k, m_iWrite)] = x + 0.5 * v;
        early += static_cast<double>(gainE[j]) * v;
    }
    return early;
}

namespace
{
// The two input filters in series over both engines' signals, their states in registers for
// the run (held in an array, they would stay in memory).
void inputPairs(StereoSteps::BiquadPair (&f)[2], const float* inA, const float* inB, float* outA, float* outB,
                int n) noexcept
{
    using namespace StereoSteps;
    BiquadPair first = f[0], second = f[1];
    for (int i = 0; i < n; ++i)
    {
        const __m128 v = second.tick(first.tick(lanes(inA[i], inB[i])));
        outA[i] = left(v);
        outB[i] = right(v);
    }
    f[0] = first;
    f[1] = second;
}

// Two shelves (double state) over both engines' signals.
void shelvesPair(BiquadTdfStep (&s)[2], const float* inA, const float* inB, float* outA, float* outB,
                 int n) noexcept
{
    using namespace StereoSteps;
    // The double states are unpacked from both engines' shelves here and returned by keep after
    // the loop; without that call the next block would start from old states.
    TransposedPair shelf(s[0], s[1]);
    for (int i = 0; i < n; ++i)
    {
        const __m128 y = shelf.tick(lanes(inA[i], inB[i]));
        outA[i] = left(y);
        outB[i] = right(y);
    }
    shelf.keep(s[0], s[1]);
}

// n samples of a ring of mask + 1 from index i on (wrapped), into dst.
template <typename T> void copyFromRing(const T* ring, long mask, long i, T* dst, int n) noexcept
{
    // The mask also wraps negative indices: with a mask of 255, i = -10 gives 246. A copy of 64
    // samples then takes 10 from the end of the ring and 54 from its start. n must not exceed the
    // ring, as only one wrap is handled.
    const long from = i & mask;
    const long first = std::min<long>(n, mask + 1 - from);
    RingPieces::copy(ring + from, dst, first);
    RingPieces::copy(ring, dst + first, n - first);
}

template <typename T> void copyToRing(const T* src, T* ring, long mask, long i, int n) noexcept
{
    const long to = i & mask;
    const long first = std::min<long>(n, mask + 1 - to);
    RingPieces::copy(src, ring + to, first);
    RingPieces::copy(src + first, ring, n - first);
}
} // namespace

namespace
{
// Two samples at a time, in the lanes of one vector, from sample `from` on (the wider forms leave
// the last samples to this one).
void combsPlain(const float* x, const double* const* vp, double* const* wp, const double* g, float* early,
                int from, int n) noexcept
{
    constexpr int kNumCombLines = FDNReverb::kNumCombLines;
    const __m128d half = _mm_set1_pd(0.5);
    int i = from;
    for (; i + 2 <= n; i += 2)
    {
        // Loads exactly two floats, so that nothing past x[n - 1] is read, and widens them to
        // double.
        const __m128d xi =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i))));
        __m128d sum = _mm_setzero_pd();
#pragma GCC unroll 6
        for (int j = 0; j < kNumCombLines; ++j)
        {
            const __m128d vj = _mm_loadu_pd(vp[j] + i);
            _mm_storeu_pd(wp[j] + i, _mm_add_pd(xi, _mm_mul_pd(half, vj)));
            sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(g[j]), vj));
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(early + i), _mm_cvtpd_ps(sum));
    }
    // An odd last sample, with the same operations in the same comb order as the vector loop, so
    // that a sample's result does not depend on which loop handled it.
    for (; i < n; ++i)
    {
        const auto xi = static_cast<double>(x[i]);
        double sum = 0.0;
        for (int j = 0; j < kNumCombLines; ++j)
        {
            wp[j][i] = xi + 0.5 * vp[j][i];
            sum += g[j] * vp[j][i];
        }
        early[i] = static_cast<float>(sum);
    }
}
} // namespace

// combBank and advance over n samples. Where every comb is longer than the run, no comb reads
// what the run writes, so each comb runs over the whole run at once, and each sum still adds the
// combs in order.
void FDNReverb::combRun(const float* x, float* early, int n) noexcept
{
    // A run longer than the shortest comb would have to read samples it has yet to write, so it
    // goes sample by sample. At 22.05 kHz the 86-sample comb is 43 long, and a run of 64 takes
    // this path.
    if (n > m_iShortestComb)
    {
        for (int i = 0; i < n; ++i)
        {
            early[i] = static_cast<float>(combBank(static_cast<double>(x[i])));
            advance();
        }
        return;
    }
    // Each comb read and written where it lies in its ring, through v and w where its run wraps.
    double v[kNumCombLines][kNetworkRun], w[kNumCombLines][kNetworkRun];
    const double* vp[kNumCombLines];
    double* wp[kNumCombLines];
    for (int j = 0; j < kNumCombLines; ++j)
    {
        const auto k = static_cast<size_t>(kNumNetworkLines + j);
        double* l = line(static_cast<int>(k));
        const long ring = m_mask[k] + 1;
        // Each comb has its own mask, so the one shared write index lands at a different place in
        // each ring.
        const long from = (m_iWrite - m_delay[k]) & m_mask[k], to = m_iWrite & m_mask[k];
        vp[j] = l + from;
        if (from + n > ring)
        {
            copyFromRing(l, m_mask[k], from, v[j], n);
            vp[j] = v[j];
        }
        // A wrapping write is staged in w and copied to the ring only after the forms below have
        // run.
        wp[j] = to + n > ring ? w[j] : l + to;
    }
    double g[kNumCombLines];
    for (int j = 0; j < kNumCombLines; ++j)
        g[j] = static_cast<double>(gainE[j]);
    // The wider forms return how many samples they finished, and combsPlain goes on from there;
    // for the plain form that is from 0.
    int done = 0;
    if (m_form == FdnNetworkWide::Form::wide16)
        done = FdnNetworkWide::avx2::combs8(x, vp, wp, g, early, n);
    else if (m_form == FdnNetworkWide::Form::frames)
        done = FdnNetworkWide::avx2::combs4(x, vp, wp, g, early, n);
    combsPlain(x, vp, wp, g, early, done, n);
    // These copies need the write index from before the run, so it moves only after them. The
    // pointer comparison tells which combs were staged.
    for (int j = 0; j < kNumCombLines; ++j)
    {
        const auto k = static_cast<size_t>(kNumNetworkLines + j);
        if (wp[j] == w[j])
            copyToRing(w[j], line(static_cast<int>(k)), m_mask[k], m_iWrite, n);
    }
    // Equal to n calls of advance, as long as kLineSize is a power of two.
    m_iWrite = (m_iWrite + n) & (kLineSize - 1);
}

// preDelayed over n samples: the writes of a piece first, then its reads, in pieces the ring
// holds with their delay (the same samples as one by one).
void FDNReverb::preDelayRun(const float* e, const float* l, const float* dry, float* out, int n) noexcept
{
    float* const pre = m_pre.data();
    const int delay = m_iPreDelay;
    const float mix = m_fMix;
    const double dryGain = static_cast<double>(m_fDry) * (1.0 - static_cast<double>(m_fMix));
    // Within a piece the writes come before the reads, so a piece may not be long enough to
    // overwrite delayed samples still to be read. The ring size less the delay is that limit; a
    // delay of 0 allows the whole ring.
    const int piece = kPreDelaySize - delay;
    for (int done = 0; done < n; done += piece)
    {
        const int m = std::min(n - done, piece);
        const int w = m_iPreWrite;
        // Writes go first because a delay shorter than the piece reads samples written in this
        // same piece; with a delay of 0 they are all of them.
        RingPieces::forEach(w, m, kPreDelaySize,
                            [&](int at, int i, int count) noexcept
                            {
                                for (int k = 0; k < count; ++k)
                                    pre[at + k] = mix * e[done + i + k] + mix * l[done + i + k];
                            });
        RingPieces::forEach(RingPieces::back(w, delay, kPreDelaySize), m, kPreDelaySize,
                            [&](int at, int i, int count) noexcept
                            {
                                for (int k = 0; k < count; ++k)
                                    out[done + i + k] =
                                        static_cast<float>(static_cast<double>(pre[at + k]) +
                                                           dryGain * static_cast<double>(dry[done + i + k]));
                            });
        m_iPreWrite = (w + m) % kPreDelaySize;
    }
}

// One sample of the same pre-delay. It stores before it reads, so that a delay of 0 returns the
// current sample. The wet signal is scaled on its way in and the dry one on its way out, so a
// change of mix reaches the wet part only after the delay.
float FDNReverb::preDelayed(float early, float late, float dry) noexcept
{
    m_pre[static_cast<size_t>(m_iPreWrite)] = m_fMix * early + m_fMix * late;
    int r = m_iPreWrite - m_iPreDelay;
    if (r < 0)
        r += kPreDelaySize;
    m_iPreWrite = m_iPreWrite >= kPreDelaySize - 1 ? 0 : m_iPreWrite + 1;
    return static_cast<float>(static_cast<double>(m_pre[static_cast<size_t>(r)]) +
                              static_cast<double>(m_fDry) * (1.0 - static_cast<double>(m_fMix)) *
                                  static_cast<double>(dry));
}

// The sample-by-sample path, on channel 0 only. Its network lives in m_lines at m_iWrite and its
// line filters in HalfBiquad::state, neither of which the block path's network uses, so a tail
// does not carry over from one path to the other.
void FDNReverb::process(float** in, float** out, int n) noexcept
{
    const double lateIn = static_cast<double>(m_fLate) * 0.5;
    for (int i = 0; i < n; ++i)
    {
        const double x = m_inLP.tick(m_inHP.tick(in[0][i]));
        float e = static_cast<float>(combBank(x));
        for (FiltBiQuad* f : {&m_earlyLS, &m_earlyHS, &m_earlyPK, &m_earlyPresence})
            e = f->tick(e);
        e = static_cast<float>(static_cast<double>(e) * static_cast<double>(m_fEarly));
        // The twelve outputs are collected first, since each row of the matrix needs all of them.
        double o[kNumNetworkLines];
        for (int k = 0; k < kNumNetworkLines; ++k)
            o[k] = line(k)[at(k, m_iWrite - m_delay[static_cast<size_t>(k)])];
        double late = 0.0;
        for (int k = 0; k < kNumNetworkLines; ++k)
        {
            double products[kNumNetworkLines];
            double c = 0.0;
            vDSP_vmulD(FB.data() + 12 * k, 1, o, 1, products, 1, kNumNetworkLines);
            vDSP_sveD(products, 1, &c, kNumNetworkLines);
            HalfBiquad& h = m_lineFilters[static_cast<size_t>(k)];
            const double u = c + lateIn * x;
            // Transposed first-order step: the single state holds b1 * u - a1 * y for the next
            // sample, where the block forms keep the last input and output instead.
            const double y = h.b0 * u + h.state;
            h.state = h.b1 * u - h.a1 * y;
            line(k)[at(k, m_iWrite)] = y;
            // Adds the row before the input was injected, so that the input does not leak
            // undelayed into the late signal.
            late += c;
        }
        // Moves the index once per sample, after both the combs and the network have written at
        // it.
        advance();
        float l = static_cast<float>(late);
        for (FiltBiQuad* f : {&m_lateLS, &m_lateHS, &m_latePK})
            l = f->tick(l);
        out[0][i] = preDelayed(e, l, in[0][i]);
    }
}

void FDNReverb::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    process(p.in, p.out, p.iFrames);
}

void FDNReverb::process_vDSP(float** in, float** out, int n) noexcept
{
    runBlock(in[0], out[0], n);
}

// One pass per sample through every stage, each filter with its block path's arithmetic, so
// that the result does not depend on how the signal is cut into blocks.
void FDNReverb::runBlock(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    // If this engine was last run as half of a pair, its histories are still in the lanes; they
    // have to be back in the filters before blockStep copies them.
    settlePair();
    const std::array<FiltBiQuad*, kNumChainFilters> filters = chainFilters();
    BiquadStep f[kNumChainFilters];
    for (int k = 0; k < kNumChainFilters; ++k)
        f[k] = filters[static_cast<size_t>(k)]->blockStep();
    NetworkState net = loadNetwork();
    // A run within the shortest line reads only samples written before the run, which is what lets
    // networkRun treat its samples in parallel.
    const int longest = std::min(kNetworkRun, m_iShortestNetworkLine);
    for (int done = 0; done < n;)
    {
        const int run = std::min(n - done, longest);
        float x[kNetworkRun], late[kNetworkRun], e[kNetworkRun];
        for (int i = 0; i < run; ++i)
            x[i] = f[1].tick(f[0].tick(in[done + i]));
        networkRun(net, x, late, run);
        combRun(x, e, run);
        for (int i = 0; i < run; ++i)
        {
            e[i] = f[5].tick(f[4].tick(f[3].tick(f[2].tick(e[i])))) * m_fEarly;
            late[i] = f[8].tick(f[7].tick(f[6].tick(late[i])));
        }
        preDelayRun(e, late, in + done, out + done, run);
        done += run;
    }
    // The loop worked on local copies, so the histories go back here; the next block or a
    // parameter change then finds the filters up to date.
    for (int k = 0; k < kNumChainFilters; ++k)
        filters[static_cast<size_t>(k)]->keepBlockHistory(f[k]);
    storeNetwork(net);
}

// The nine filters of both engines: the input pair in lanes 0 and 1; the first three early
// filters in lanes 0 and 1 beside the three late filters in lanes 2 and 3; the last early filter
// in lanes 0 and 1 (its lanes 2 and 3 all zero).
// Where AVX2 runs, the early and late filters lie in the lanes of `skewed` instead.
struct FDNReverb::PairChains
{
    StereoSteps::BiquadPair input[2];
    StereoSteps::BiquadPair mixed[3];
    StereoSteps::BiquadPair last;
    // Set by takePair from the holder's form; it tells whether the early and late histories lie in
    // `skewed` or in `mixed` and `last`, so settlePair knows where to read them.
    bool wide = false;
    FdnNetworkWide::ChainLanes skewed;
};

struct FDNReverb::PairLanes
{
    // Each engine owns one of these, but only the holder's is in use: net[0] is the holder's
    // network state, net[1] its partner's.
    PairChains c;
    NetworkState net[2];
};

// A partner still linked would keep a pointer to a dead engine, and histories held here would be
// lost to it; settling returns them and cuts the link.
FDNReverb::~FDNReverb()
{
    settlePair();
}

namespace
{
// The steps of s in lanes 0 .. count - 1, zero in the other lanes; built in registers (lanes
// stored one by one and loaded as a vector would wait for the stores).
StereoSteps::BiquadPair inLanes(const BiquadStep* const* s, int count) noexcept
{
    // Gathers one member across the lanes. An entry of s is read only below count, so an array of
    // two pointers is enough for two lanes.
    const auto member = [&](float BiquadStep::*m) noexcept
    {
        const auto lane = [&](int l) noexcept { return l < count ? s[l]->*m : 0.0f; };
        return _mm_setr_ps(lane(0), lane(1), lane(2), lane(3));
    };
    StereoSteps::BiquadPair p;
    p.b0 = member(&BiquadStep::b0);
    p.b1 = member(&BiquadStep::b1);
    p.b2 = member(&BiquadStep::b2);
    p.a1 = member(&BiquadStep::a1);
    p.a2 = member(&BiquadStep::a2);
    p.x1 = member(&BiquadStep::x1);
    p.x2 = member(&BiquadStep::x2);
    p.y1 = member(&BiquadStep::y1);
    p.y2 = member(&BiquadStep::y2);
    return p;
}

// The history of lane l of p, into s.
void keepLane(const StereoSteps::BiquadPair& p, int l, BiquadStep& s) noexcept
{
    // Only the history is taken back; the coefficients in the lanes are copies, and the filters
    // still have their own.
    alignas(16) float h[4][4];
    _mm_store_ps(h[0], p.x1);
    _mm_store_ps(h[1], p.x2);
    _mm_store_ps(h[2], p.y1);
    _mm_store_ps(h[3], p.y2);
    s.x1 = h[0][l];
    s.x2 = h[1][l];
    s.y1 = h[2][l];
    s.y2 = h[3][l];
}
} // namespace

namespace
{
// The filters' histories back from the lanes (ChainLanes' members 5 .. 8).
void fromLanes(const float (*v)[8], int first, int count, BiquadStep (&steps)[2][9]) noexcept
{
    for (int l = 0; l < 8; ++l)
    {
        // Skips the idle lanes of the late chains. With first = 6 and count = 3, lane 5 is engine
        // 1's filter 7, whereas lane 3 would give index 9, past the nine steps.
        if (l % 4 >= count)
            continue;
        BiquadStep& s = steps[l / 4][first + l % 4];
        s.x1 = v[5][l];
        s.x2 = v[6][l];
        s.y1 = v[7][l];
        s.y2 = v[8][l];
    }
}
} // namespace

std::array<FiltBiQuad*, FDNReverb::kNumChainFilters> FDNReverb::chainFilters() noexcept
{
    // The order is relied on by index elsewhere: 0 and 1 are the input pair, 2 to 5 the early
    // chain, 6 to 8 the late chain. A change here has to be matched in runBlock, takePair and
    // settlePair.
    return {&m_inHP,          &m_inLP,   &m_earlyLS, &m_earlyHS, &m_earlyPK,
            &m_earlyPresence, &m_lateLS, &m_lateHS,  &m_latePK};
}

// Runs two engines over n samples each, optionally with a shelf per engine in front. The pairing
// outlasts the call, so that consecutive blocks with the same two engines in the same order skip
// the loading and storing of filters.
void FDNReverb::runBlockPair(FDNReverb& a, const float* inA, float* outA, FDNReverb& b, const float* inB,
                             float* outB, int n, BiquadTdfStep (*shelves)[2]) noexcept
{
    if (n <= 0)
        return;
    const int longest = std::min(kNetworkRun, a.m_iShortestNetworkLine);
    if (longest != std::min(kNetworkRun, b.m_iShortestNetworkLine))
    {
        // Runs of different lengths: one engine after the other.
        if (shelves != nullptr)
        {
            // The shelved signal is written to the output buffers, which then serve as the
            // engines' input, in place.
            shelvesPair(*shelves, inA, inB, outA, outB, n);
            inA = outA;
            inB = outB;
        }
        a.runBlock(inA, outA, n);
        b.runBlock(inB, outB, n);
        return;
    }
    // Also true when the two engines come in swapped order, since the lanes belong to the one
    // passed as a. Both are settled because either may still be paired with a third engine.
    if (!a.m_holdsPair || a.m_partner != &b)
    {
        a.settlePair();
        b.settlePair();
        takePair(a, b);
    }
    PairLanes& p = *a.m_pairLanes;
    for (int done = 0; done < n;)
    {
        const int run = std::min(n - done, longest);
        runPair(a, inA + done, outA + done, b, inB + done, outB + done, run, p.c, p.net, shelves);
        done += run;
    }
}

// The filters of both engines into a's lanes, which hold their histories from now on.
void FDNReverb::takePair(FDNReverb& a, FDNReverb& b) noexcept
{
    // Expects both engines to be settled: it reads the filter objects, which would be stale while
    // another pairing holds their histories.
    const std::array<FiltBiQuad*, kNumChainFilters> filters[2] = {a.chainFilters(), b.chainFilters()};
    BiquadStep steps[2][kNumChainFilters];
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < kNumChainFilters; ++k)
            steps[e][k] = filters[e][static_cast<size_t>(k)]->blockStep();
    PairChains& c = a.m_pairLanes->c;
    for (int k = 0; k < 2; ++k)
        c.input[k] = inLanes(std::array<const BiquadStep*, 2>{&steps[0][k], &steps[1][k]}.data(), 2);
    // The form of a decides for both engines' chains. The input pair keeps its own lanes in either
    // case.
    c.wide = a.m_form != FdnNetworkWide::Form::plain;
    if (c.wide)
        FdnNetworkWide::avx2::intoLanes(steps, c.skewed);
    else
    {
        // Early filter 2 + k shares a vector with late filter 6 + k, so three vector steps do
        // twelve filter steps. The fourth early filter has no late counterpart and goes into
        // `last`.
        for (int k = 0; k < 3; ++k)
            c.mixed[k] = inLanes(std::array<const BiquadStep*, 4>{&steps[0][2 + k], &steps[1][2 + k],
                                                                  &steps[0][6 + k], &steps[1][6 + k]}
                                     .data(),
                                 4);
        c.last = inLanes(std::array<const BiquadStep*, 2>{&steps[0][5], &steps[1][5]}.data(), 2);
    }
    a.m_pairLanes->net[0] = a.loadNetwork();
    a.m_pairLanes->net[1] = b.loadNetwork();
    // Only a is marked as holder, but both point at each other, so that a settlePair on either one
    // finds the lanes.
    a.m_holdsPair = true;
    a.m_partner = &b;
    b.m_partner = &a;
}

// Writes the histories from the lanes back to both engines' filters and ends the pairing. It may
// be called on either engine, as the one without the lanes passes the call to its partner, and
// without a pairing it does nothing, so callers need not check.
void FDNReverb::settlePair() noexcept
{
    if (m_partner == nullptr)
        return;
    if (!m_holdsPair)
    {
        m_partner->settlePair();
        return;
    }
    FDNReverb& a = *this;
    FDNReverb& b = *m_partner;
    const PairChains& c = m_pairLanes->c;
    // Where each filter lies: its vector and engine a's lane (engine b's the next).
    const StereoSteps::BiquadPair* const pairs[kNumChainFilters] = {&c.input[0], &c.input[1], &c.mixed[0],
                                                                    &c.mixed[1], &c.mixed[2], &c.last,
                                                                    &c.mixed[0], &c.mixed[1], &c.mixed[2]};
    BiquadStep steps[2][kNumChainFilters];
    // With the skewed lanes only the two input filters lie in the vectors listed above; reading
    // further entries would bring back values that were not loaded for this pairing.
    for (int k = 0; k < (c.wide ? 2 : kNumChainFilters); ++k)
    {
        // Filters 0 to 5 have the engines in lanes 0 and 1, the late filters 6 to 8 in lanes 2 and
        // 3.
        const int lane = k < 6 ? 0 : 2;
        keepLane(*pairs[k], lane, steps[0][k]);
        keepLane(*pairs[k], lane + 1, steps[1][k]);
    }
    if (c.wide)
    {
        fromLanes(c.skewed.early, 2, 4, steps);
        fromLanes(c.skewed.late, 6, 3, steps);
    }
    const std::array<FiltBiQuad*, kNumChainFilters> filters[2] = {a.chainFilters(), b.chainFilters()};
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < kNumChainFilters; ++k)
            filters[e][static_cast<size_t>(k)]->keepBlockHistory(steps[e][k]);
    a.storeNetwork(m_pairLanes->net[0]);
    b.storeNetwork(m_pairLanes->net[1]);
    a.m_holdsPair = false;
    a.m_partner = nullptr;
    b.m_partner = nullptr;
}

void FDNReverb::runPair(FDNReverb& a, const float* inA, float* outA, FDNReverb& b, const float* inB,
                        float* outB, int run, PairChains& c, NetworkState (&net)[2],
                        BiquadTdfStep (*shelves)[2]) noexcept
{
    using namespace StereoSteps;
    // One run of both engines: shelves and input filters, then each engine's own network and
    // combs, then the chains together, then each engine's pre-delay.
    float x[2][kNetworkRun], late[2][kNetworkRun], early[2][kNetworkRun];
    if (shelves != nullptr && c.wide)
    {
        const float* const in[2] = {inA, inB};
        float* const shelved[2] = {outA, outB};
        float* const filtered[2] = {x[0], x[1]};
        FdnNetworkWide::avx2::inputs(*shelves, c.input, in, shelved, filtered, run);
    }
    else if (shelves != nullptr)
        shelvesPair(*shelves, inA, inB, outA, outB, run);
    // The shelves' outputs are the engines' inputs, their dry signals included.
    if (shelves != nullptr)
    {
        inA = outA;
        inB = outB;
    }
    // Left out only when the combined call above has already run the input filters; running them
    // again would filter twice and advance their histories twice.
    if (shelves == nullptr || !c.wide)
        inputPairs(c.input, inA, inB, x[0], x[1], run);
    a.networkRun(net[0], x[0], late[0], run);
    b.networkRun(net[1], x[1], late[1], run);
    a.combRun(x[0], early[0], run);
    b.combRun(x[1], early[1], run);
    if (c.wide)
    {
        float* const e[2] = {early[0], early[1]};
        float* const l[2] = {late[0], late[1]};
        const float levels[2] = {a.m_fEarly, b.m_fEarly};
        FdnNetworkWide::avx2::chains(c.skewed, e, l, levels, run);
    }
    else
        mixedChains(a, b, c, early, late, run);
    a.preDelayRun(early[0], late[0], inA, outA, run);
    b.preDelayRun(early[1], late[1], inB, outB, run);
}

// The early and late filters of both engines, sample by sample.
void FDNReverb::mixedChains(const FDNReverb& a, const FDNReverb& b, PairChains& c,
                            float (*early)[kNetworkRun], float (*late)[kNetworkRun], int run) noexcept
{
    using namespace StereoSteps;
    BiquadPair m0 = c.mixed[0], m1 = c.mixed[1], m2 = c.mixed[2], last = c.last;
    const __m128 earlyLevel = lanes(a.m_fEarly, b.m_fEarly);
    for (int i = 0; i < run; ++i)
    {
        // The three shared steps carry the early signals in lanes 0 and 1 and the late ones in
        // lanes 2 and 3.
        const __m128 v =
            m2.tick(m1.tick(m0.tick(_mm_setr_ps(early[0][i], early[1][i], late[0][i], late[1][i]))));
        // The last filter and the level concern the early signals only. The late outputs are
        // therefore taken from v, before this step, whose upper lanes are zero.
        const __m128 e = _mm_mul_ps(last.tick(v), earlyLevel);
        early[0][i] = left(e);
        early[1][i] = right(e);
        late[0][i] = _mm_cvtss_f32(_mm_movehl_ps(v, v));
        late[1][i] = _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    c.mixed[0] = m0;
    c.mixed[1] = m1;
    c.mixed[2] = m2;
    c.last = last;
}

// Collects the line filters' coefficients and float histories into arrays by member, so that
// several lines load as one vector. The wide form's partial groups are not part of it; they stay
// in the engine.
FDNReverb::NetworkState FDNReverb::loadNetwork() const noexcept
{
    NetworkState net;
    for (int k = 0; k < kNumNetworkLines; ++k)
    {
        const HalfBiquad& h = m_lineFilters[static_cast<size_t>(k)];
        net.b0[k] = h.coeffs[0];
        net.b1[k] = h.coeffs[1];
        net.a1[k] = h.coeffs[3];
        net.x1[k] = h.x1;
        net.y1[k] = h.y1;
    }
    return net;
}

// Returns only the histories, as a run does not change coefficients.
void FDNReverb::storeNetwork(const NetworkState& net) noexcept
{
    for (int k = 0; k < kNumNetworkLines; ++k)
    {
        HalfBiquad& h = m_lineFilters[static_cast<size_t>(k)];
        h.x1 = net.x1[k];
        h.y1 = net.y1[k];
    }
}

// The network over a run no longer than its shortest line: every line read in the run gives a
// sample written before it, so the reads, the matrix product and the sums run sample-parallel;
// only the line filters recur sample by sample. Each row's sum runs in column order; late[i] is
// the rows' sum.
void FDNReverb::networkRun(NetworkState& net, const float* filtered, float* late, int n) noexcept
{
    if (m_form == FdnNetworkWide::Form::frames)
    {
        networkFrames(net, filtered, late, n);
        return;
    }
    const bool wide = m_form == FdnNetworkWide::Form::wide16;
    // The wide form reads from the start of the first group of sixteen up to the end of the last.
    const int phase = wide ? static_cast<int>(m_iNetworkWrite & 15) : 0;
    // Rounds the readable length up to whole vectors. With a phase of 5 and n = 20 the wide form
    // gets (5 + 20 + 15) / 16 * 16 - 5 = 27 samples, the end of its second group; the plain form
    // gets 24.
    const int frames = wide ? (phase + n + 15) / 16 * 16 - phase : (n + 7) / 8 * 8;
    // Each line read where it lies in its ring; copied out only where its run wraps.
    alignas(32) float o[kNumNetworkLines][kNetworkRun + 16];
    const float* lines[kNumNetworkLines];
    for (int j = 0; j < kNumNetworkLines; ++j)
    {
        const long from = (m_iNetworkWrite - m_delay[static_cast<size_t>(j)]) & m_networkMask;
        if (from + frames <= m_networkMask + 1)
        {
            lines[j] = networkLine(j) + from;
            continue;
        }
        copyFromRing(networkLine(j), m_networkMask, from, o[j], n);
        // Whole vectors are read past the run's end, so the rest of the copy is given a defined
        // value.
        std::fill(o[j] + n, o[j] + frames, 0.0f);
        lines[j] = o[j];
    }
    // The late input each line takes, in double precision (after 16 readable samples before the
    // run, for the wide form).
    double before[16 + kNetworkRun + 16];
    double* const injected = before + 16;
    const double lateIn = static_cast<double>(m_fLate) * 0.5;
    // Zero outside the run, so that nothing is injected at the padding positions the vectors also
    // cover.
    for (int i = -phase; i < frames; ++i)
        injected[i] = i >= 0 && i < n ? lateIn * static_cast<double>(filtered[i]) : 0.0;
    if (wide)
    {
        networkWide(net, lines, injected, late, n);
        return;
    }
    alignas(32) float rows[kNumNetworkLines][kNetworkRun];
    vexa::vec::product12(kMatrixFloat.data(), lines, kNetworkRun, static_cast<unsigned>(frames), injected,
                         rows[0], late);
    // The product has left each line's input in rows; the filters turn these into the line
    // outputs, store them in the rings and move the write index.
    networkFilters(net, rows, n);
}

void FDNReverb::networkWide(NetworkState& net, const float* const* lines, const double* injected, float* late,
                            int n) noexcept
{
    alignas(64) float y[kNumNetworkLines][kNetworkRun];
    float* dst[kNumNetworkLines];
    const bool wraps = destinations(y, dst, n);
    // The phase comes from the write index before the run, so the index may move only afterwards,
    // in finishRun. y is written only where the run wraps.
    FdnNetworkWide::avx2::run16({lines, kMatrixFloat.data(), injected, static_cast<int>(m_iNetworkWrite & 15),
                                 m_rise, net.b0, net.b1, net.x1, net.y1, m_partial, m_carry, dst, late, n});
    finishRun(y, wraps, n);
}

void FDNReverb::networkFrames(NetworkState& net, const float* filtered, float* late, int n) noexcept
{
    // Up to three past the run: the form's last pass of four reads them.
    float add[kNetworkRun + 4];
    const double lateIn = static_cast<double>(m_fLate) * 0.5;
    for (int i = 0; i < n; ++i)
        add[i] = static_cast<float>(lateIn * static_cast<double>(filtered[i]));
    // With n = 61 the last pass covers samples 60 to 63, so three zeros are enough.
    std::fill(add + n, add + n + 3, 0.0f);
    FdnNetworkWide::avx2::runFrames({m_networkLines.data(), m_networkMask, m_iNetworkWrite, m_delay.data(),
                                     kFrameColumns.c, add, net.b0, net.b1, net.a1, net.x1, net.y1, late, n});
    // runFrames receives the ring and the write index and stores the outputs itself, so only the
    // index is left to move here, without destinations or finishRun.
    m_iNetworkWrite = (m_iNetworkWrite + n) & m_networkMask;
}

// Switches the engine to the plain form without losing its tail. The pairing ends first, as its
// lanes are arranged for the old form. Only the frame layout needs converting, since the wide form
// already keeps its rings line by line.
void FDNReverb::keepPlainForms() noexcept
{
    settlePair();
    if (m_form == FdnNetworkWide::Form::frames)
        linesFromFrames();
    m_form = FdnNetworkWide::Form::plain;
}

// A test hook, off the audio thread.
void FDNReverb::linesFromFrames()
{
    // Source and target are the same storage, so the frames are read from a full copy; converting
    // in place would overwrite samples not yet moved. The copy allocates.
    const std::vector<float> frames = m_networkLines;
    for (int k = 0; k < kNumNetworkLines; ++k)
        for (long f = 0; f <= m_networkMask; ++f)
            networkLine(k)[f] = frames[static_cast<size_t>(kNumNetworkLines * f + k)];
}

// Chooses where each line's output goes: straight into its ring, or into y where the run would
// cross the end. The result must be handed to finishRun with the same n, or staged samples never
// reach the rings.
bool FDNReverb::destinations(float (*y)[kNetworkRun], float** dst, int n) noexcept
{
    const long to = m_iNetworkWrite & m_networkMask;
    const bool wraps = to + n > m_networkMask + 1;
    for (int k = 0; k < kNumNetworkLines; ++k)
        dst[k] = wraps ? y[k] : networkLine(k) + to;
    return wraps;
}

void FDNReverb::finishRun(const float (*y)[kNetworkRun], bool wraps, int n) noexcept
{
    // The copy needs the old write index, so the index moves after it.
    if (wraps)
        for (int k = 0; k < kNumNetworkLines; ++k)
            copyToRing(y[k], networkLine(k), m_networkMask, m_iNetworkWrite, n);
    m_iNetworkWrite = (m_iNetworkWrite + n) & m_networkMask;
}

namespace
{
// Lanes s of the four vectors r[0..3], as vector s.
void transpose(__m128 (&r)[4]) noexcept
{
    // Its own inverse, so the same call turns lines into frames and frames back into lines.
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
}
} // namespace

// The line filters' block recursion with b2 = a2 = 0, the twelve lines in vector lanes, sample
// by sample, four samples turned from lines into frames at a time (and back); each line's output
// goes to its ring at the shared index.
void FDNReverb::networkFilters(NetworkState& net, const float (*rows)[kNetworkRun], int n) noexcept
{
    constexpr int kQuads = kNumNetworkLines / 4;
    Quad b0[kQuads], b1[kQuads], a1[kQuads], x1[kQuads], y1[kQuads];
    for (int m = 0; m < kQuads; ++m)
    {
        // memcpy loads four lines into one vector without asking anything of the arrays'
        // alignment.
        std::memcpy(&b0[m], net.b0 + 4 * m, sizeof(Quad));
        std::memcpy(&b1[m], net.b1 + 4 * m, sizeof(Quad));
        std::memcpy(&a1[m], net.a1 + 4 * m, sizeof(Quad));
        std::memcpy(&x1[m], net.x1 + 4 * m, sizeof(Quad));
        std::memcpy(&y1[m], net.y1 + 4 * m, sizeof(Quad));
    }
    // The outputs go straight to the rings, or through y where the run wraps.
    alignas(16) float y[kNumNetworkLines][kNetworkRun];
    float* dst[kNumNetworkLines];
    const bool wraps = destinations(y, dst, n);
    const auto step = [&](int m, Quad u) noexcept
    {
        const Quad v = b0[m] * u + b1[m] * x1[m] - a1[m] * y1[m];
        x1[m] = u;
        y1[m] = v;
        return v;
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 u[kQuads][4], out[kQuads][4];
#pragma GCC unroll 3
        for (int m = 0; m < kQuads; ++m)
        {
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
                u[m][r] = _mm_load_ps(rows[4 * m + r] + i);
            transpose(u[m]);
        }
#pragma GCC unroll 4
        // Time is the outer loop because each step needs the state left by the sample before it;
        // the three groups of lines do not depend on one another.
        for (int t = 0; t < 4; ++t)
#pragma GCC unroll 3
            for (int m = 0; m < kQuads; ++m)
                out[m][t] = step(m, u[m][t]);
#pragma GCC unroll 3
        for (int m = 0; m < kQuads; ++m)
        {
            transpose(out[m]);
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
                _mm_storeu_ps(dst[4 * m + r] + i, out[m][r]);
        }
    }
    // The last samples of a run that is not a multiple of four, one by one.
    for (; i < n; ++i)
        for (int m = 0; m < kQuads; ++m)
        {
            alignas(16) float v[4];
            _mm_store_ps(v, step(m, _mm_setr_ps(rows[4 * m][i], rows[4 * m + 1][i], rows[4 * m + 2][i],
                                                rows[4 * m + 3][i])));
            for (int r = 0; r < 4; ++r)
                dst[4 * m + r][i] = v[r];
        }
    // Every output has to be in dst before this call, which copies wrapped runs into the rings.
    finishRun(y, wraps, n);
    for (int m = 0; m < kQuads; ++m)
    {
        std::memcpy(net.x1 + 4 * m, &x1[m], sizeof(Quad));
        std::memcpy(net.y1 + 4 * m, &y1[m], sizeof(Quad));
    }
}
