/*
 * Estimates the pitch of an input stream and names the nearest note. Samples gather into hops;
 * each full hop is decimated into a sliding history, transformed, and compared in phase with the
 * previous hop to place each bin's frequency more finely than the bin spacing. Peaks of that
 * spectrum yield one frequency, which a binary search turns into note, octave and cents. Setters
 * change the live note table and the limits through relaxed atomics, while analysis only reads
 * them. A sample rate must have been accepted before input has any effect.
 */
#include "dsp/tuner/Tuner.h"

#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Each load or store is atomic by itself but not ordered against the others, so no code may rely
// on two fields changing together.
constexpr auto relaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDecimationBase = 11512.0f; // Hz: the decimated rate is about this

constexpr float kOctave4[12] = {261.63f, 277.18f, 293.66f, 311.13f, 329.63f, 349.23f,
                                369.99f, 392.0f,  415.3f,  440.0f,  466.16f, 493.88f};

// 2^(o - 4), exact in float.
constexpr float octaveFactor(int o)
{
    // Octave 2 gives 1/4, so A comes out as 440 / 4 = 110 Hz. The two branches keep the shift
    // count from going negative.
    return o >= 4 ? static_cast<float>(1 << (o - 4)) : 1.0f / static_cast<float>(1 << (4 - o));
}

constexpr std::array<TunerNote, Tuner::numNotes> makeNoteTable()
{
    std::array<TunerNote, Tuner::numNotes> t{};
    for (int o = 0; o < 7; ++o)
        for (int j = 0; j < 12; ++j)
            t[static_cast<size_t>(12 * o + j)] = {j, o, kOctave4[j] * octaveFactor(o)};
    return t;
}

// Octave-4 ratios of the temperaments. Equal: times A, for every entry. The others: C from A
// by cFromA, then times C (entry 9, A, is the reference itself and never rewritten).
constexpr float kEqual[12] = {0.5946033f, 0.6299603f, 0.6674197f, 0.7071066f, 0.7491534f, 0.7937004f,
                              0.8408963f, 0.8908986f, 0.9438742f, 1.0f,       1.0594631f, 1.1224622f};
// For the third set, A = 440 gives C = 440 * 3 / 5 = 264 Hz and E = 264 * 5 / 4 = 330 Hz.
struct FromC
{
    float num, den; // C = A * num / den
    float ratio[12];
};
constexpr FromC kFromC[3] = {
    {2.0f,
     3.375f,
     {1.0f, 256.0f / 243.0f, 9.0f / 8.0f, 32.0f / 27.0f, 81.0f / 64.0f, 4.0f / 3.0f, 729.0f / 512.0f,
      3.0f / 2.0f, 128.0f / 81.0f, 1.0f, 16.0f / 9.0f, 243.0f / 128.0f}},
    {2.0f,
     3.3437018f,
     {1.0f, 1.0699844f, 1.1180340f, 1.1962789f, 1.25f, 1.3374806f, 1.3975426f, 1.4953488f, 1.6f, 1.0f,
      1.7888544f, 1.8691862f}},
    {3.0f,
     5.0f,
     {1.0f, 16.0f / 15.0f, 9.0f / 8.0f, 6.0f / 5.0f, 5.0f / 4.0f, 4.0f / 3.0f, 45.0f / 32.0f, 3.0f / 2.0f,
      8.0f / 5.0f, 1.0f, 9.0f / 5.0f, 15.0f / 8.0f}},
};

// Semitones from the grid reference to f, rounded; not finite for f <= 0.
float gridSemitones(float reference, float f) noexcept
{
    // With a reference of 440, 450 Hz is 0.39 semitones up and rounds to 0; 220 Hz gives -12.
    return std::roundf(-12.0f * std::log2(reference / f));
}

// Index of a grid semitone in the table's numbering (A4 = 57); -1 when s is not usable.
int gridIndexOf(float s) noexcept
{
    // The size limit keeps the conversion to int in range. -12 gives 45, the A one octave down;
    // semitones below -57 also give negative indexes, so callers test for < 0.
    return std::isfinite(s) && std::fabs(s) < 1.0e6f ? static_cast<int>(std::trunc(s + 57.0f)) : -1;
}

