/*
 * Mixes a dispersive spring echo with a comb reverb and adds the result to the dry input. Each
 * piece is folded to mono; one copy passes four fixed filters and a delay loop whose feedback runs
 * through 30 all-pass sections, the other goes through m_reverb and a shelf. The two are weighted,
 * shaped by two shelves and the tone filter, and added to every processed channel. At high rates
 * the loop may run on every second frame, with springInput and springOutput sharing one phase.
 * Parameters are turned into working values when set, so the audio code only reads them.
 */
#include "fx/time/reverb/spring/springrevb.h"

#include "dsp/FxFormat.h"
#include "fx/time/reverb/StereoBlock.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kSectionPoles[springrevb::kNumSections][2] = {
    {-1.983231, 0.983404}, {-1.982358, 0.982733}, {-1.981537, 0.982227}, {-1.980796, 0.981919},
    {-1.980142, 0.981818}, {-1.979564, 0.981909}, {-1.979036, 0.982157}, {-1.978525, 0.982521},
    {-1.978001, 0.982958}, {-1.976825, 0.983924}, {-1.975399, 0.984871}, {-1.973696, 0.985722},
    {-1.97173, 0.986454},  {-1.969524, 0.987071}, {-1.967105, 0.987585}, {-1.964491, 0.988009},
    {-1.961696, 0.988356}, {-1.95873, 0.988637},  {-1.955598, 0.98886},  {-1.952301, 0.98903},
    {-1.948837, 0.989155}, {-1.945201, 0.989236}, {-1.941385, 0.989276}, {-1.937378, 0.989277},
    {-1.933168, 0.989239}, {-1.928737, 0.989163}, {-1.924065, 0.989045}, {-1.919127, 0.988885},
    {-1.913893, 0.988677}, {-1.908328, 0.988418}};

constexpr std::array<std::array<double, 5>, springrevb::kNumSections> sectionRows()
{
    std::array<std::array<double, 5>, springrevb::kNumSections> rows{};
    for (int k = 0; k < springrevb::kNumSections; ++k)
    {
        const double c1 = kSectionPoles[k][0], c2 = kSectionPoles[k][1];
        // The numerator is the denominator in reverse order, which gives gain 1 at every frequency
        // and changes only the phase. The sections can therefore smear the echo without altering
        // the loop's decay.
        rows[static_cast<size_t>(k)] = {c2, c1, 1.0, c1, c2};
    }
    return rows;
}

// b0, b1, b2, a1, a2 of the low-pass, the two notches and the peak before the loop.
constexpr float kFixedFilters[springrevb::kNumFixedFilters][5] = {
    {0.03733818f, 0.07467636f, 0.03733818f, -1.60109f, 0.66837f},
    {0.9752682f, -1.5889428f, 0.9668988f, -1.59053f, 0.9441f},
    {0.9394374f, -1.390719f, 0.9331548f, -1.39211f, 0.87447f},
    {1.0247076f, -1.2297024f, 0.947607f, -1.23094f, 0.97427f}};

constexpr std::array<FxParameterSpec, 21> specs()
{
    // Unlisted parameters start in the middle, which is 0 dB for the level and shelf gains; 0.1
    // for index 15 is a tone frequency of 2000 Hz.
    auto s = uniformParameters<21>({0.5f});
    s[4] = {0.0f};
    s[15] = {0.1f};
    return s;
}
constexpr auto kParameters = specs();

// -15 to +15 dB.
float levelGain(float v) noexcept
{
    // 0.5 gives 0 dB, a factor of 1; 0.288 gives -6.36 dB, about 0.48.
    return std::pow(10.0f, (30.0f * v - 15.0f) / 20.0f);
}

double shelfGain(float v) noexcept
{
    return std::pow(10.0, (30.0 * static_cast<double>(v) - 15.0) / 20.0);
}

std::wstring dbText(double gain)
{
    return wstringWithFormat(L"%1.0fdB", 20.0 * std::log10(gain));
}
} // namespace

const std::array<std::array<double, 5>, springrevb::kNumSections> APBiQuadFenderRev12 = sectionRows();

