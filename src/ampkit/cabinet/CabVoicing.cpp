/*
 * Colours the sound around a cabinet in two halves: control calls turn a code and knob values into
 * filter designs, a mode and targets, and block calls run audio through them. Within a block,
 * stepSmoothers() has to come before voice(), because blend() reads the level and direct share it
 * leaves behind, both 0 until the first step. equaliserCabinet() is a separate pass for the codes
 * that have filters in place of a recorded response.
 */
#include "ampkit/cabinet/CabVoicing.h"

#include "ampkit/cabinet/ChunkedBlock.h"
#include "ampkit/cabinet/KnobGain.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class Shape
{
    HP,
    LP,
    PK,
    LS,
    HS
};

// Gain dB, Hz, and Q (pass and peaking filters) or the shelf slope argument.
struct Stage
{
    Shape shape;
    float gain, hz, q;
};

// Row r serves code 15 + r, as CabCode::decode() subtracts 15. The stages of a row run in series
// from left to right.
constexpr Stage kEqualiserCabinets[6][8] = {
    {{Shape::HP, 0, 90.7f, 1.18f},
     {Shape::PK, -3, 495, 1.52f},
     {Shape::PK, -0.92f, 1550, 0.71f},
     {Shape::PK, 3.5f, 100, 1},
     {Shape::PK, 2, 6620, 0.71f},
     {Shape::PK, -0.1f, 1550, 0.71f},
     {Shape::PK, -0.1f, 495, 1.52f},
     {Shape::PK, 0.1f, 6620, 0.71f}},
    {{Shape::LS, -3, 1840, 2},
     {Shape::PK, 2, 230, 2.25f},
     {Shape::PK, -2.5f, 630, 2},
     {Shape::PK, -4, 1950, 0.44f},
     {Shape::PK, 2, 3600, 0.25f},
     {Shape::PK, -0.1f, 495, 1.52f},
     {Shape::PK, -0.1f, 1550, 0.71f},
     {Shape::HS, 0.1f, 6020, 2}},
    {{Shape::PK, -6, 150, 3},
     {Shape::PK, -3, 73, 2},
     {Shape::PK, -6, 500, 1},
     {Shape::PK, 4, 1300, 2},
     {Shape::LP, 0, 7170, 0.7f},
     {Shape::PK, -10, 3690, 3},
     {Shape::PK, 3, 2700, 4},
     {Shape::HP, 0, 80.7f, 0.71f}},
    {{Shape::HP, 0, 80.7f, 0.7f},
     {Shape::PK, -5, 63, 2},
     {Shape::PK, -2, 165, 2},
     {Shape::PK, -3, 857, 1},
     {Shape::PK, -8, 514, 2},
     {Shape::PK, -8, 298, 1},
     {Shape::LP, 0, 6180, 0.7f},
     {Shape::PK, 3, 2340, 0.7f}},
    {{Shape::PK, 3, 88.7f, 2},
     {Shape::PK, -5, 120, 4},
     {Shape::HS, 1, 1000, 4},
     {Shape::PK, -12, 410, 0.78f},
     {Shape::PK, -5, 1880, 2},
     {Shape::PK, 3, 5000, 1},
     {Shape::LP, 0, 3070, 1},
     {Shape::HP, 0, 81, 1.08f}},
    {{Shape::PK, 3, 1040, 3},
     {Shape::PK, 3, 125, 2},
     {Shape::HP, 0, 60, 0.707f},
     {Shape::PK, -8, 205, 2},
     {Shape::PK, -12, 533, 1},
     {Shape::PK, 9, 2410, 0.5f},
     {Shape::PK, -6, 4480, 3},
     {Shape::HS, -15, 8650, 3}},
};

void design(FiltBiQuad& f, const Stage& s) noexcept
{
    switch (s.shape)
    {
    case Shape::HP:
        f.setHP(s.gain, s.hz, s.q);
        break;
    case Shape::LP:
        f.setLP(s.gain, s.hz, s.q);
        break;
    case Shape::PK:
        f.setPK(s.gain, s.hz, s.q);
        break;
    case Shape::LS:
        f.setLS(s.gain, s.hz, s.q);
        break;
    case Shape::HS:
        f.setHS(s.gain, s.hz, s.q);
        break;
    }
}

constexpr float kSmoothing = 0.05f;        // of the way to the target per block
constexpr float kRecordedFactor = 0.2f;    // level factor of a recorded response
constexpr float kFourThirds = 4.0f / 3.0f; // the float nearest 4/3
} // namespace

CabVoicing::CabVoicing()
{
    m_levelSmoother.setSmoothCoeff(kSmoothing);
    m_directSmoother.setSmoothCoeff(kSmoothing);
}

