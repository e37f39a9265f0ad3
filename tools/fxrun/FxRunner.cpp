/*
 * Runs an effect block by block through input, output and key buffers cut from one vector. process
 * splits a signal into blocks and points at the caller's samples; processBlock copies them in,
 * chooses the side chain, calls the effect and returns its output pointers. process copies that
 * output away before the next block overwrites it. Nothing is reset between calls, so the effect's
 * state carries over from one to the next.
 */
#include "fxrun/FxRunner.h"

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace vexa::fxrun
{
namespace
{
// A missing array, a channel beyond the count and a null channel pointer all mean silence. memmove
// is used because the source may overlap the destination, as when a caller feeds back pointers
// that processBlock returned.
void copyOrSilence(float* dst, const float* const* src, int channels, int c, int frames) noexcept
{
    const auto bytes = static_cast<size_t>(frames) * sizeof(float);
    if (src != nullptr && c < channels && src[c] != nullptr)
    {
        if (src[c] != dst)
            std::memmove(dst, src[c], bytes);
    }
    else
        std::memset(dst, 0, bytes);
}

void checkShape(const Signal& in, const char* what)
{
    // The empty test comes first because the loop below reads in[0]. Channels of length zero pass,
    // and process then runs no block.
    if (in.empty() || in.size() > FxRunner::kPointerChannels)
        throw std::invalid_argument(std::string(what) + ": 1 to 4 channels expected");
    for (const auto& channel : in)
        if (channel.size() != in[0].size())
            throw std::invalid_argument(std::string(what) + ": channels differ in length");
}
} // namespace

FxRunner::FxRunner(const std::string& id, float newRate, int channels)
    : effect(std::make_unique<DSPLib::MultiChannelFx>(id)), numChannels(channels)
{
    if (!effect->setChannels(channels))
        throw std::invalid_argument("effect refuses " + std::to_string(channels) + " channels: " + id);
    // Asked only after setChannels has accepted the count. A Mono effect narrows usedChannels to
    // the announced channels; otherwise all four are filled for each block.
    FxCapability capability = Mono;
    effect->instance(0)->capability(capability);
    if (capability == Mono)
        usedChannels = channels;
    reserve(kDefaultMaxBlock);
    setSampleRate(newRate);
}

FxRunner::~FxRunner() = default;

void FxRunner::setSampleRate(float newRate)
{
    rate = newRate;
    // This value is shared by all runners, so the runner that set its rate last decides it. It is
    // set before the effect is told, so that instances rebuilt by that call find the new rate.
    LibCommon::sampleRate = newRate;
    effect->setSampleRate(newRate);
}

void FxRunner::reserve(int frames)
{
    if (frames <= capacity)
        return;
    capacity = frames;
    // Growing clears all buffers and may move them, so pointers returned by an earlier block are
    // no longer valid. With 4096 frames the inputs start at 0, the outputs at 16384 and the keys
    // at 32768, with 4096 samples per channel.
    storage.assign(static_cast<size_t>(3 * kPointerChannels * capacity), 0.0f);
    std::fill_n(keyHeld, kPointerChannels, false);
    for (int c = 0; c < kPointerChannels; ++c)
    {
        inPtr[c] = storage.data() + static_cast<size_t>(c * capacity);
        outPtr[c] = inPtr[c] + static_cast<size_t>(kPointerChannels * capacity);
        keyPtr[c] = outPtr[c] + static_cast<size_t>(kPointerChannels * capacity);
    }
}

int FxRunner::settleFrames(int blockSize) const noexcept
{
    // At 44100 Hz, 132.3 frames round up to 133, plus one makes 134. With blocks of 64 the result
    // is 268 + 128 = 396, which runSilence turns into seven whole blocks, or 448 frames.
    const int fade = static_cast<int>(std::ceil(rate * 0.003f)) + 1;
    return 2 * fade + 2 * std::max(blockSize, 1);
}

void FxRunner::powerOn(bool on, int blockSize)
{
    effect->powerOn(on);
    runSilence(settleFrames(blockSize), blockSize);
}

void FxRunner::runSilence(int frames, int blockSize)
{
    blockSize = std::clamp(blockSize, 1, capacity);
    for (int done = 0; done < frames; done += blockSize)
        processBlock(nullptr, 0, blockSize);
}

// Inline, as -fPIC would keep these per-block helpers out of line otherwise.
inline bool FxRunner::owns(const float* p) const noexcept
{
    // std::less orders pointers into unrelated arrays too, where the plain < operator gives no
    // guaranteed result.
    const std::less<const float*> before;
    return !before(p, storage.data()) && before(p, storage.data() + storage.size());
}

// Channel c of the side chain: the caller's buffer itself, a copy where the buffer is the
// runner's own (the effect may overwrite it), or silence.
inline float* FxRunner::sideChain(const float* const* src, int channels, int c, int frames) noexcept
{
    const float* from = src != nullptr && c < channels ? src[c] : nullptr;
    if (from != nullptr && !owns(from))
        return const_cast<float*>(from);
    if (from != nullptr || keyHeld[c])
        copyOrSilence(keyPtr[c], src, channels, c, frames);
    keyHeld[c] = from != nullptr;
    return keyPtr[c];
}

float* const* FxRunner::processBlock(const float* const* in, int inChannels, int frames,
                                     const float* const* key, int keyChannels) noexcept
{
    frames = std::clamp(frames, 0, capacity);
    // Rebuilt every block: an effect could overwrite the arrays it is handed.
    float* ins[kPointerChannels];
    float* outs[kPointerChannels];
    float* keys[kPointerChannels];
    // All four pointers are set even when fewer channels are used; the unused ones lead to the
    // runner's own buffers.
    for (int c = 0; c < kPointerChannels; ++c)
    {
        ins[c] = inPtr[c];
        outs[c] = inPlace ? inPtr[c] : outPtr[c];
        keys[c] = keyPtr[c];
    }
    // Within a channel the output fill comes last, because the input or key may be that same
    // output buffer, returned by the previous block.
    for (int c = 0; c < usedChannels; ++c)
    {
        copyOrSilence(inPtr[c], in, inChannels, c, frames);
        keys[c] =
            key != nullptr ? sideChain(key, keyChannels, c, frames) : sideChain(in, inChannels, c, frames);
        if (!inPlace && fillOutput)
            std::fill_n(outPtr[c], frames, outputFill);
    }
    IFxCommon::ProcessParam p;
    p.iChannels = numChannels;
    p.iFrames = frames;
    p.in = ins;
    p.out = outs;
    p.sideChain = keys;
    effect->process(p);
    return inPlace ? inPtr : outPtr;
}

void FxRunner::process(const Signal& in, Signal& out, int blockSize, const Signal* key)
{
    checkShape(in, "input");
    if (key != nullptr)
        checkShape(*key, "key");
    if (out.empty())
        out.resize(in.size());
    if (out.size() > kPointerChannels)
        throw std::invalid_argument("output: at most 4 channels");
    const int frames = static_cast<int>(in[0].size());
    if (key != nullptr && static_cast<int>((*key)[0].size()) < frames)
        throw std::invalid_argument("key: shorter than the input");
    for (auto& channel : out)
        channel.resize(static_cast<size_t>(frames));
    // At least 1, or the loop below would not advance. Reserving that size keeps processBlock from
    // cutting a block short.
    blockSize = std::max(blockSize, 1);
    reserve(blockSize);

    const float* inBlock[kPointerChannels] = {};
    const float* keyBlock[kPointerChannels] = {};
    for (int start = 0; start < frames; start += blockSize)
    {
        // 1000 frames in blocks of 256 give three full blocks and one of 232.
        const int n = std::min(blockSize, frames - start);
        for (size_t c = 0; c < in.size(); ++c)
            inBlock[c] = in[c].data() + start;
        if (key != nullptr)
            for (size_t c = 0; c < key->size(); ++c)
                keyBlock[c] = (*key)[c].data() + start;
        float* const* result =
            processBlock(inBlock, static_cast<int>(in.size()), n, key != nullptr ? keyBlock : nullptr,
                         key != nullptr ? static_cast<int>(key->size()) : 0);
        for (size_t c = 0; c < out.size(); ++c)
            std::memcpy(out[c].data() + start, result[c], static_cast<size_t>(n) * sizeof(float));
    }
}

Signal FxRunner::process(const Signal& in, int blockSize, const Signal* key, int outChannels)
{
    Signal out(static_cast<size_t>(std::max(outChannels, 0)));
    process(in, out, blockSize, key);
    return out;
}
} // namespace vexa::fxrun
