/*
 * Learns the spectra of a source and a target signal and derives filters from their ratio. SetMode
 * drives the order: 1, feed the source through process, 2 to store it, 3, feed the target, 4 to
 * store it, then 5 to calculate. Both learning passes share one collection buffer and one running
 * maximum, so each spectrum must be stored before the next pass clears them. The designs become
 * readable through GetCoefs once the calculation has finished.
 */
#include "ampkit/tonematching/FreqResponseDiff.h"

#include "ampkit/tonematching/MinPhaseTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Spectra below this count as empty: the ratio of two empty bins is 1, and a ratio is kept
// within +-100 dB, so an empty source bin never divides by zero.
constexpr float kEmpty = 1e-20f;
constexpr float kMinRatio = 1e-5f;
constexpr float kMaxRatio = 1e5f;
constexpr double kPi = 3.14159265358979323846;

float toDb(float v) noexcept
{
    return 20.0f * std::log10(v);
}

// Mean of d[from .. to] (inclusive) in dB; 0 dB for an empty range.
float meanDb(const std::vector<float>& d, int from, int to) noexcept
{
    double sum = 0.0;
    int count = 0;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(d.size()); ++i, ++count)
        sum += d[static_cast<size_t>(i)];
    // The linear ratios are averaged before the conversion: ratios 1 and 3 give a mean of 2, about
    // 6.02 dB, not the 4.77 dB that averaging their dB values would give.
    return count > 0 ? toDb(static_cast<float>(sum / count)) : 0.0f;
}

// Peaking section with alpha = sin(w0) / divisor: b = {1 + alpha A, -2 cos w0, 1 - alpha A},
// a = {1 + alpha / A, -2 cos w0, 1 - alpha / A}.
void peak(float gainDb, double hz, double rate, double divisor, float* b, float* a) noexcept
{
    // A is the square root of the linear gain, because the response at the centre is A squared: 12
    // dB gives A of about 1.995 and a gain of about 3.98.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * hz / rate;
    // The divisor stands for 2Q, so 3.0 means a Q of 1.5 and 4.0 a Q of 2.
    const double alpha = std::sin(w0) / divisor;
    const double c = -2.0 * std::cos(w0);
    const float v[6] = {
        static_cast<float>(1.0 + alpha * A), static_cast<float>(c), static_cast<float>(1.0 - alpha * A),
        static_cast<float>(1.0 + alpha / A), static_cast<float>(c), static_cast<float>(1.0 - alpha / A)};
    // The set is not normalised: a[0] stays 1 + alpha / A, so a filter that assumes a[0] = 1 needs
    // all six values divided by it first.
    std::copy(v, v + 3, b);
    std::copy(v + 3, v + 6, a);
}
} // namespace

FreqResponseDiff::FreqResponseDiff()
    : m_filter(kFilterTaps, 0.0f), m_setup(vDSP_create_fftsetup(12, kFFTRadix2)), m_re(kBins), m_im(kBins),
      m_window(N), m_windowed(N), m_magnitude(kBins), m_frameAverage(kBins), m_source(kBins), m_target(kBins),
      m_runningMax(kBins), m_diff(kBins), m_collection(static_cast<size_t>(kFrames * N))
{
    // The window's sum is kept to scale the magnitudes that are read out later.
    vDSP_hamm_window(m_window.data(), N, 0);
    vDSP_sve(m_window.data(), 1, &m_fWindowSum, N);
}

FreqResponseDiff::~FreqResponseDiff()
{
    vDSP_destroy_fftsetup(m_setup);
}

void FreqResponseDiff::clearLearning() noexcept
{
    // The stored source and target are left out on purpose: clearing for the target pass must not
    // lose the source already learned.
    for (std::vector<float>* v :
         {&m_collection, &m_windowed, &m_re, &m_im, &m_magnitude, &m_frameAverage, &m_runningMax})
        std::fill(v->begin(), v->end(), 0.0f);
    m_iFill = 0;
    m_iCollections = 0;
}

void FreqResponseDiff::SetMode(int mode)
{
    m_iMode = mode;
    switch (mode)
    {
    case 1:
    case 3:
        clearLearning();
        break;
    case 2:
        // This is a copy, so later learning cannot alter it. If no collection was completed since
        // the clear, it stores zeros.
        m_source = m_runningMax;
        break;
    case 4:
        m_target = m_runningMax;
        break;
    case 5:
        // Without this reset calculate() would return early and keep the previous designs.
        m_bCalculated = false;
        calculate();
        break;
    default:
        break;
    }
}

