#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/wah/SweptFilter.h"

// "AutoWah01": a band-pass (Q 2) swept by a raised-cosine oscillator from a high frequency
// down to a low one and back, blended with the dry signal. Indices 3 and 4 both set the one
// mix; the last set is in force. Mono.
class FxAutoWah : public FxCommon
{
public:
    FxAutoWah();

    // The texts of both mix indices show the mix in force.
    std::wstring getParameterText(int index) override;
    // Keeps the glides and the filter state, unless non-finite input has poisoned it.
    void reset() override;

    // Rate law: 0.08 Hz at 0, 9.99 Hz at 1.
    static float rateHz(float x) noexcept;
    float rateTarget() const noexcept { return m_rate; }
    float lowHz() const noexcept { return m_low; }
    float highTarget() const noexcept { return m_highTarget; }
    float mix() const noexcept { return m_mix; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    static constexpr unsigned kPiece = 64;
    // Per sample of a piece: the oscillator's phase, the glided high end, then the filter.
    struct Piece
    {
        float phase[kPiece], high[kPiece], b0[kPiece], a1[kPiece], a2[kPiece];
    };

    void processPiece(const float* in, float* out, unsigned n, float rate) noexcept;
    void glide(unsigned n, float rate, float radiansPerHz) noexcept;
    void count(unsigned n, float rate, float radiansPerHz) noexcept;
    void design(unsigned n, float radiansPerHz) noexcept;

    float m_rate = 0.08f, m_smoothRate = 10.0f;
    float m_low = 50.0f;
    float m_highTarget = 6500.0f, m_smoothHigh = 6500.0f;
    float m_mix = 0.0f;
    int m_counter = 0;
    // A glide step that changes nothing changes nothing until its target moves.
    bool m_rateSettled = false, m_highSettled = false;
    // The count at which the oscillator restarts, for the settled rate at the sample rate.
    int m_wrap = 0;
    float m_wrapRate = 0.0f, m_wrapSampleRate = 0.0f;
    Piece m_piece{};
    SweptFilter m_filter;
    OutputGuard m_guard;
};