// Phase deviation wrapped to about -pi .. pi.
float wrapPhase(float dev) noexcept
{
    // Counted in half turns, not full ones.
    const double turns = static_cast<double>(dev) / std::numbers::pi;
    long j = std::isfinite(turns) ? static_cast<long>(turns) : 0;
    // Only whole turns may be removed, so an odd count moves on to the next even one away from
    // zero: 1.5 pi has j = 1, becomes 2 and yields -0.5 pi. A deviation that is not finite passes
    // through unchanged.
    j += j % 2;
    return static_cast<float>(static_cast<double>(dev) - static_cast<double>(j) * std::numbers::pi);
}
} // namespace

const std::array<TunerNote, Tuner::numNotes> Tuner::ORIGINAL_NOTE_TABLE = makeNoteTable();

ITuner* ITuner::create()
{
    return new Tuner();
}

// Starts with the untransposed table and entry 12, a C, as the reading until a note is detected.
// No analysis buffers are sized here; onSampleRateChanged() does that.
Tuner::Tuner()
    : detectedNote(ORIGINAL_NOTE_TABLE[12].label), octave(ORIGINAL_NOTE_TABLE[12].octave),
      frequency(ORIGINAL_NOTE_TABLE[12].frequency)
{
    for (int i = 0; i < numNotes; ++i)
    {
        const TunerNote& n = ORIGINAL_NOTE_TABLE[static_cast<size_t>(i)];
        NOTES[static_cast<size_t>(i)].label.store(n.label, relaxed);
        NOTES[static_cast<size_t>(i)].octave.store(n.octave, relaxed);
        NOTES[static_cast<size_t>(i)].frequency.store(n.frequency, relaxed);
    }
    std::copy(std::begin(kOctave4), std::end(kOctave4), MiddleScaleFreq);
}

Tuner::~Tuner()
{
    vDSP_destroy_fftsetup(fftSetup);
}

TunerNote Tuner::noteAt(int index) const noexcept
{
    // An index outside the table reads its first or last note.
    const LiveNote& n = NOTES[static_cast<size_t>(std::clamp(index, 0, numNotes - 1))];
    return {n.label.load(relaxed), n.octave.load(relaxed), n.frequency.load(relaxed)};
}

void Tuner::setA4Freq(float hz)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(hz > 0.0f) || !std::isfinite(hz))
        return;
    // Entry 9 is the anchor from which setTemperament() derives the other eleven, so it must be
    // stored first.
    MiddleScaleFreq[9] = hz;
    setTemperament(temperament);
}

// Rebuilds the octave-4 row from A and then scales it to all seven octaves. A value of t outside 0
// .. 3 leaves the row as it is and stores it again.
void Tuner::setTemperament(int t)
{
    temperament = t;
    const float a = MiddleScaleFreq[9];
    if (t == 0)
        for (int j = 0; j < 12; ++j)
            MiddleScaleFreq[j] = j == 9 ? a : a * kEqual[j];
    else if (t >= 1 && t <= 3)
    {
        const FromC& r = kFromC[t - 1];
        const float c = a * r.num / r.den;
        for (int j = 0; j < 12; ++j)
            MiddleScaleFreq[j] = j == 9 ? a : c * r.ratio[j];
    }
    // The factors are powers of two, so octaves stay exact multiples in every temperament. Only
    // frequencies are written; labels and octaves belong to setTransposition().
    for (int o = 0; o < 7; ++o)
        for (int j = 0; j < 12; ++j)
            NOTES[static_cast<size_t>(12 * o + j)].frequency.store(MiddleScaleFreq[j] * octaveFactor(o),
                                                                   relaxed);
}

void Tuner::setTransposition(int t)
{
    // With t in this range src lies in -6 .. 17, so a single octave of correction is enough.
    if (t < -6 || t > 6)
        return;
    for (int i = 0; i < numNotes; ++i)
    {
        // With t = 2 a sounding C has src = -2, so it is written as label 10, one octave lower.
        const int src = i % 12 - t;
        const int shift = src >= 12 ? 1 : src < 0 ? -1 : 0; // the written note's octave
        NOTES[static_cast<size_t>(i)].label.store(src - 12 * shift, relaxed);
        // Taken from the original table, not the live one, so repeated calls do not add up.
        NOTES[static_cast<size_t>(i)].octave.store(ORIGINAL_NOTE_TABLE[static_cast<size_t>(i)].octave + shift,
                                                   relaxed);
    }
}