bool FreqResponseDiff::process(const float* samples, int n) noexcept
{
    constexpr int total = kFrames * N;
    if (n <= 0)
        return false;
    if (m_iFill + n < total)
    {
        std::memcpy(m_collection.data() + m_iFill, samples, static_cast<size_t>(n) * sizeof(float));
        m_iFill += n;
        return false;
    }
    // The block that fills the collection is cut at its end and the rest is not carried over. With
    // 32768 samples in total, 32700 already held and 128 arriving, 68 are copied and 60 dropped.
    // An exact fit also completes the collection.
    std::memcpy(m_collection.data() + m_iFill, samples, static_cast<size_t>(total - m_iFill) * sizeof(float));
    m_iFill = 0;
    analyse();
    return true;
}

// Audio thread, once per collection: eight 4096-point transforms.
void FreqResponseDiff::analyse() noexcept
{
    std::fill(m_frameAverage.begin(), m_frameAverage.end(), 0.0f);
    const DSPSplitComplex z{m_re.data(), m_im.data()};
    for (int f = 0; f < kFrames; ++f)
    {
        vDSP_vmul(m_collection.data() + f * N, 1, m_window.data(), 1, m_windowed.data(), 1, N);
        // Even samples go to the real part and odd ones to the imaginary part, the packed layout
        // the real transform works on in place.
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(m_windowed.data()), 2, &z, 1, kBins);
        vDSP_fft_zrip(m_setup, &z, 1, 12, kFFTDirection_Forward);
        // Bin 0 packs DC and Nyquist; its magnitude takes both.
        vDSP_zvabs(&z, 1, m_magnitude.data(), 1, kBins);
        vDSP_vadd(m_frameAverage.data(), 1, m_magnitude.data(), 1, m_frameAverage.data(), 1, kBins);
    }
    for (int i = 0; i < kBins; ++i)
    {
        const float v = m_frameAverage[static_cast<size_t>(i)] / static_cast<float>(kFrames);
        m_frameAverage[static_cast<size_t>(i)] = v;
        // Frames are averaged within a collection, but collections are combined by their maximum:
        // averages of 0.2, 0.5 and 0.3 in a bin leave 0.5, whatever their order.
        m_runningMax[static_cast<size_t>(i)] = std::max(m_runningMax[static_cast<size_t>(i)], v);
    }
    ++m_iCollections;
}

void FreqResponseDiff::ratio() noexcept
{
    for (int i = 0; i < kBins; ++i)
    {
        const float s = std::max(m_source[static_cast<size_t>(i)], kEmpty);
        const float t = std::max(m_target[static_cast<size_t>(i)], kEmpty);
        // Target over source is the gain that moves the source towards the target.
        m_diff[static_cast<size_t>(i)] = std::clamp(t / s, kMinRatio, kMaxRatio);
    }
}

void FreqResponseDiff::calculate()
{
    if (m_bCalculated)
        return;
    // Both designs read m_diff, so the ratio comes first. The flag is set last, so GetCoefs
    // refuses until everything is in place.
    ratio();
    designFilter();
    designBands();
    m_bCalculated = true;
}

