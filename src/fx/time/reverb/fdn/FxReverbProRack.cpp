/*
 * Turns a mono or stereo block into a dry and wet mix of reverb, with one mono FDNReverb engine
 * per channel. On the wet path each channel passes an input shelf, its engine and two output
 * shelves; in stereo the right channel then takes a short delay, and mid/side width and balance
 * gains follow. Parameter 0 picks a type, which loads a column of engine settings into both
 * engines and moves several other parameters, so it has to be applied before them. processBlock
 * cuts the block into pieces, and the finished left output feeds a peak meter that getRealtimeData
 * reports.
 */
#include "fx/time/reverb/fdn/FxReverbProRack.h"

#include "dsp/FxFormat.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/StereoBlock.h"
#include "fx/time/reverb/fdn/RingPieces.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Defaults of parameters 0 to 14. The first, 0.3, selects type 3, and the values of 2, 3 and 5 to
// 7 (0.25, 0.4 and three times 0.5) are the ones selectType stores for that type, so a change to
// one side needs the same change to the other.
constexpr FxParameterSpec kParameters[] = {{0.3f}, {0.5f}, {0.25f}, {0.4f}, {0.5f}, {0.5f}, {0.5f}, {0.5f},
                                           {0.5f}, {0.5f}, {0.5f},  {0.5f}, {0.5f}, {0.5f}, {0.25f}};

// Indexed by typeOf, so the order must match the rows of kEarlyLevel and kRanges and the columns
// of kEngineTable.
constexpr const wchar_t* kTypeNames[FxReverbProRack::kNumTypes] = {
    L"Ambient Hall", L"Medium Hall", L"Natural Hall", L"Long Plate",
    L"Rich Plate",   L"Short Plate", L"Studio A",     L"Studio B"};

// Rack p3 (early level) of each type; p2 is 0.25 for all.
constexpr float kEarlyLevel[FxReverbProRack::kNumTypes] = {0.55f, 0.55f, 0.55f, 0.4f, 0.4f, 0.4f, 0.0f, 0.0f};

// Per type: low decay (engine 25), high decay (engine 26) and late input (engine 2) ranges.
constexpr float kRanges[FxReverbProRack::kNumTypes][3][2] = {
    {{0.3f, 0.8f}, {0.08f, 0.6f}, {0.0f, 0.5f}},
    {{0.08f, 0.3f}, {0.05f, 0.3f}, {0.0f, 0.5f}},
    {{0.1f, 0.5f}, {0.05f, 0.4f}, {0.0f, 0.5f}},
    {{0.5f, 0.9f}, {0.1f, 0.6f}, {0.0f, 0.5f}},
    {{0.22f, 0.6f}, {0.05f, 0.4f}, {0.0f, 0.5f}},
    {{0.07f, 0.3f}, {0.02f, 0.2f}, {0.0f, 0.5f}},
    {{0.04f, 0.15f}, {0.03f, 0.12f}, {0.1875f, 0.8125f}},
    {{0.055f, 0.2f}, {0.03f, 0.16f}, {0.1875f, 0.8125f}}};