int Tuner::decimationFor(float hz) noexcept
{
    if (!std::isfinite(hz))
        return 0;
    // 44100 / 11512 = 3.83 gives 4 and a decimated rate of 11025 Hz; 48000 also gives 4, for 12000
    // Hz. The upper bound leaves at least one sample per hop, and 0 marks a rate that cannot be
    // used.
    const float d = std::roundf(hz / kDecimationBase);
    return d >= 1.0f && d <= static_cast<float>(hop) ? static_cast<int>(d) : 0;
}

void Tuner::setSampleRate(float hz)
{
    // A refused rate leaves the running configuration untouched.
    if (decimationFor(hz) == 0)
        return;
    sampleRate = hz;
    onSampleRateChanged();
}

// Must not overlap process(): it resizes and clears the buffers and replaces the FFT setup that an
// analysis uses. Clearing previousPhase and the history makes the next hop start as if silence
// came before it.
void Tuner::onSampleRateChanged()
{
    const int d = decimationFor(sampleRate);
    if (d == 0)
        return;
    for (auto* v : {&analysis, &window, &scratch})
        v->assign(fftSize, 0.0f);
    for (auto* v : {&splitReal, &splitImag})
        v->assign(halfSize, 0.0f);
    for (auto* v : {&magnitude, &previousPhase, &phase, &trueFrequency, &slope, &phaseDiff})
        v->assign(bins, 0.0f);
    inputBlock.assign(hop, 0.0f);
    fill = 0; // the collected samples were just cleared
    decimation = d;
    decimatedRate = sampleRate / static_cast<float>(d);
    vDSP_hamm_window(window.data(), fftSize, 0);
    // The old setup is released before its pointer is overwritten, or each rate change would leak
    // one.
    vDSP_destroy_fftsetup(fftSetup);
    fftSetup = vDSP_create_fftsetup(fftLog2, kFFTRadix2);
}

void Tuner::process(float* in, int frames) noexcept
{
    process(&in, &in, frames);
}

void Tuner::process(float** in, float**, int frames) noexcept
{
    // The null test on the setup holds back all input until a rate has been configured, since the
    // buffers are sized in the same step.
    if (in == nullptr || in[0] == nullptr || frames <= 0 || fftSetup == nullptr)
        return;
    collect(in[0], frames);
}

// Samples past the end of one hop start the next, so every input sample is analysed.
void Tuner::collect(const float* in, int n) noexcept
{
    while (n > 0)
    {
        // fill is below hop at this point, so take is at least 1 and the loop always advances. One
        // call can trigger several analyses.
        const int take = std::min(n, hop - fill);
        std::copy_n(in, take, inputBlock.data() + fill);
        fill += take;
        in += take;
        n -= take;
        if (fill == hop)
        {
            fill = 0;
            analyse();
        }
    }
}

// The steps depend on each other: spectrum() yields magnitudes and phase differences,
// refineFrequencies() yields frequencies and slopes, and findPeaks() reads both. The signal test
// comes after them, so the stored phases stay exactly one hop old through quiet passages as well.
void Tuner::analyse() noexcept
{
    decimateIntoHistory();
    binHz = decimatedRate / static_cast<float>(fftSize);
    // The phase that bin 1 gains over one hop: hop / decimation samples at 2 pi / fftSize each.
    // Bin k gains k times as much.
    phaseStep =
        static_cast<float>(hop) / static_cast<float>(decimation) * kTwoPi / static_cast<float>(fftSize);
    spectrum();
    refineFrequencies();
    float maxMagnitude = 0.0f;
    vDSP_maxv(magnitude.data(), 1, &maxMagnitude, bins);
    const float minMagnitude = threshold.load(relaxed);
    const int found = findPeaks(maxMagnitude, minMagnitude);
    // The negated comparison also catches NaN. Only the flag changes; the last note and cents stay
    // readable.
    if (!(maxMagnitude > minMagnitude))
    {
        noSignal = true;
        return;
    }
    const float first = peaks[0].frequency; // from an earlier analysis when none was found now
    const float s = gridSemitones(reference, first);
    // The semitone frequency closest to the first peak, against which chooseHarmonic() measures
    // the candidates.
    const float grid = reference * std::pow(2.0f, s / 12.0f);
    const float hz = found == 0 ? first : chooseHarmonic(found, grid);
    float offGrid = -12.0f * std::log2(grid / hz);
    if (!std::isfinite(offGrid))
        offGrid = 0.0f;
    // A result more than half a semitone from the grid is rejected. An invalid hz had its offset
    // set to 0 above, so the negated range tests are what reject it.
    if (std::fabs(offGrid) > 0.5f || !(hz <= 1800.0f) || !(hz >= 20.0f) || gridIndexOf(s) < 0)
    {
        noSignal = true;
        return;
    }
    detect(hz);
}

