/*
 * Turns one or two input channels into wet reverb by summing eight parallel combs per side and
 * sending each sum through four all-passes in series. The setters store user values, and update()
 * derives from them the gains and comb coefficients that the audio paths use. setSampleRate gives
 * every filter its buffer and line length and then clears the lines; a change of the exchange flag
 * goes through it too. The block paths cut a call into pieces of at most BlockChunks::kFrames so
 * that stack scratch can hold the comb sums, while process works sample by sample.
 */
#include "fx/time/reverb/revmodel.h"

#include "dsp/BlockChunks.h"

#include <algorithm>

namespace
{
// Line lengths in seconds: N / 44100 in single precision, with N = 1116, 1188, 1276, 1356, 1422,
// 1490, 1556, 1616 (combs) and 556, 440, 340, 224 (all-passes) on the left, 46 more on the right
// (comb 2: 52). All-pass 4 left takes the float just above its quotient, so that it keeps its
// 224 samples at 44.1 kHz.
constexpr float kCombLeft[revmodel::kNumCombs] = {0.0253061224f, 0.0269387756f, 0.0289342403f, 0.0307482984f,
                                                  0.0322448984f, 0.0337868482f, 0.0352834463f, 0.0366439894f};
constexpr float kCombRight[revmodel::kNumCombs] = {0.0263492055f, 0.0281179138f, 0.0299773235f,
                                                   0.0317913815f, 0.0332879834f, 0.0348299332f,
                                                   0.0363265313f, 0.0376870744f};
constexpr float kAllpassLeft[revmodel::kNumAllpasses] = {0.0126077095f, 0.00997732393f, 0.00770975044f,
                                                         0.00507936534f};
constexpr float kAllpassRight[revmodel::kNumAllpasses] = {0.0136507936f, 0.011020408f, 0.00875283405f,
                                                          0.00612244895f};
constexpr int kCapacityRate = 96000;
// Samples behind each line, so that a piece of a block runs through it in one go.
constexpr int kSpare = static_cast<int>(BlockChunks::kFrames);
constexpr float kFixedGain = 0.015f;

// Truncation of the single-precision product.
int lengthAt(float seconds, int rate) noexcept
{
    // Only whole samples count: 0.0253061224 s at 48000 Hz is 1214.69, which gives a line of 1214.
    return static_cast<int>(seconds * static_cast<float>(rate));
}

int combBuffer(int index, int side) noexcept
{
    return 2 * index + side;
}

int allpassBuffer(int index, int side) noexcept
{
    // All-pass buffers follow the 16 comb buffers: index 1 on the left gives 2 * (8 + 1) + 0 = 18,
    // and index 3 on the right gives 23, the last entry of m_buffers.
    return 2 * (revmodel::kNumCombs + index) + side;
}
} // namespace

revmodel::revmodel()
{
    for (int i = 0; i < kNumAllpasses; ++i)
    {
        m_allpassL[i].setfeedback(0.5f);
        m_allpassR[i].setfeedback(0.5f);
    }
    setwet(1.0f / 3.0f);
    setroomsize(0.5f);
    setdry(0.0f);
    setdamp(0.5f);
    setwidth(1.0f);
    setmode(0.0f);
    // The buffers are sized before setSampleRate runs, because its clamp needs an upper limit of
    // at least 1. They are sized once for the highest supported rate, so later rate changes
    // allocate nothing.
    for (int i = 0; i < kNumCombs; ++i)
    {
        m_buffers[combBuffer(i, 0)].resizeTo(lengthAt(kCombLeft[i], kCapacityRate) + kSpare);
        m_buffers[combBuffer(i, 1)].resizeTo(lengthAt(kCombRight[i], kCapacityRate) + kSpare);
    }
    for (int i = 0; i < kNumAllpasses; ++i)
    {
        m_buffers[allpassBuffer(i, 0)].resizeTo(lengthAt(kAllpassLeft[i], kCapacityRate) + kSpare);
        m_buffers[allpassBuffer(i, 1)].resizeTo(lengthAt(kAllpassRight[i], kCapacityRate) + kSpare);
    }
    setSampleRate(m_iSampleRate);
}

revmodel::~revmodel() = default;

