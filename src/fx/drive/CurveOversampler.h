#pragma once

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/OversampledShaper.h"

// A pedal's drive curve oversampled in place: through the shaper, or, where a block's Form has
// a form for it (Form::shapePairs) and the curve sits between both FIRs, on FIR histories of
// its own. Both are cleared together on the rate path.
class CurveOversampler
{
public:
    explicit CurveOversampler(OversampledShaper::Fir fir) noexcept
        : m_shaper(fir), m_between(fir == OversampledShaper::Fir::BeforeAndAfter)
    {
    }

    // As OversampledShaper::prepare(), for both forms.
    void prepare();

    template <class Form = DriveStages::PlainTicks>
    void shape(const DriveCurve& curve, float* x, unsigned n) noexcept
    {
        if constexpr (requires { Form::shapePairs(m_pairs, m_shaper.polyphase(), curve, x, n); })
            if (m_between)
                return Form::shapePairs(m_pairs, m_shaper.polyphase(), curve, x, n);
        m_shaper.process(x, n, [&curve](float* data, unsigned count) { runCurve<Form>(curve, data, count); });
    }

    const OversampledShaper& shaper() const noexcept { return m_shaper; }

private:
    OversampledShaper m_shaper;
    OversampledPairs m_pairs; // the wide forms' FIR histories
    bool m_between;
};