springrevb::springrevb()
    : m_line(kLineLength, 0.0), m_mono(kMaxFrames), m_mix(kMaxFrames), m_spring(kMaxFrames),
      m_feedbackBlock(kLoopFrames), m_loopOut(kLoopFrames)
{
    defineParameters(kParameters);
    reapplyParameters({0, 1, 2, 5, 3, 4, 15});
    for (int k = 0; k < kNumFixedFilters; ++k)
    {
        const float* c = kFixedFilters[k];
        m_filters[k].clear();
        m_filters[k].setCoeffs(c[0], c[1], c[2], c[3], c[4]);
    }
    m_tone.clear();
    // Applied a second time so that the tone filter holds its design after the clear() above.
    reapplyParameters({15});
    loadSections();
    // Every one of these redesigns a shelf from three values, so a shelf is complete only once the
    // last index of its group has been applied.
    reapplyParameters({6, 7, 8, 9, 10, 11, 12, 13, 14});
    m_reverb.mute();
    // The reverb's lengths follow the rate in force (44100 Hz at start-up).
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    reapplyParameters({16, 17, 18, 19, 20});
}

void springrevb::loadSections() noexcept
{
    for (int k = 0; k < kNumSections; ++k)
    {
        const auto& r = APBiQuadFenderRev12[static_cast<size_t>(k)];
        m_sections[k].clear();
        m_sections[k].setCoeffs(r[0], r[1], r[2], r[3], r[4]);
    }
}

void springrevb::applyParameter(int index, float v) noexcept
{
    switch (index)
    {
    case 0:
        m_fSpringLevel = levelGain(v);
        break;
    case 1:
        m_fReverbLevel = levelGain(v);
        break;
    case 2:
        // Covers 0.6 to 0.95. It stays below 1 because the sections in the loop have unit gain and
        // this factor alone makes the echo die away.
        m_fFeedback = 0.35f * v + 0.6f;
        break;
    case 3:
        // Counts samples of the loop, not time: 0.5 gives 2500, each of which spans two frames
        // when the loop runs at half rate.
        m_iDelay = static_cast<int>(5000.0f * v);
        break;
    case 4:
        m_iHighPass = v > 0.5f ? 1 : 0;
        designTone();
        break;
    case 5:
        m_fWet = v;
        break;
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 13:
        // m_shelf holds three groups of three, two gains and a frequency. Index 10 writes entry 4
        // and redesigns group 1, the second output shelf.
        m_shelf[index - 6] = shelfGain(v);
        designShelf((index - 6) / 3);
        break;
    case 8:
        // 100 to 1000 Hz, against 3000 to 8000 Hz for the other two shelves.
        m_shelf[2] = 900.0 * static_cast<double>(v) + 100.0;
        designShelf(0);
        break;
    case 11:
    case 14:
        m_shelf[index - 6] = 5000.0 * static_cast<double>(v) + 3000.0;
        designShelf((index - 6) / 3);
        break;
    case 15:
        m_fToneFreq = 10000.0f * v + 1000.0f;
        designTone();
        break;
    case 16:
        m_reverb.setroomsize(v);
        break;
    case 17:
        m_reverb.setdamp(v);
        break;
    case 18:
        m_reverb.setwidth(v);
        break;
    case 19:
        m_reverb.setwet(v);
        break;
    case 20:
        m_reverb.setdry(v);
        break;
    default:
        break;
    }
}

void springrevb::designShelf(int group) noexcept
{
    FiltBiQuad* shelves[3] = {&m_outShelf1, &m_outShelf2, &m_reverbShelf};
    const double* s = m_shelf + 3 * group;
    shelves[group]->setSH(s[0], s[1], s[2]);
}

void springrevb::designTone() noexcept
{
    // Type and frequency come from different parameters, 4 and 15, so either one redesigns the
    // filter from both stored values.
    if (m_iHighPass)
        m_tone.setHP(0.0f, m_fToneFreq, 1.0f);
    else
        m_tone.setLP(0.0f, m_fToneFreq, 1.0f);
}