void revmodel::setroomsize(float value) noexcept
{
    // Maps 0..1 to a comb feedback of 0.7..0.98, which stays below 1 so that the tail dies away;
    // 0.5 gives 0.84.
    m_fRoomSize = value * 0.28f + 0.7f;
    update();
}

void revmodel::setdamp(float value) noexcept
{
    m_fDamp = value;
    update();
}

void revmodel::setwet(float value) noexcept
{
    m_fWet = value * 3.0f;
    update();
}

void revmodel::setdry(float value) noexcept
{
    // No update() is needed, since no derived value depends on m_fDry.
    m_fDry = value * 2.0f;
}

void revmodel::setwidth(float value) noexcept
{
    m_fWidth = value;
    update();
}

void revmodel::setmode(float value) noexcept
{
    m_fMode = value;
    update();
}

float revmodel::getroomsize() const noexcept
{
    return (m_fRoomSize - 0.7f) / 0.28f;
}

float revmodel::getdamp() const noexcept
{
    return m_fDamp / 0.4f;
}

float revmodel::getwet() const noexcept
{
    return m_fWet / 3.0f;
}

float revmodel::getdry() const noexcept
{
    return m_fDry * 0.5f;
}

float revmodel::getwidth() const noexcept
{
    return m_fWidth;
}

float revmodel::getmode() const noexcept
{
    // Reports the state and not the stored number: after setmode(0.7f) this returns 1.
    return m_fMode >= 0.5f ? 1.0f : 0.0f;
}

void revmodel::update() noexcept
{
    // Width 1 passes m_fWet whole and width 0 halves it. The constructor's wet setting of 1/3
    // makes m_fWet 1, so its width of 1 gives an output gain of 1.
    m_fWet1 = (m_fWidth * 0.5f + 0.5f) * m_fWet;
    // Freezing takes in no new input and lets the combs recirculate without loss: feedback 1,
    // damping 0, input gain 0. The stored room size and damping are left alone, so leaving the
    // mode brings them back.
    const bool frozen = m_fMode >= 0.5f;
    m_fRoomSize1 = frozen ? 1.0f : m_fRoomSize;
    m_fDamp1 = frozen ? 0.0f : m_fDamp;
    m_fGain = frozen ? 0.0f : kFixedGain;
    for (int i = 0; i < kNumCombs; ++i)
    {
        m_combL[i].setfeedback(m_fRoomSize1);
        m_combR[i].setfeedback(m_fRoomSize1);
    }
    for (int i = 0; i < kNumCombs; ++i)
    {
        m_combL[i].setdamp(m_fDamp1);
        m_combR[i].setdamp(m_fDamp1);
    }
}

void revmodel::setSampleRate(int rate) noexcept
{
    m_iSampleRate = rate;
    // With the exchange on, left is 1 and right is 0. The same index picks both tuning and buffer,
    // so a line length stays with the buffer that was sized for it.
    const int left = m_bExchange ? 1 : 0;
    const int right = 1 - left;
    const auto attach = [rate](auto& filter, float tuning, AutoBuffer& buffer) {
        // The lower limit keeps a very low rate from giving an empty line. The upper one holds a
        // rate above 96 kHz to what the buffer has beside its spare: comb 1 left would want 4858
        // samples at 192 kHz.
        filter.setbuffer(buffer.get(), std::clamp(lengthAt(tuning, rate), 1, buffer.size() - kSpare), kSpare);
    };
    for (int i = 0; i < kNumCombs; ++i)
    {
        const float tunings[2] = {kCombLeft[i], kCombRight[i]};
        attach(m_combL[i], tunings[left], m_buffers[combBuffer(i, left)]);
        attach(m_combR[i], tunings[right], m_buffers[combBuffer(i, right)]);
    }
    for (int i = 0; i < kNumAllpasses; ++i)
    {
        const float tunings[2] = {kAllpassLeft[i], kAllpassRight[i]};
        attach(m_allpassL[i], tunings[left], m_buffers[allpassBuffer(i, left)]);
        attach(m_allpassR[i], tunings[right], m_buffers[allpassBuffer(i, right)]);
    }
    // What the lines held belongs to the old lengths and would otherwise sound at the new ones.
    mute();
}

void revmodel::setExchangeFiltCoef(bool exchange) noexcept
{
    m_bExchange = exchange;
    setSampleRate(m_iSampleRate);
}

