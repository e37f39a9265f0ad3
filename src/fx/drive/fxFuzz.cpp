#include "fx/drive/fxFuzz.h"

#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzCurve.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}};
} // namespace

fxFuzz::fxFuzz() : DriveFx(kParameters, RepeatedValues::Ignore), m_knob(DriveTables::Fuzz::fuzzVol())
{
    start();
}

void fxFuzz::prepareRate()
{
    m_shaper.prepare();
    m_outputHighPass.design(60.0f);
    m_knob.prepare();
}

void fxFuzz::applyParameter(int index, float value)
{
    if (index == 0)
        m_fLevel = FuzzCurve::level(value);
    else
        m_knob.setKnob(value);
}

void fxFuzz::render(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Admit admit;
    DriveStages::Limit limit;
    DriveStages::run(in, out, n, admit, m_knob.beginBlock(), limit);
    m_shaper.process(out, n, [](float* x, unsigned count) { FuzzCurve::process(x, count); });
    DriveStages::Scale level{m_fLevel};
    DriveStages::run(out, out, n, m_outputHighPass, level);
}
