/*
 * Carves per-channel views out of one block of samples and provides copy helpers for channel data.
 * Storage only grows: reserve() enlarges it and drops the views, and fit() rebuilds those that are
 * missing or of the wrong length.
 */
#include "engine/graph/ChannelBufferSet.h"

#include "platform/VectorDSP.h"

#include <algorithm>
#include <cstring>

namespace cv::audioprocessor
{
void ChannelBufferSet::reserve(int channels, int frames)
{
    channels = std::clamp(channels, 0, kMaxChannels);
    frames = std::max(frames, 0);
    if (channels <= channelCapacity && frames <= frameCapacity)
        return;
    // Each dimension keeps its maximum: 2 x 512 followed by a request for 1 x 1024 gives 2 x 1024.
    channelCapacity = std::max(channels, channelCapacity);
    frameCapacity = std::max(frames, frameCapacity);
    storage.assign(static_cast<size_t>(channelCapacity) * static_cast<size_t>(frameCapacity), 0.0f);
    // Assigning may move the storage, which would leave the old views pointing at freed memory.
    for (auto& view : views)
        view = AutoBuffer();
}

AutoBuffer* ChannelBufferSet::fit(int channels, int frames)
{
    channels = std::clamp(channels, 0, kMaxChannels);
    frames = std::max(frames, 0);
    if (channels > channelCapacity || frames > frameCapacity)
        reserve(channels, frames);
    // Channels are spaced by the capacity, not the block length: with room for 512 frames, channel
    // 1 starts at sample 512 even for a block of 64. Matching views are left alone.
    for (int c = 0; c < channels; ++c)
        if (views[c].length != frames || views[c].data == nullptr)
            views[c] = AutoBuffer(
                storage.data() + static_cast<size_t>(c) * static_cast<size_t>(frameCapacity), frames);
    return views;
}

void ChannelBufferSet::clear(int channels) noexcept
{
    for (int c = 0; c < std::clamp(channels, 0, kMaxChannels); ++c)
        if (views[c].length > 0)
            vDSP_vclr(views[c].data, 1, static_cast<vDSP_Length>(views[c].length));
}

void ChannelBufferSet::copy(const AutoBuffer& from, AutoBuffer& to)
{
    if (to.length != from.length)
        to.resizeTo(from.length);
    // Buffers sharing the same data need no copy, and memmove allows partial overlap.
    if (from.length > 0 && to.data != from.data)
        std::memmove(to.data, from.data, static_cast<size_t>(from.length) * sizeof(float));
}

void ChannelBufferSet::passThrough(float* const* in, float* const* out, int channels, int frames) noexcept
{
    for (int c = 0; c < channels && frames > 0; ++c)
        if (in[c] != out[c])
            std::memmove(out[c], in[c], static_cast<size_t>(frames) * sizeof(float));
}
} // namespace cv::audioprocessor