// Engine settings by engine index (rows) and type (columns): preset_hall_ambient,
// preset_hall_medium, preset_hall_natural, preset_plate_long, preset_plate_rich,
// preset_plate_short, preset_room_studioA, preset_room_studioB.
constexpr float kEngineTable[FDNReverb::kNumParameters][FxReverbProRack::kNumTypes] = {
    {0.65f, 0.65f, 0.7f, 0.63f, 0.63f, 0.63f, 0.66f, 0.66f},
    {0.55f, 0.55f, 0.55f, 0.4f, 0.4f, 0.4f, 0.0f, 0.0f},
    {0.25f, 0.28f, 0.0f, 0.07f, 0.2f, 0.2f, 0.4f, 0.3f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {0.11f, 0.17f, 0.18f, 0.11f, 0.11f, 0.11f, 0.18f, 0.18f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f},
    {0.74f, 0.74f, 0.74f, 0.74f, 0.74f, 0.74f, 0.74f, 0.74f},
    {0.082f, 0.082f, 0.82f, 0.082f, 0.08f, 0.082f, 0.12f, 0.12f},
    {0.51f, 0.51f, 0.51f, 0.51f, 0.51f, 0.51f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.096f, 0.1f, 0.1f, 0.095f, 0.095f, 0.095f, 0.068f, 0.07f},
    {0.096f, 0.1f, 0.1f, 0.095f, 0.096f, 0.095f, 0.095f, 0.095f},
    {0.38f, 0.38f, 0.38f, 0.74f, 0.74f, 0.74f, 0.38f, 0.38f},
    {0.47f, 0.22f, 0.22f, 0.36f, 0.38f, 0.38f, 0.34f, 0.34f},
    {0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.38f, 0.39f},
    {0.6f, 0.8f, 0.67f, 0.67f, 0.67f, 0.67f, 0.6f, 0.67f},
    {0.2f, 0.2f, 0.2f, 0.26f, 0.26f, 0.26f, 0.2f, 0.2f},
    {0.51f, 0.51f, 0.5f, 0.56f, 0.56f, 0.56f, 0.5f, 0.5f},
    {0.0f, 0.0f, 0.0f, 0.28f, 0.28f, 0.28f, 0.0f, 0.0f},
    {0.56f, 0.164f, 0.16f, 0.56f, 0.56f, 0.56f, 0.45f, 0.45f},
    {0.38f, 0.38f, 0.38f, 0.38f, 0.38f, 0.38f, 0.38f, 0.38f},
    {0.6f, 0.51f, 0.44f, 0.78f, 0.78f, 0.78f, 0.52f, 0.56f},
    {0.7f, 0.12f, 0.25f, 0.81f, 0.31f, 0.11f, 0.04f, 0.055f},
    {0.13f, 0.06f, 0.12f, 0.16f, 0.08f, 0.04f, 0.02f, 0.03f},
    {0.73f, 0.7f, 0.7f, 0.62f, 0.65f, 0.65f, 0.68f, 0.68f},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}};

// The order of the three ranges within each type of kRanges, and so of the rows of m_fRange that
// scaled reads.
constexpr int kLowDecay = 0, kHighDecay = 1, kLateInput = 2;

// Truncates ten times the value: 0.3 gives 3 and 0.75 gives 7. Values from 0.8 up give 8 or more,
// beyond the last type, so callers check the result before they index a table with it.
int typeOf(float p) noexcept
{
    return static_cast<int>(10.0f * p);
}

// Maps 0..1 to -12..+12 dB, as applyParameter does for the output shelves. Two decimals are shown
// below 10 dB in size and one from there on, and a plus sign from zero up: 0.5 reads "+0.00dB",
// 0.05 reads "-10.8dB".
std::wstring shelfGainText(float p)
{
    const double g = 24.0 * static_cast<double>(p) - 12.0;
    if (g <= -10.0)
        return wstringWithFormat(L"%1.1fdB", g);
    if (g < 0.0)
        return wstringWithFormat(L"%1.2fdB", g);
    return wstringWithFormat(g < 10.0 ? L"+%1.2fdB" : L"+%1.1fdB", g);
}
} // namespace

// Takes the type first although the table is stored by engine index first. Neither argument is
// checked: type must be 0 to 7 and index 0 to 30.
float FxReverbProRack::engineTable(int type, int index) noexcept
{
    return kEngineTable[index][type];
}

FxReverbProRack::FxReverbProRack() : m_delay(kDelaySize, 0.0f)
{
    defineParameters(kParameters);
    reset();
    m_iDelay = static_cast<int>(LibCommon::sampleRate * 0.002f);
    // The type comes before 4, whose engine value its table overwrites. Parameters 2, 3 and 5 to 7
    // are not listed because selectType sets them itself.
    reapplyParameters({1, 10, 11, 12, 13, 14, 0, 8, 9, 4});
}

// The output shelves have a fused form of their own, chosen in processPiece, so the flag must
// change along with both engines.
void FxReverbProRack::keepPlainForms() noexcept
{
    m_engineA.keepPlainForms();
    m_engineB.keepPlainForms();
    m_bPlainForms = true;
}

