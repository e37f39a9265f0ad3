#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/Taper.h"
#include "dsp/pitch/PitchShifter.h"
#include "dsp/pitch/StaggeredShifter.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>
#include <memory>

// "KELTO.Octaver": two pitch-shifter voices, an octave down and an octave up (the latter
// through a 4 kHz low-pass and a 500 Hz shelf), mixed with the dry signal, first channel only.
// Each voice buffer starts as a copy of the input, so positions a voice has not yet returned
// carry the dry input. Parameters: 0 dry, 1 octave-down, 2 octave-up level.
class FxOctaver final : public FxCommon
{
public:
    FxOctaver();
    FxOctaver(std::unique_ptr<PitchShifter> downShifter, std::unique_ptr<PitchShifter> upShifter);

    // Reconfigures the voices for the new rate (their buffers grown here) without clearing them.
    void onSampleRateChanged() override;
    // After a non-finite block clears the voices and filters, which would otherwise hold it.
    void reset() override;

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // The other channel's voices lag apart from this one's; each gives the output it gives alone.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    static constexpr int kPiece = ModulationBlock::kPiece;

    void setUp(PitchShifter& voice, double octaves);
    void lagAsTwin() noexcept;

    std::unique_ptr<PitchShifter> down, up;
    // The voices' lags where they are built here, else null.
    StaggeredShifter* downLag = nullptr;
    StaggeredShifter* upLag = nullptr;
    bool laggingAsTwin = false;
    Taper dryLevel, downLevel, upLevel;
    FiltBiQuad upLowPass, upShelf;
    std::array<float, kPiece> dry{}, downVoice{}, upVoice{};
    OutputGuard guard;
};