std::wstring springrevb::getParameterText(int index)
{
    const float v = getParameter(index);
    switch (index)
    {
    case 0:
        return dbText(m_fSpringLevel);
    case 1:
        return dbText(m_fReverbLevel);
    case 2:
        return wstringWithFormat(L"%1.2f", static_cast<double>(m_fFeedback));
    case 3:
        return wstringWithFormat(L"%d", m_iDelay);
    case 4:
        return m_iHighPass ? L"Fender Reverb" : L"Reverb Twin";
    case 5:
        return wstringWithFormat(L"%1.0f%%", 100.0 * static_cast<double>(v));
    case 8:
    case 11:
    case 14:
        return wstringWithFormat(L"%1.0fHz", m_shelf[index - 6]);
    case 15:
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(m_fToneFreq));
    case 16:
        // Undoes the reverb's own scaling to show the comb feedback: a setting of 0.5 reads 0.84.
        return wstringWithFormat(L"%1.2f", 0.28 * static_cast<double>(m_reverb.getroomsize()) + 0.7);
    case 17:
        return wstringWithFormat(L"%1.0f", 100.0 * static_cast<double>(m_reverb.getdamp()));
    case 18:
        return wstringWithFormat(L"%1.0f", 100.0 * static_cast<double>(m_reverb.getwidth()));
    case 19:
        return dbText(3.0 * static_cast<double>(m_reverb.getwet()));
    case 20:
        return dbText(2.0 * static_cast<double>(m_reverb.getdry()));
    default:
        // The frequencies at 8 and 11 are handled above, so only shelf gains reach this test.
        if (index >= 6 && index <= 13)
            return dbText(m_shelf[index - 6]);
        return FxCommon::getParameterText(index);
    }
}

// Filter memories and the loop's position are left as they are; clearAll handles those too.
void springrevb::clear() noexcept
{
    std::fill(m_line.begin(), m_line.end(), 0.0);
    std::fill(m_mono.begin(), m_mono.end(), 0.0f);
    std::fill(m_mix.begin(), m_mix.end(), 0.0f);
    m_reverb.mute();
}

void springrevb::clearAll() noexcept
{
    clear();
    for (FiltBiQuad* f : {&m_filters[0], &m_filters[1], &m_filters[2], &m_filters[3], &m_tone, &m_outShelf1,
                          &m_outShelf2, &m_reverbShelf})
        f->clearBuffer();
    for (sprAllPassKelto& s : m_sections)
        s.clearHistory();
    std::fill(m_loopOut.begin(), m_loopOut.end(), 0.0f);
    // A full position makes the next loop sample call nextFeedback, which rebuilds m_feedbackBlock
    // from the zeroed m_loopOut. That is why the feedback block needs no clearing of its own.
    m_iLoopPos = kLoopFrames;
    m_iPhase = 0;
    m_fHeld = 0.0f;
}

