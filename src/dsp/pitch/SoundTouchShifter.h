#pragma once

#include "dsp/pitch/PitchResampler.h"
#include "dsp/pitch/PitchShifter.h"

#include <array>
#include <memory>

namespace soundtouch
{
class FIFOSamplePipe;
class SoundTouch;
} // namespace soundtouch

// The pitch shifter over the SoundTouch library (float samples). The library only stretches
// time, by 1 / pitch; the rate change that turns the stretch into a shift is ours. The
// library's own rate transposer redesigns its anti-alias filter with new[] at every new pitch,
// so it is held at rate 1 and a pitch change costs no allocation. At rate 1 that transposer is
// a cubic read at whole positions, the stream unchanged but for its last samples held back: the
// stretch is fed here directly with the same samples held back, so it sees the same stream at the
// same moments and the pass is saved.
class SoundTouchShifter final : public PitchShifter
{
public:
    // Whether the pitch changes only in set-up (before prime() or clear()). A fixed shifter read
    // slower than written takes the library's output ahead, in runs of kAhead samples, which
    // spares later blocks their calls; read at a whole ratio it keeps only the samples its reads
    // reach. Where the pitch moves the source is taken as it is needed and kept whole, so that
    // every sample read after a change passed the filter the change asks.
    enum class Pitch
    {
        kMoving,
        kFixed
    };
    static constexpr int kAhead = 256;

    explicit SoundTouchShifter(Pitch pitchKind = Pitch::kMoving);
    ~SoundTouchShifter() override;

    void setSetting(int setting, int value) override;
    void setSampleRate(unsigned rate) override;
    void setChannels(unsigned channels) override;
    void setRate(double newRate) override;
    void setPitchOctaves(double octaves) override;
    void setPitchSemiTones(double semitones) override;
    void putSamples(const float* samples, unsigned n) noexcept override;
    unsigned receiveSamples(float* out, unsigned n) noexcept override;
    void clear() noexcept override;

private:
    // The library's transposer keeps its last three input samples for its cubic's window; as
    // built, its stream starts with one silent sample, after clear() with none.
    static constexpr int kHeldBack = 3;
    static constexpr int kBuiltLead = 1;

    void applyPitch() noexcept;
    bool fetch(int outputs) noexcept;

    std::unique_ptr<soundtouch::SoundTouch> touch;
    soundtouch::FIFOSamplePipe* stretch = nullptr; // the library's stretch, owned by touch
    std::array<float, kBuiltLead + kHeldBack> held{};
    int heldCount = kBuiltLead;
    PitchResampler resampler;
    double pitch = 1.0;
    double speed = 1.0; // setRate's factor on the pitch
    bool fixedPitch = false;
};