// Both engines get the same settings, so the two channels share one reverb character; the right
// delay, width and balance are applied after the engines.
void FxReverbProRack::setBoth(int engineIndex, float value) noexcept
{
    m_engineA.setParameter(engineIndex, value);
    m_engineB.setParameter(engineIndex, value);
}

// Linear within the current type's range: for the fourth type, low decay runs from 0.5 to 0.9, so
// p = 0.5 gives the engine 0.7.
float FxReverbProRack::scaled(int range, float p) const noexcept
{
    const float lower = m_fRange[range][0], upper = m_fRange[range][1];
    return lower + (upper - lower) * p;
}

// k must be a valid type, as it indexes the tables unchecked. The order of the steps matters: the
// whole table goes in first, then the rack parameters replace the engine values they control, such
// as 29, 1 and 2. Parameter 0 is not set from here, so a type change cannot call itself again.
void FxReverbProRack::selectType(int k) noexcept
{
    m_iType = k;
    for (int i = 0; i < FDNReverb::kNumParameters; ++i)
        setBoth(i, kEngineTable[i][k]);
    FxCommon::setParameter(2, 0.25f);
    FxCommon::setParameter(3, kEarlyLevel[k]);
    // The ranges must be in place before 5, 6 and 7 are set, because scaled reads them; otherwise
    // the decays and late input would follow the previous type's limits.
    std::memcpy(m_fRange, kRanges[k], sizeof(m_fRange));
    FxCommon::setParameter(5, 0.5f);
    FxCommon::setParameter(6, 0.5f);
    FxCommon::setParameter(7, 0.5f);
    // The table's presence value would otherwise stand in for the stored one.
    FxCommon::setParameter(4, param(4));
}

void FxReverbProRack::applyParameter(int index, float value) noexcept
{
    // Gives the new value for the parameter being set and the stored one for its partner, so a
    // shelf whose gain and frequency are two parameters is designed from a current pair whichever
    // of them changes.
    const auto p = [&](int i) { return i == index ? value : param(i); };
    switch (index)
    {
    case 0:
        // A value beyond the last type leaves the loaded type and its settings as they are.
        if (typeOf(value) >= 0 && typeOf(value) < kNumTypes)
            selectType(typeOf(value));
        break;
    case 1:
        for (int ch = 0; ch < 2; ++ch)
        {
            // Gain runs from -16 dB to 0 at a fixed 80 Hz, so this shelf only cuts: 0.5 gives -8
            // dB. The audio runs through the step filter, so each new design has to be handed over
            // with take.
            m_inShelf[ch].setLS(16.0f * value - 16.0f, 80.0f, 1.0f);
            m_inShelfStep[ch].take(m_inShelf[ch]);
        }
        break;
    case 2:
        setBoth(29, value);
        break;
    case 3:
        setBoth(1, value);
        break;
    case 4:
        setBoth(30, value);
        break;
    case 5:
        setBoth(2, scaled(kLateInput, value));
        break;
    case 6:
        setBoth(25, scaled(kLowDecay, value));
        break;
    case 7:
        setBoth(26, scaled(kHighDecay, value));
        break;
    case 8:
        m_fWidth = value;
        // Side rises by as many dB as mid falls, up to 12 each. At 0.5 the side gain is about
        // 1.995 (+6 dB) and the mid gain about 0.501 (-6 dB); at 0 both are 1 and the stereo image
        // is unchanged.
        m_fSideGain = std::pow(10.0f, 12.0f * value / 20.0f);
        m_fMidGain = std::pow(10.0f, -12.0f * value / 20.0f);
        break;
    case 9:
        m_fBalance = value;
        // Balance only attenuates, and only one side at a time: 0.25 puts the left at -6 dB with
        // the right at 1, 0.75 does the reverse, and 0.5 leaves both at 1.
        m_fLeftGain = value <= 0.5f ? std::pow(10.0f, (24.0f * value - 12.0f) / 20.0f) : 1.0f;
        m_fRightGain = value <= 0.5f ? 1.0f : std::pow(10.0f, (12.0f - 24.0f * value) / 20.0f);
        break;
    case 10:
    case 11:
        for (int ch = 0; ch < 2; ++ch)
        {
            m_outShelf1[ch].setLS(24.0f * p(11) - 12.0f, 20.0f + 1980.0f * p(10), 0.7f);
            m_outShelfStep[0][ch].take(m_outShelf1[ch]);
        }
        break;
    case 12:
    case 13:
        for (int ch = 0; ch < 2; ++ch)
        {
            m_outShelf2[ch].setLS(24.0f * p(13) - 12.0f, 4000.0f + 4000.0f * p(12), 0.7f);
            m_outShelfStep[1][ch].take(m_outShelf2[ch]);
        }
        break;
    case 14:
        m_fMix = value;
        break;
    default:
        break;
    }
}