void springrevb::onSampleRateChanged()
{
    clear();
    m_iWritePos = 0;
    m_iReadPos = 0;
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    // Only the shelves and the tone filter are designed from frequencies in Hz. The fixed filters
    // and the sections hold plain coefficients and keep them.
    reapplyParameters({6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
}

void springrevb::setRevmodelCoefExchange(bool) noexcept
{
    m_reverb.setExchangeFiltCoef(true);
}

void springrevb::process(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0 || p.iChannels <= 0)
        return;
    // The work buffers hold kMaxFrames samples, so longer blocks have to be split.
    StereoBlock::forEachPiece(p, kMaxFrames,
                              [this](float** in, float** out, int channels, int m) noexcept
                              { processPiece(in, out, channels, m); });
    StereoBlock::passExtraChannels(p);
}

void springrevb::processPiece(float** in, float** out, int channels, int n) noexcept
{
    float* mono = m_mono.data();
    float* mix = m_mix.data();
    if (channels < 2)
        std::memcpy(mono, in[0], static_cast<size_t>(n) * sizeof(float));
    else
        for (int i = 0; i < n; ++i)
            mono[i] = (in[0][i] + in[1][i]) * 0.5f;

    // Has to run before the reverb, which overwrites the mono input that springInput copies from.
    springLoop(springInput(n));
    springOutput(n);

    // The reverb runs on the mono input in place: mono now holds the reverb output.
    float* channel[1] = {mono};
    m_reverb.vDSP_process(channel, channel, 1, n);
    const auto count = static_cast<unsigned>(n);
    m_reverbShelf.vDSP_process(mono, mono, count);
    for (int i = 0; i < n; ++i)
        mix[i] = m_fSpringLevel * mix[i] + m_fReverbLevel * mono[i];
    m_outShelf1.vDSP_process(mix, mix, count);
    m_outShelf2.vDSP_process(mix, mix, count);
    m_tone.vDSP_process(mix, mix, count);
    // The dry signal stays at full level and m_fWet scales only what is added. The input is still
    // intact here, as nothing has been written to out before, so in-place blocks work.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            out[ch][i] = m_fWet * mix[i] + in[ch][i];
}

int springrevb::springInput(int n) noexcept
{
    const float* mono = m_mono.data();
    float* e = m_spring.data();
    if (!halvedRate())
    {
        std::memcpy(e, mono, static_cast<size_t>(n) * sizeof(float));
        return n;
    }
    // The second frame of each pair, pairs running on across calls.
    int m = 0;
    // Uses a copy of the phase, because springOutput steps m_iPhase over the same n frames. With n
    // = 5 and phase 0, frames 1 and 3 are taken, and the next call begins by taking its frame 0.
    for (int i = 0, phase = m_iPhase; i < n; ++i, phase ^= 1)
        if (phase == 1)
            e[m++] = mono[i];
    return m;
}

void springrevb::springOutput(int n) noexcept
{
    float* mix = m_mix.data();
    const float* e = m_spring.data();
    if (!halvedRate())
    {
        std::memcpy(mix, e, static_cast<size_t>(n) * sizeof(float));
        return;
    }
    int next = 0;
    for (int i = 0; i < n; ++i, m_iPhase ^= 1)
    {
        // Each loop sample is held for two frames, across calls if need be. With n = 5 and phase 0
        // the output is the held value, e[0], e[0], e[1], e[1]. Starting from the same phase as
        // springInput, this reads exactly as many samples as were taken.
        if (m_iPhase == 1)
            m_fHeld = e[next++];
        mix[i] = m_fHeld;
    }
}

void springrevb::nextFeedback() noexcept
{
    float* f = m_feedbackBlock.data();
    // Called when m_loopOut is full, so the whole previous run is scaled and dispersed before new
    // outputs overwrite it.
    vDSP_vsmul(m_loopOut.data(), 1, &m_fFeedback, f, 1, kLoopFrames);
    // The count must stay constant: a section drops its block history whenever the count changes,
    // which would break the echo at every run.
    for (sprAllPassKelto& section : m_sections)
        section.process(f, f, kLoopFrames);
    m_iLoopPos = 0;
}

// The recirculation is D - 1 samples plus one run of the loop.
void springrevb::springLoop(int m) noexcept
{
    // At half rate a one-frame piece may contribute no loop sample at all.
    if (m <= 0)
        return;
    float* e = m_spring.data();
    // These filters shape only what enters the loop; the recirculating signal does not pass them
    // again.
    for (FiltBiQuad& filter : m_filters)
        filter.vDSP_process(e, e, static_cast<unsigned>(m));
    double* line = m_line.data();
    int w = m_iWritePos;
    int r = m_iReadPos;
    for (int i = 0; i < m; ++i)
    {
        // m_iLoopPos runs on across calls, so feedback is made in runs of kLoopFrames whatever the
        // size of the audio blocks.
        if (m_iLoopPos == kLoopFrames)
            nextFeedback();
        if (w == kLineLength)
            w = 0;
        line[w] = static_cast<double>(e[i] + m_feedbackBlock[static_cast<size_t>(m_iLoopPos)]);
        ++w;
        // w already points past the sample just written, so a delay of 1 reads that very sample.
        // The remainder keeps the sign of w - m_iDelay: w = 3 with a delay of 10 gives -7, which
        // the next step brings back into the line.
        r = (w - m_iDelay) % kLineLength;
        if (r < 0)
            r += kLineLength;
        const auto y = static_cast<float>(line[r]);
        // Stored for the next run, where the same position feeds it back into the line.
        m_loopOut[static_cast<size_t>(m_iLoopPos++)] = y;
        e[i] = y;
    }
    m_iWritePos = w;
    m_iReadPos = r;
}
