#pragma once

#include "dsp/AutoBuffer.h"

#include <vector>

namespace cv::audioprocessor
{
// Up to kMaxChannels channel buffers that are views into storage sized off the audio thread,
// so that a block of any length up to the reserved one needs no allocation.
class ChannelBufferSet
{
public:
    static constexpr int kMaxChannels = 8;

    // Message thread: room for `channels` x `frames`.
    void reserve(int channels, int frames);
    // Audio thread: the first `channels` buffers as views of `frames` samples (contents kept
    // from the last block). Allocates only when the reserved room is too small.
    AutoBuffer* fit(int channels, int frames);
    void clear(int channels) noexcept;

    // Copies `from` into `to`, resizing `to` first when the lengths differ.
    static void copy(const AutoBuffer& from, AutoBuffer& to);
    // Copies every input channel to its output channel where they differ (audio thread).
    static void passThrough(float* const* in, float* const* out, int channels, int frames) noexcept;

    AutoBuffer* buffers() noexcept { return views; }
    AutoBuffer& operator[](int c) noexcept { return views[c]; }

private:
    std::vector<float> storage;
    int frameCapacity = 0;
    int channelCapacity = 0;
    AutoBuffer views[kMaxChannels];
};
} // namespace cv::audioprocessor