void CabVoicing::setupFixedFilters() noexcept
{
    m_position6k.setFixPK(6000.0f, 1.5f);
    m_position110.setFixPK(110.0f, 1.0f);
    m_distanceShelf.setHS(-6.0f, 4500.0f, 4.0f);
}

void CabVoicing::applyCode(const CabCode& code) noexcept
{
    switch (code.kind)
    {
    case CabCode::Kind::None:
    case CabCode::Kind::Recorded:
        m_fMode = 1.0f;
        m_fLevelFactor = code.kind == CabCode::Kind::Recorded ? kRecordedFactor : 1.0f;
        break;
    case CabCode::Kind::Equaliser:
        m_fMode = 0.0f;
        m_fLevelFactor = 1.0f;
        for (int i = 0; i < 8; ++i)
            design(m_equaliser[i], kEqualiserCabinets[code.equaliser][i]);
        break;
    // Mode, level factor and filters all stay as the last matched code left them.
    case CabCode::Kind::Unmatched:
        break;
    }
}

void CabVoicing::applyParameter(int index, float value)
{
    switch (index)
    {
    case 1:
        m_mic.setType(value == 0.0f ? 6u : 1u);
        break;
    case 2:
        // The knob is linear in decibels: 0 gives -15 dB (gain about 0.18), 0.5 gives 0 dB (gain
        // 1) and 1 gives +15 dB (about 5.6).
        m_fLevelTarget = knobGain(value, -15.0f, 30.0f);
        break;
    case 3:
    case 4:
        m_fPosition[index - 3] = value;
        setPosition();
        break;
    case 5:
        // The direct share never reaches 0 within the knob's range: 0 gives 1, 0.5 gives 0.625 and
        // 1 gives 0.25.
        m_fDirectTarget = (1.0f - value) * 0.75f + 0.25f;
        break;
    default:
        break;
    }
}

// d = 4/3 of the distance from the centre (rounded to float): 0 dB on both filters at d = 0.5.
void CabVoicing::setPosition() noexcept
{
    // At the centre d is 0, giving +12 dB at 6 kHz and +3 dB at 110 Hz. In a corner the distance
    // is about 0.707 and d about 0.943, giving about -10.6 dB and -2.7 dB.
    const double dx = m_fPosition[0] - 0.5f;
    const double dy = m_fPosition[1] - 0.5f;
    const auto d = static_cast<float>(kFourThirds * std::sqrt(dx * dx + dy * dy));
    m_fPosition6kTargetDb = 12.0f - 24.0f * d;
    m_fPosition110TargetDb = 3.0f - 6.0f * d;
}

void CabVoicing::stepSmoothers() noexcept
{
    // With a step of 0.05, a level at 0 heading for 1 reads 0.05 and then 0.0975. The step is
    // taken per block, so the glide lasts longer in time when blocks are longer.
    m_fLevel = m_levelSmoother.processSmooth(m_fLevelTarget);
    m_fDirect = m_directSmoother.processSmooth(m_fDirectTarget);
}

void CabVoicing::equaliserCabinet(const float* x, float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    // Only the first filter reads x; the others work in place on y, so x stays intact unless it is
    // the same buffer.
    m_equaliser[0].process(x, y, len);
    for (int i = 1; i < 8; ++i)
        m_equaliser[i].process(y, y, len);
}

void CabVoicing::voice(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    for (unsigned i = 0; i < m_mic.getBiquadNum(); ++i)
        m_mic.filter(i).process(y, y, len);
    // The blend follows the microphone filters, so the distant copy is made from the microphone's
    // sound and the position filters then act on both parts.
    blend(y, n);
    // setPosition() only stores the targets; the filters take their gains here, at the start of a
    // block's pass.
    m_position6k.setFixPKGain(m_fPosition6kTargetDb);
    m_position6k.process(y, y, len);
    m_position110.setFixPKGain(m_fPosition110TargetDb);
    m_position110.process(y, y, len);
}

// y = (s L y + (1 - s) a) * level factor, with a the shelved distant copy: the level acts on
// the direct part only.
void CabVoicing::blend(float* y, int n) noexcept
{
    float distant[ChunkedBlock::kChunk];
    const float s = m_fDirect;
    const float sL = s * m_fLevel;
    for (int done = 0; done < n;)
    {
        // The scratch array holds 256 samples, so a block of 600 is handled as 256, 256 and 88.
        const int m = std::min(ChunkedBlock::kChunk, n - done);
        float* piece = y + done;
        // The shelf has to read the piece before the loop below overwrites it with the mix.
        m_distanceShelf.process(piece, distant, static_cast<unsigned>(m));
        for (int i = 0; i < m; ++i)
            piece[i] = (sL * piece[i] + (1.0f - s) * distant[i]) * m_fLevelFactor;
        done += m;
    }
}