void FreqResponseDiff::designFilter()
{
    std::vector<float> freq(kBins);
    // The last frequency stays just below 1; CreatFIR pins it to 1.
    for (int i = 0; i < kBins; ++i)
        freq[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(kBins);
    std::vector<float> taps(kFilterTaps, 0.0f);
    m_designer.CreatFIR(kBins, freq.data(), m_diff.data(), kFilterTaps, taps.data());
    std::vector<double> kernel(taps.begin(), taps.end());
    // The linear-phase taps carry a delay of (kFilterTaps - 1) / 2 samples; the minimum-phase form
    // concentrates the energy at the start instead.
    vexa::calcMinPhaseTransform(kernel.data(), kFilterTaps, 2, true, nullptr);
    std::transform(kernel.begin(), kernel.end(), m_filter.begin(),
                   [](double v) { return static_cast<float>(v); });
}

// Bin limits from the integer bin width (10 Hz at 44.1 kHz): the low shelf takes the ratio of
// largest whole-dB size up to 70 Hz, the peaks the mean ratio of their bands.
void FreqResponseDiff::designBands()
{
    // The lower limit of 1 keeps the divisions below valid when the rate is under N.
    const int w = std::max(static_cast<int>(m_fSampleRate) / N, 1);
    // At 44.1 kHz the limits are bins 7, 15, 25, 1000 and 1200. At 48 kHz the width is 11 and they
    // become 6, 13, 22, 909 and 1090.
    const int l70 = 70 / w, l150 = 150 / w, l250 = 250 / w, l10k = 10000 / w, l12k = 12000 / w;
    float shelfDb = 0.0f;
    for (int i = 0; i <= l70 && i < kBins; ++i)
    {
        const float db = toDb(m_diff[static_cast<size_t>(i)]);
        // Only whole dB count, and the first of equal size wins: 0.8, 3.2, 3.9 and -4.1 dB select
        // 3.2, keep it at 3.9, then end at -4.1. If every bin is under 1 dB in size, the shelf
        // stays at 0 dB.
        if (std::fabs(std::trunc(db)) > std::fabs(std::trunc(shelfDb)))
            shelfDb = db;
    }
    const double rate = m_fSampleRate;
    CreatLoShelf(shelfDb, 50.0f, m_fSampleRate, 1.0f, m_lowShelf.b, m_lowShelf.a);
    // The + 1 keeps neighbouring bands from sharing a bin: 8 to 15 here and 16 to 25 for the next
    // at 44.1 kHz.
    peak(meanDb(m_diff, l70 + 1, l150), 100.0, rate, 3.0, m_peak1.b, m_peak1.a);
    peak(meanDb(m_diff, l150 + 1, l250), 200.0, rate, 4.0, m_peak2.b, m_peak2.a);
    peak(meanDb(m_diff, l10k, l12k), 12000.0, rate, 4.0, m_highPeak.b, m_highPeak.a);
}

void FreqResponseDiff::CreatLoShelf(float gainDb, float hz, float rate, float Q, float* b, float* a)
{
    // At 0 dB A is 1 and the b and a sets come out equal, so the shelf passes the signal
    // unchanged.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * hz / rate;
    const double cs = std::cos(w0);
    const double beta = 2.0 * std::sqrt(A) * std::sin(w0) / (2.0 * Q);
    // The sums are formed in double because the cosine is very close to 1 at low frequencies,
    // about 0.999975 for 50 Hz at 44.1 kHz, and narrowing it earlier would lose precision in the
    // differences.
    const double v[6] = {A * ((A + 1) - (A - 1) * cs + beta), 2 * A * ((A - 1) - (A + 1) * cs),
                         A * ((A + 1) - (A - 1) * cs - beta), (A + 1) + (A - 1) * cs + beta,
                         -2 * ((A - 1) + (A + 1) * cs),       (A + 1) + (A - 1) * cs - beta};
    for (int i = 0; i < 3; ++i)
    {
        b[i] = static_cast<float>(v[i]);
        a[i] = static_cast<float>(v[i + 3]);
    }
}

bool FreqResponseDiff::GetCoefs(float* lowShelfB, float* lowShelfA, float* peak1B, float* peak1A,
                                float* peak2B, float* peak2A, float* filter, float* highPeakB,
                                float* highPeakA) const
{
    // On false no output array is written. On true each section array receives 3 values and filter
    // receives m_filter.size() values.
    if (!m_bCalculated)
        return false;
    std::copy(m_lowShelf.b, m_lowShelf.b + 3, lowShelfB);
    std::copy(m_lowShelf.a, m_lowShelf.a + 3, lowShelfA);
    std::copy(m_peak1.b, m_peak1.b + 3, peak1B);
    std::copy(m_peak1.a, m_peak1.a + 3, peak1A);
    std::copy(m_peak2.b, m_peak2.b + 3, peak2B);
    std::copy(m_peak2.a, m_peak2.a + 3, peak2A);
    std::copy(m_filter.begin(), m_filter.end(), filter);
    std::copy(m_highPeak.b, m_highPeak.b + 3, highPeakB);
    std::copy(m_highPeak.a, m_highPeak.a + 3, highPeakA);
    return true;
}

void FreqResponseDiff::copyScaled(const std::vector<float>& from, float* dst) const
{
    // For a learned spectrum this gives amplitudes: the forward real transform returns twice the
    // usual value, so a sine of amplitude 1 centred on a bin peaks near the window sum and reads
    // about 1 here.
    vDSP_vsdiv(from.data(), 1, &m_fWindowSum, dst, 1, kBins);
}

void FreqResponseDiff::GetSourceMag(float* dst) const
{
    copyScaled(m_source, dst);
}

void FreqResponseDiff::GetTargetMag(float* dst) const
{
    copyScaled(m_target, dst);
}

void FreqResponseDiff::GetDiffMag(float* dst) const
{
    copyScaled(m_diff, dst);
}
