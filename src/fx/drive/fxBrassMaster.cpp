/*
 * Renders a fuzz path and mixes it with the untouched input. The wet path runs high-pass, knob
 * bands and limiter, then the oversampled curve, then a high-pass and shelf. Blocks are cut into
 * pieces because the dry copy lives in a fixed member buffer.
 */
#include "fx/drive/fxBrassMaster.h"

#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzCurve.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.6f}, {0.5f}};
} // namespace

fxBrassMaster::fxBrassMaster()
    : DriveFx(kParameters, RepeatedValues::Ignore), m_knob(DriveTables::Fuzz::fuzzVol())
{
    start();
}

void fxBrassMaster::prepareRate()
{
    m_shaper.prepare();
    m_inputHighPass.design(293.0f);
    m_shelf.design(BiquadStage::Kind::LowShelf, 8.0f, 200.0f, 4.0f);
    m_outputHighPass.design(20.0f);
    m_knob.prepare();
}

void fxBrassMaster::applyParameter(int index, float value)
{
    if (index == 1)
        m_knob.setKnob(value);
    else if (index == 0)
        m_fFuzzLevel = FuzzCurve::level(value);
    else
        m_fDirectLevel = FuzzCurve::level(value);
}

void fxBrassMaster::render(const float* in, float* out, unsigned n) noexcept
{
    // Fetched once per block, so all pieces run through the same bands.
    DriveStages::Bands& gain = m_knob.beginBlock();
    // A block of 1200 frames runs as 512, 512 and 176; an empty one renders nothing.
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece(in + done, out + done, std::min(kPiece, n - done), gain);
}

void fxBrassMaster::renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& gain) noexcept
{
    // Saved before the wet path writes to out, so the mix still has the input if both buffers are
    // the same.
    std::copy(in, in + n, m_dry);
    DriveStages::Admit admit;
    DriveStages::Limit limit;
    DriveStages::run(in, out, n, admit, m_inputHighPass, gain, limit);
    m_shaper.process(out, n, [](float* x, unsigned count) { FuzzCurve::process(x, count); });
    DriveStages::run(out, out, n, m_outputHighPass, m_shelf.stage());
    const float fuzz = m_fFuzzLevel, direct = m_fDirectLevel;
    for (unsigned i = 0; i < n; ++i)
        out[i] = direct * m_dry[i] + fuzz * out[i];
}