// Every d-th sample of the input block, without anti-alias filter, onto the end of the history.
void Tuner::decimateIntoHistory() noexcept
{
    const int c = hop / decimation;
    // The ranges overlap, which std::copy allows because the destination begins before the source.
    std::copy(analysis.begin() + c, analysis.end(), analysis.begin());
    for (int k = 0; k < c; ++k)
        analysis[static_cast<size_t>(fftSize - c + k)] = inputBlock[static_cast<size_t>(k * decimation)];
}

// Normalised, windowed history to magnitudes, phases and phase differences of the examined bins.
void Tuner::spectrum() noexcept
{
    float peak = 0.0f;
    vDSP_maxmgv(analysis.data(), 1, &peak, fftSize);
    const float lowest = floor.load(relaxed);
    // Dividing by at least this floor keeps quiet input quiet: a peak of 0.01 with a floor of 0.05
    // is scaled to 0.2, not to 1. The negation also replaces a NaN peak.
    if (!(peak >= lowest))
        peak = lowest;
    // With a floor of 0, silence would otherwise divide by zero.
    if (!(peak > 0.0f) || !std::isfinite(peak))
        peak = 1.0f;
    vDSP_vsdiv(analysis.data(), 1, &peak, scratch.data(), 1, fftSize);
    vDSP_vmul(scratch.data(), 1, window.data(), 1, scratch.data(), 1, fftSize);
    const DSPSplitComplex z{splitReal.data(), splitImag.data()};
    // The real transform expects even samples in the real half and odd ones in the imaginary half.
    vDSP_ctoz(reinterpret_cast<const DSPComplex*>(scratch.data()), 2, &z, 1, halfSize);
    vDSP_fft_zrip(fftSetup, &z, 1, fftLog2, FFT_FORWARD);
    // The packed format puts two unrelated real values into bin 0; left in place they would be
    // read as one complex bin and could win the maximum.
    splitReal[0] = 0.0f; // packed DC
    splitImag[0] = 0.0f; // packed Nyquist
    const float scale = 1024.0f;
    vDSP_vsdiv(splitReal.data(), 1, &scale, splitReal.data(), 1, halfSize);
    vDSP_vsdiv(splitImag.data(), 1, &scale, splitImag.data(), 1, halfSize);
    vDSP_zvabs(&z, 1, magnitude.data(), 1, bins);
    vDSP_zvphas(&z, 1, phase.data(), 1, bins);
    // vDSP_vsub subtracts its first operand from its second, so this is the current phase minus
    // the previous one.
    vDSP_vsub(previousPhase.data(), 1, phase.data(), 1, phaseDiff.data(), 1, bins);
}

// Phase vocoder: each bin's frequency from its phase advance over one hop.
void Tuner::refineFrequencies() noexcept
{
    // Starts at 1 because the slope needs the bin below.
    for (int k = 1; k < bins; ++k)
    {
        const auto i = static_cast<size_t>(k);
        const float kf = static_cast<float>(k);
        const float w = wrapPhase(phaseDiff[i] - kf * phaseStep);
        // The deviation in units of phaseStep is a fraction of a bin: a quarter step at k = 10
        // means 10.25 * binHz.
        trueFrequency[i] = w / phaseStep * binHz + kf * binHz;
        slope[i] = magnitude[i] - magnitude[i - 1];
    }
    // Last, after spectrum() has formed the differences from the old phases.
    std::copy(phase.begin(), phase.end(), previousPhase.begin());
}

// Up to 8 local maxima above half the largest magnitude; after the first, only up to about
// twice its bin.
int Tuner::findPeaks(float maxMagnitude, float minMagnitude) noexcept
{
    int found = 0;
    // Stops one short of the last bin, since each test reads the slope of the bin above.
    int limit = bins - 1;
    for (int b = 1; b < limit && found < 8; ++b)
    {
        const auto i = static_cast<size_t>(b);
        if (magnitude[i] > minMagnitude && magnitude[i] > 0.5 * static_cast<double>(maxMagnitude) &&
            slope[i] > 0.0f && slope[i + 1] < 0.0f)
        {
            const float s = gridSemitones(reference, trueFrequency[i]);
            peaks[static_cast<size_t>(found++)] = {trueFrequency[i], reference * std::pow(2.0f, s / 12.0f),
                                                   gridIndexOf(s)};
            // A first peak at bin 10 sets the limit to 19, so bin 18 is the last one examined.
            // Later peaks lie higher and can no longer lower it.
            if (limit > 2 * b)
                limit = 2 * b - 1;
        }
    }
    return found;
}