void revmodel::mute() noexcept
{
    for (int i = 0; i < kNumCombs; ++i)
    {
        m_combL[i].mute();
        m_combR[i].mute();
    }
    for (int i = 0; i < kNumAllpasses; ++i)
    {
        m_allpassL[i].mute();
        m_allpassR[i].mute();
    }
}

int revmodel::combLength(int side, int index) const noexcept
{
    return (side == 0 ? m_combL : m_combR)[index].length();
}

int revmodel::allpassLength(int side, int index) const noexcept
{
    return (side == 0 ? m_allpassL : m_allpassR)[index].length();
}

void revmodel::vDSP_process(float** in, float** out, int channels, int frames) noexcept
{
    // A negative count would become a huge unsigned one in the casts below.
    if (frames <= 0)
        return;
    if (channels == 2)
    {
        const auto piece = [&](unsigned done, unsigned m) noexcept
        { processSides(in[0] + done, in[1] + done, out[0] + done, out[1] + done, static_cast<int>(m)); };
        BlockChunks::forEach(static_cast<unsigned>(frames), piece);
        return;
    }
    // Any channel count other than 2 lands here and runs just the left filters on channel 0.
    const auto piece = [&](unsigned done, unsigned m) noexcept
    { processSide(in[0] + done, out[0] + done, m_combL, m_allpassL, static_cast<int>(m)); };
    BlockChunks::forEach(static_cast<unsigned>(frames), piece);
}

void revmodel::vDSP_processPair(revmodel& a, const float* inA, float* outA, revmodel& b, const float* inB,
                                float* outB, int frames, float then) noexcept
{
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        const auto n = static_cast<int>(m);
        float sum[2][BlockChunks::kFrames];
        comb::processSumPair(a.m_combL, inA + done, sum[0], b.m_combL, inB + done, sum[1], n, a.m_fGain,
                             b.m_fGain);
        allpass::processChainScaled(a.m_allpassL, kNumAllpasses, sum[0], outA + done, n, a.m_fWet1, then);
        allpass::processChainScaled(b.m_allpassL, kNumAllpasses, sum[1], outB + done, n, b.m_fWet1, then);
    };
    if (frames > 0)
        BlockChunks::forEach(static_cast<unsigned>(frames), piece);
}

void revmodel::sumsPairScaled(revmodel& a, const float* scaledA, float* sumA, revmodel& b,
                              const float* scaledB, float* sumB, int n) noexcept
{
    comb::processSumPair(a.m_combL, scaledA, sumA, b.m_combL, scaledB, sumB, n);
    // The chains overwrite the comb sums in the caller's own buffers, so no scratch is needed
    // here.
    allpass::processChain(a.m_allpassL, kNumAllpasses, sumA, n);
    allpass::processChain(b.m_allpassL, kNumAllpasses, sumB, n);
}

void revmodel::processSide(const float* in, float* out, comb (&combs)[kNumCombs], allpass* allpasses,
                           int n) noexcept
{
    float sum[BlockChunks::kFrames];
    comb::processSum(combs, in, sum, n, m_fGain);
    allpass::processChainScaled(allpasses, kNumAllpasses, sum, out, n, m_fWet1);
}

void revmodel::processSides(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    float sum[2][BlockChunks::kFrames];
    // Both inputs are read before either output is written, which is what lets a piece work in
    // place.
    comb::processSumPair(m_combL, inL, sum[0], m_combR, inR, sum[1], n, m_fGain, m_fGain);
    allpass::processChainScaled(m_allpassL, kNumAllpasses, sum[0], outL, n, m_fWet1);
    allpass::processChainScaled(m_allpassR, kNumAllpasses, sum[1], outR, n, m_fWet1);
}

void revmodel::process(float** in, float** out, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
    {
        // The input sample is read before out[0][i] is written, so in and out may be the same
        // buffer.
        const float x = in[0][i] * m_fGain;
        float s = 0.0f;
        for (comb& c : m_combL)
            s += c.tick(x);
        for (allpass& a : m_allpassL)
            s = a.tick(s);
        out[0][i] = s * m_fWet1;
    }
}

void revmodel::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Blocks that arrive this way take the per-sample path, so only out[0] is written.
    process(p.in, p.out, p.iFrames);
}
