#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/mastering/StereoImagingDSP.h"

// "mastering.stereoImaging": StereoImagingDSP over both channels in one instance. Parameters:
// 0 mono-low crossover (1 to 430 Hz), 1 width (-12 to +12 dB of side gain), 2 and 3 the pans,
// 4 channel flip, 5 mono, 6 and 7 the phase inversions. Every setParameter writes a trace line
// to standard output. A one-channel call passes its input through.
class fxStereoImaging : public FxCommon
{
public:
    fxStereoImaging();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    void powerOn(bool on) override;
    // The crossovers keep their frequency in Hz at the new rate.
    void onSampleRateChanged() override { m_dsp.redesignForRate(); }
    void capability(FxCapability& c) override { c = AllChannels; }
    // Clears the crossovers only after non-finite input has reached them.
    void reset() override;

    const StereoImagingDSP& dsp() const noexcept { return m_dsp; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    StereoImagingDSP m_dsp;
    bool m_bLeftInvert = false;
    bool m_bRightInvert = false;
    float m_fLeftPan = -1.0f;
    float m_fRightPan = 1.0f;
    float m_fShownCrossover = 0.0f; // Hz
    OutputGuard m_guard;
};