// The peak nearest to the grid frequency among those closer than 1000 Hz (the earlier one on
// a tie), else the first peak.
float Tuner::chooseHarmonic(int found, float grid) const noexcept
{
    float best = peaks[0].frequency;
    float bestDistance = 1000.0f;
    for (int i = 0; i < found; ++i)
    {
        const float distance = std::fabs(peaks[static_cast<size_t>(i)].frequency - grid);
        // The strict comparison is false for NaN, so an invalid peak cannot replace the best.
        if (distance < bestDistance)
        {
            best = peaks[static_cast<size_t>(i)].frequency;
            bestDistance = distance;
        }
    }
    return best;
}

// Nearest note of the table; the octave is the lower neighbour's even when the note rounds up.
void Tuner::detect(float hz) noexcept
{
    noSignal = false;
    frequency = hz;
    // The search needs frequencies that rise with the index. It ends with two adjacent notes
    // around hz, or with the first or last pair when hz lies beyond the table.
    int low = 0, high = numNotes - 1, middle = 42;
    while (high - low > 1)
    {
        if (NOTES[static_cast<size_t>(middle)].frequency.load(relaxed) > hz)
            high = middle;
        else
            low = middle;
        middle = (low + high) / 2;
    }
    searchLow = low;
    searchHigh = high;
    octave = NOTES[static_cast<size_t>(low)].octave.load(relaxed);
    float c = (std::log2(hz) - std::log2(NOTES[static_cast<size_t>(low)].frequency.load(relaxed))) * 1200.0f;
    int index = low;
    // With A at 440, 455 Hz is 58 cents above A and so reads as -42 cents from the next note; 450
    // Hz stays at A with +39.
    if (c > 50.0f)
    {
        c -= 100.0f;
        index = high;
    }
    noteInOctave = index % 12;
    // Labels repeat in each octave, so the lowest octave's entries serve for all.
    detectedNote = NOTES[static_cast<size_t>(noteInOctave)].label.load(relaxed);
    cents = c;
    centsCopy = c;
}

void Tuner::setParameter(int index, float value)
{
    // A value that is not finite is dropped, so the limits read by the analysis stay finite unless
    // the scaling overflows.
    if (!std::isfinite(value))
        return;
    // Settings use indexes 4 to 6, apart from the readings 0 to 3; an input of 1 gives a threshold
    // of 0.125.
    if (index == 4)
        threshold.store(value * 0.125f, relaxed);
    else if (index == 5)
        floor.store(value * 0.5f, relaxed);
    else if (index == 6)
        reserveThreshold.store(static_cast<float>(static_cast<double>(value) * 0.1), relaxed);
}

float Tuner::getParameter(int index)
{
    switch (index)
    {
    case 0:
        // Readings outside their plausible range are replaced by a neutral value, here 440 Hz, in
        // the next two cases 0.
        return frequency > 8000.0f || frequency < 25.0f ? 440.0f : frequency;
    case 1:
        return cents > 50.0f || cents < -50.0f ? 0.0f : cents;
    case 2:
        return octave >= 0 && octave <= 6 ? static_cast<float>(octave) : 0.0f;
    case 3:
        // Inverted sense: 1 means that no note is present.
        return noSignal ? 1.0f : 0.0f;
    default:
        return -1.0f;
    }
}

std::wstring Tuner::getParameterName(int index)
{
    switch (index)
    {
    case 0:
        return L"Note";
    case 1:
        return L"Cent";
    case 2:
        return L"Scale";
    default:
        return L"";
    }
}

std::wstring Tuner::getParameterText(int index)
{
    // The bounds test protects the label array, with A as the fallback. Index 1 returns a fixed
    // word, not the measured cents.
    if (index == 0)
        return detectedNote >= 0 && detectedNote < 12 ? NOTE_LABEL[detectedNote] : L"A";
    if (index == 1)
        return L"Cent";
    return L"";
}
