#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/wah/SweptFilter.h"

// The wah pedal: a +26 dB peak whose centre (400..2000 Hz) and Q (2.2..1.24) glide 1 % of the
// way to the pedal's per sample. Mono. The two models differ in whether a repeated pedal value
// is applied.
class WahPedal : public FxCommon
{
public:
    void onSampleRateChanged() override { m_filter.clear(); }
    // Keeps the glide and the filter state, unless non-finite input has poisoned it.
    void reset() override;

    float centreHz() const noexcept { return m_centre; }
    float q() const noexcept { return m_q; }

protected:
    explicit WahPedal(RepeatedValues repeats);

    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    struct Peak
    {
        float b0, b1, b2, a2; // a1 = b1
    };
    void design(float radiansPerHz) noexcept;

    float m_targetCentre = 880.0f, m_targetQ = 1.912f;
    float m_centre = 400.0f, m_q = 1.24f;
    Peak m_peak{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_settled = false;
    float m_designedCentre = 0.0f, m_designedQ = 0.0f, m_designedRadiansPerHz = 0.0f;
    SweptFilter m_filter;
    OutputGuard m_guard;
};

// "CryWah": a repeated pedal value changes nothing.
class FxCryWah : public WahPedal
{
public:
    FxCryWah() : WahPedal(RepeatedValues::Ignore) {}
};

// "KELTO.CryWah": every pedal value is applied.
class FxCryWahKelto : public WahPedal
{
public:
    FxCryWahKelto() : WahPedal(RepeatedValues::Apply) {}
};