std::wstring FxReverbProRack::getParameterText(int index)
{
    const float p = getParameter(index);
    const double v = p;
    switch (index)
    {
    case 0:
        if (typeOf(p) >= 0 && typeOf(p) < kNumTypes)
            return kTypeNames[typeOf(p)];
        // A value that names no type is shown as a number, so 0.85 reads "8.5".
        return wstringWithFormat(L"%1.1f", 10.0 * v);
    case 1:
    {
        const double g = 16.0 * v - 16.0;
        return wstringWithFormat(g > -10.0 ? L"%1.2fdB" : L"%1.1fdB", g);
    }
    case 2:
        return wstringWithFormat(100.0 * v < 10.0 ? L"%1.1fms" : L"%1.0fms", 100.0 * v);
    case 3:
    {
        const double g = 18.0 * v - 9.0;
        return wstringWithFormat(g > 0.0 ? L"+%1.1fdB" : L"%1.1fdB", g);
    }
    case 8:
        return wstringWithFormat(L"%1.0f%%", 100.0 * static_cast<double>(m_fWidth));
    case 9:
        // Shows the side that is turned down and by how much; the centre falls to the second form
        // and reads "R:0.0dB".
        if (v < 0.5)
            return wstringWithFormat(L"L:%.1fdB", 24.0 * v - 12.0);
        return wstringWithFormat(L"R:%.1fdB", 12.0 - 24.0 * v);
    case 10:
    {
        const double f = 20.0 + 1980.0 * v;
        return wstringWithFormat(f < 100.0 ? L"%1.2fHz" : (f < 1000.0 ? L"%1.1fHz" : L"%1.0fHz"), f);
    }
    case 11:
    case 13:
        return shelfGainText(p);
    case 12:
        return wstringWithFormat(L"%1.0fHz", 4000.0 + 4000.0 * v);
    case 14:
        return wstringWithFormat(L"%1.0f%%", 100.0 * static_cast<double>(m_fMix));
    default:
        return FxCommon::getParameterText(index);
    }
}

// An engine's own reset leaves its filter memories alone, so clearFilters has to follow or old
// signal would ring on. The delay's write index may stay where it is, since an all-zero ring reads
// the same from any position.
void FxReverbProRack::reset()
{
    m_engineB.reset();
    m_engineA.reset();
    m_engineB.clearFilters();
    m_engineA.clearFilters();
    for (int ch = 0; ch < 2; ++ch)
        for (BiquadTdfStep* f : {&m_inShelfStep[ch], &m_outShelfStep[0][ch], &m_outShelfStep[1][ch]})
            f->clearState();
    std::fill(m_delay.begin(), m_delay.end(), 0.0f);
}

void FxReverbProRack::onSampleRateChanged()
{
    reset();
    // The type re-loads the engines and its own values of 2 to 7; the user's follow it.
    float user[6];
    for (int i = 2; i <= 7; ++i)
        user[i - 2] = param(i);
    // These depend on the rate through their filter designs or, for 0, reload the engines.
    // Parameters 8, 9 and 14 are plain gains and need no new calculation.
    reapplyParameters({0, 1, 10, 11, 12, 13});
    for (int i : {2, 3, 4, 5, 6, 7})
        FxCommon::setParameter(i, user[i - 2]);
    std::fill(m_delay.begin(), m_delay.end(), 0.0f);
    m_iDelayWrite = 0;
    // Two milliseconds in whole frames, rounded down: 96 at 48 kHz, 88 at 44.1 kHz.
    m_iDelay = static_cast<int>(LibCommon::sampleRate * 0.002f);
    m_iMeterCount = 0;
    m_fPeak = 0.0f;
}

