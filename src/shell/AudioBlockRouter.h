#pragma once

#include "dsp/AutoBuffer.h"
#include "engine/main/IAudioProcessorManager.h"

#include <array>
#include <vector>

// The processor's audio path: the host buffer's input samples cleared of denormals, copied into
// the processor's own input buffers with the mono-to-stereo routing, the engine writing its
// result straight into the host channels. Input buffers are sized off the audio thread by
// prepare; a longer block runs in pieces of that size. Channels past the eighth are silenced.
class AudioBlockRouter
{
public:
    static constexpr int maxChannels = 8;

    // Message thread, before blocks of up to maxBlockSize samples come.
    void prepare(int maxBlockSize);
    int preparedBlockSize() const noexcept { return prepared; }

    // Audio thread. channels: the host buffer (channelCount of them, samples long), holding the
    // input on entry and the engine's output afterwards. False when the engine was not called.
    bool process(cv::vexa::IAudioProcessorManager& engine, float* const* channels, int channelCount,
                 int inputCount, int samples) noexcept;

    // The host channel that input c reads, for n output channels (n >= 1).
    static int sourceChannel(int n, int c, int monoStereoStatus, bool moreOutputsThanInputs) noexcept;
    // Non-zero samples below the smallest normal float become 0; the rest stay (NaN too).
    static void flushDenormals(float* samples, int count) noexcept;

private:
    void runPiece(cv::vexa::IAudioProcessorManager& engine, float* const* channels, int n, int inputCount,
                  int offset, int length) noexcept;

    std::array<std::vector<float>, maxChannels> storage;
    std::array<AutoBuffer, maxChannels> inputs;
    std::array<AutoBuffer, maxChannels> outputs;
    int prepared = 0;
};
