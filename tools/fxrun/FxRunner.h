#pragma once

#include "dsp/MultiChannelFx.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa::fxrun
{
// The sample rates the DSP has tables for (Hz): the engine's rates and 22050.
inline constexpr float kSupportedRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

// Audio of several channels: one vector of samples per channel, all of the same length.
using Signal = std::vector<std::vector<float>>;

// Drives one registry effect the way the engine's effect block does: as a
// DSPLib::MultiChannelFx, one block at a time, with a side chain that holds a copy of the
// block's input (what the serial group hands its children). The pointer arrays always hold
// kPointerChannels valid buffers whatever the channel count: the splitter writes and the
// mixer reads two stereo pairs. An effect of one instance per channel only sees its announced
// channels, so only those are copied; the others stay silent.
class FxRunner
{
public:
    static constexpr int kPointerChannels = 4;
    static constexpr int kDefaultMaxBlock = 4096;

    // Creates the effect at the current LibCommon::sampleRate, announces `channels` (1 or 2),
    // then switches the rate to `rate`. Throws std::invalid_argument for an unknown identifier
    // or a channel count the effect refuses.
    FxRunner(const std::string& id, float rate, int channels = 2);
    ~FxRunner();

    FxRunner(const FxRunner&) = delete;
    FxRunner& operator=(const FxRunner&) = delete;

    DSPLib::MultiChannelFx& fx() noexcept { return *effect; }
    const std::string& id() const noexcept { return effect->id(); }
    float sampleRate() const noexcept { return rate; }
    int channels() const noexcept { return numChannels; }

    // Sets LibCommon::sampleRate and the wrapper's rate (which rebuilds every instance).
    void setSampleRate(float newRate);
    // Out aliases in, as hosts may process in place. Off by default.
    void setInPlace(bool on) noexcept { inPlace = on; }
    // Written into the output buffers before each out-of-place block; NaN exposes output that
    // an effect leaves unwritten. Off by default: the buffers keep the previous block's output.
    void setOutputFill(float value) noexcept
    {
        outputFill = value;
        fillOutput = true;
    }

    // Switches the effect and runs silence in blocks of blockSize until the fades are over.
    void powerOn(bool on, int blockSize);
    // Runs whole blocks of silence, at least `frames` (the block size stays the same).
    void runSilence(int frames, int blockSize);
    // Frames of silence that powerOn runs: both 3 ms fades plus the partial blocks around them.
    int settleFrames(int blockSize) const noexcept;

    // Processes one block. `in` and `key` hold inChannels and keyChannels pointers (to at least
    // `frames` samples each); missing channels are silent, and without a key the side chain is
    // the input. The side chain reads the caller's buffers where they are not the runner's own
    // (it is read only, and they outlive the block). Returns kPointerChannels output pointers,
    // valid until the next block. frames must not exceed maxBlock(); allocates nothing.
    float* const* processBlock(const float* const* in, int inChannels, int frames,
                               const float* const* key = nullptr, int keyChannels = 0) noexcept;

    // Runs the whole signal in blocks of blockSize; the last block is shorter when the length is
    // not a whole number of blocks, and consecutive calls continue the stream. `out` keeps its
    // channel count (the number of output channels collected, at most kPointerChannels; 0 means
    // as many as `in`) and is sized to the input's length. Allocates only to grow `out` or the
    // block buffers.
    void process(const Signal& in, Signal& out, int blockSize, const Signal* key = nullptr);
    Signal process(const Signal& in, int blockSize, const Signal* key = nullptr, int outChannels = 0);

    int maxBlock() const noexcept { return capacity; }
    // Grows the block buffers to hold `frames`.
    void reserve(int frames);

private:
    bool owns(const float* p) const noexcept;
    float* sideChain(const float* const* src, int channels, int c, int frames) noexcept;

    std::unique_ptr<DSPLib::MultiChannelFx> effect;
    float rate = 0.0f;
    int numChannels = 0;
    int usedChannels = kPointerChannels; // the pointer channels the effect reads or writes
    bool inPlace = false;
    float outputFill = 0.0f;
    bool fillOutput = false;
    int capacity = 0;
    std::vector<float> storage; // input, output and key buffers of kPointerChannels each
    float* inPtr[kPointerChannels] = {};
    float* outPtr[kPointerChannels] = {};
    float* keyPtr[kPointerChannels] = {};
    bool keyHeld[kPointerChannels] = {}; // keyPtr[c] holds samples, not silence
};
} // namespace vexa::fxrun