void FxReverbProRack::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0 || p.iChannels <= 0)
        return;
    const int c = std::min(p.iChannels, 2);
    StereoBlock::forEachPiece(p, BlockChunks::kFrames,
                              [this](float** in, float** out, int channels, int m) noexcept
                              { processPiece(in, out, channels, m); });
    StereoBlock::passExtraChannels(p);
    // Runs before the meter, so the level shown is that of the output as delivered.
    for (int ch = 0; ch < c; ++ch)
        OutputGuard::clean(p.out[ch], n);
    updateMeter(p.out[0], n);
}

// The wet signal stays in m_work until the last loop, which reads in[ch][i] before it writes
// out[ch][i], so a channel may be processed in place. A single channel uses engine A alone,
// without the right delay, width or balance.
void FxReverbProRack::processPiece(float** in, float** out, int channels, int n) noexcept
{
    if (channels == 2)
    {
        FDNReverb::runBlockPair(m_engineA, in[0], m_work[0], m_engineB, in[1], m_work[1], n, &m_inShelfStep);
        mixPair(in, out, n, !m_bPlainForms && vexa::vec::fusedForms());
        return;
    }
    // The loop works on a copy of the filter. It must be written back afterwards, or the next
    // piece would start from an old history and click.
    BiquadTdfStep shelf = m_inShelfStep[0];
    for (int i = 0; i < n; ++i)
        m_work[0][i] = shelf.tick(in[0][i]);
    m_inShelfStep[0] = shelf;
    m_engineA.runBlock(m_work[0], m_work[0], n);
    BiquadTdfStep first = m_outShelfStep[0][0], second = m_outShelfStep[1][0];
    for (int i = 0; i < n; ++i)
        m_work[0][i] = second.tick(first.tick(m_work[0][i]));
    m_outShelfStep[0][0] = first;
    m_outShelfStep[1][0] = second;
    const float dry = 1.0f - m_fMix;
    for (int i = 0; i < n; ++i)
        out[0][i] = dry * in[0][i] + m_fMix * m_work[0][i];
}

// The shelves in place over m_work, frame by frame.
void FxReverbProRack::outShelvesPair(int n) noexcept
{
    // Left and right share one vector, so one tick advances both channels. keep returns the
    // histories to the single filters, which the mono path also uses.
    StereoSteps::TransposedPair first(m_outShelfStep[0][0], m_outShelfStep[0][1]);
    StereoSteps::TransposedPair second(m_outShelfStep[1][0], m_outShelfStep[1][1]);
    for (int i = 0; i < n; ++i)
    {
        const __m128 y = second.tick(first.tick(StereoSteps::lanes(m_work[0][i], m_work[1][i])));
        m_work[0][i] = StereoSteps::left(y);
        m_work[1][i] = StereoSteps::right(y);
    }
    first.keep(m_outShelfStep[0][0], m_outShelfStep[0][1]);
    second.keep(m_outShelfStep[1][0], m_outShelfStep[1][1]);
}

