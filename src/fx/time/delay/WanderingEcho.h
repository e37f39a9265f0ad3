#pragma once

#include "dsp/FiltOnePole.h"
#include "fx/time/delay/DelayEffect.h"
#include "fx/time/delay/TapeEqualiser.h"
#include "fx/time/delay/WowOffset.h"

#include <cstdint>

// Base of the one-channel tape-loop and analog echoes: a line whose delay wanders by the wow
// offset (8.82 to 22.05 samples), feedback of the last read (optionally darkened by a 3000 Hz
// low-pass, which the echo just heard does not pass), the echo levelled, voiced by a fixed
// four-section equaliser and added to the dry input. Runs channel 0.
class WanderingEcho : public DelayEffect
{
public:
    // Silent line and filters; the delay stands at its time and the wow starts again from its
    // seed, so that the same input gives the same output.
    void reset() override;
    // The wow generator starts again from `seed` (each instance has its own).
    void seedWow(uint32_t seed) noexcept { m_wow.seed(seed); }

    // n frames of x through the wandering line `c` towards `aim` into e: each read times
    // `level`, through `voicing` when one is given (e must not alias x then); the read, through
    // `loop` when one is given, is what feeds back.
    static void runEcho(GlidingDelayLine::Cursor& c, float aim, const float* x, float* e, int n,
                        float feedback, float level, FiltOnePole* loop,
                        BiquadCascade::Stream* voicing = nullptr) noexcept;

protected:
    WanderingEcho(Roles roles, SyncSense sense, TapeEqualiser::Voicing voicing, bool darkenRepeats) noexcept
        : DelayEffect(roles, sense), m_voicing(voicing), m_bDarkenRepeats(darkenRepeats)
    {
    }

    // The equaliser and the loop low-pass for the current rate.
    void designFilters() noexcept;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override;
    // The echo after the equaliser, before the dry input is added.
    virtual void shapeEcho(float*, int) noexcept {}

private:
    void processPiece(const float* in, float* out, int n) noexcept;

    TapeEqualiser::Voicing m_voicing;
    bool m_bDarkenRepeats;
    float m_fWowOffset = 0.0f; // samples
    WowOffset m_wow;
    TapeEqualiser m_eq;
    FiltOnePole m_loopLowPass;
};
