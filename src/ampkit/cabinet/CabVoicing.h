#pragma once

#include "ampkit/cabinet/CabCode.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/cabinet/MicSim.h"

// What the cabinet modules share around the cabinet itself: the equaliser-only cabinets, the
// cabinet mode and level factor of the code chosen, the microphone model, the blend of the
// direct sound with a darker distant copy, the level and the two microphone-position filters.
// Parameter calls on the control thread, blocks on the audio thread; the owning module's host
// serialises them. Nothing here allocates after construction.
class CabVoicing
{
public:
    CabVoicing();

    // The three fixed filters at the current rate (construction and every rate change).
    void setupFixedFilters() noexcept;
    // Mode, level factor and equaliser filters of a code; an unmatched code changes nothing.
    void applyCode(const CabCode& code) noexcept;
    // The voicing parameters of both modules: 1 microphone (0: "SM57", type 6; any other value
    // "C 414B", type 1), 2 level (-15 to +15 dB), 3 and 4 the position on the two axes (0..1,
    // centre 0.5), 5 distance (direct share (1 - v) * 0.75 + 0.25). Other indexes are ignored.
    void applyParameter(int index, float value);

    bool equaliserMode() const noexcept { return m_fMode == 0.0f; }

    // Audio thread. One smoother step each for level and direct share, once per block.
    void stepSmoothers() noexcept;
    // The eight equaliser filters, x into y (y may equal x).
    void equaliserCabinet(const float* x, float* y, int n) noexcept;
    // Microphone, distance blend with level and level factor, position filters, in place.
    void voice(float* y, int n) noexcept;

private:
    void setPosition() noexcept;
    void blend(float* y, int n) noexcept;

    MicSim m_mic;
    FiltBiQuad m_position6k;
    FiltBiQuad m_position110;
    FiltBiQuad m_distanceShelf;
    float m_fPosition[2] = {}; // the two axes
    float m_fPosition6kTargetDb = 0.0f;
    float m_fPosition110TargetDb = 0.0f;
    float m_fLevelFactor = 1.0f; // 0.2 for a recorded response
    float m_fLevel = 0.0f;       // smoothed, linear
    float m_fLevelTarget = 1.0f;
    float m_fDirect = 0.0f; // smoothed direct share
    float m_fDirectTarget = 1.0f;
    FiltOnePole m_levelSmoother;
    FiltOnePole m_directSmoother;
    FiltBiQuad m_equaliser[8];
    float m_fMode = 1.0f; // 1: recorded response or none, 0: equaliser-only cabinet
};