// The shelves; then the right delay and the mix over the whole piece, in loops that vectorise
// (each sample's operations as one by one).
void FxReverbProRack::mixPair(float** in, float** out, int n, bool fused) noexcept
{
    if (fused)
        outShelvesPairFused(n);
    else
        outShelvesPair(n);
    // Comes before the mid/side step, so width acts on the delayed right channel. Only the wet
    // signal is delayed; the dry input is mixed in without a lag.
    delayRight(n);
    const float dry = 1.0f - m_fMix, wet = m_fMix;
    const auto midGain = static_cast<double>(m_fMidGain), sideGain = static_cast<double>(m_fSideGain);
    const float leftGain = m_fLeftGain, rightGain = m_fRightGain;
    const float* const left = m_work[0];
    const float* const right = m_work[1];
    for (int i = 0; i < n; ++i)
    {
        const double l = left[i], rd = right[i];
        // With left 1, right 0 and width 0.5, mid is about 0.251 and side about 0.998, giving
        // 1.248 on the left and -0.747 on the right before mix and balance.
        const auto mid = static_cast<float>(0.5 * (l + rd) * midGain);
        const auto side = static_cast<float>(0.5 * (l - rd) * sideGain);
        out[0][i] = dry * in[0][i] + wet * (mid + side) * leftGain;
        out[1][i] = dry * in[1][i] + wet * (mid - side) * rightGain;
    }
}

// m_work[1] through the right delay in place: a piece's writes first, then its reads.
void FxReverbProRack::delayRight(int n) noexcept
{
    float* const ring = m_delay.data();
    float* const right = m_work[1];
    // A piece plus the lag never exceeds the ring, so writing the whole piece first cannot
    // overwrite samples it still has to read. Where a piece is longer than the lag, its later
    // reads find samples it has just written. The lag must be below kDelaySize, or the loop would
    // not advance.
    const int lag = m_iDelay, piece = kDelaySize - lag;
    for (int done = 0; done < n; done += piece)
    {
        const int m = std::min(n - done, piece);
        const int write = m_iDelayWrite;
        RingPieces::forEach(write, m, kDelaySize,
                            [&](int at, int i, int count) noexcept
                            { RingPieces::copy(right + done + i, ring + at, count); });
        RingPieces::forEach(RingPieces::back(write, lag, kDelaySize), m, kDelaySize,
                            [&](int at, int i, int count) noexcept
                            { RingPieces::copy(ring + at, right + done + i, count); });
        m_iDelayWrite = (write + m) % kDelaySize;
    }
}

namespace
{
// std::max(peak, |x[i]|) over n samples, four lanes at a time; maxps keeps its second operand where
// the first is NaN, as std::max keeps peak.
float peakOf(const float* x, int n, float peak) noexcept
{
    // Clears the sign bit of each lane, which gives the absolute value.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 acc = _mm_set1_ps(peak);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        acc = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), acc);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, acc);
    // Each lane holds the peak of every fourth sample, so the four are merged before the last one
    // to three samples are taken singly: of 10 samples, 8 go through the lanes and 2 through the
    // loop below.
    for (float v : lanes)
        peak = std::max(peak, v);
    for (; i < n; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}
} // namespace

// The samples while the count is below the window raise the peak; the one that meets it closes the
// window uncounted.
void FxReverbProRack::updateMeter(const float* out, int n) noexcept
{
    const float window = LibCommon::sampleRate * 0.05f;
    // The first count whose float is not below the window (counts are exact in float here).
    const int limit = static_cast<int>(std::ceil(window));
    float peak = m_fPeak;
    int count = m_iMeterCount;
    for (int i = 0; i < n;)
    {
        if (static_cast<float>(count) < window)
        {
            const int m = std::min(n - i, std::max(1, limit - count));
            peak = peakOf(out + i, m, peak);
            count += m;
            i += m;
            continue;
        }
        // The floor keeps the logarithm finite: a silent window gives -200 dB, a peak of 0.5 about
        // -6 dB.
        m_fLevel = 20.0f * std::log10(std::max(peak, 1e-10f));
        peak = 0.0f;
        count = 0;
        ++i;
    }
    m_fPeak = peak;
    m_iMeterCount = count;
}

bool FxReverbProRack::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != 0 || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // Limits only the reported copy, so silence reads as -20 dB while m_fLevel keeps its value. A
    // refused request leaves the buffer untouched.
    const float db = std::clamp(m_fLevel, -20.0f, 3.0f);
    std::memcpy(buffer, &db, sizeof(float));
    return true;
}

int FxReverbProRack::realtimeDataSize(int dataId)
{
    return dataId == 0 ? static_cast<int>(sizeof(float)) : 0;
}
