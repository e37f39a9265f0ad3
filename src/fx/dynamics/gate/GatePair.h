#pragma once

#include "fx/dynamics/gate/GateGlide.h"

// One channel of a pair of three-band gates as GatePair::run takes it: the piece's buffers,
// the four one-pole low-passes (detector 1 kHz and 300 Hz, audio 1 kHz and 300 Hz; y = b0 x -
// a1 y, y the state) and the three band glides (high, mid, low) with their gains.
struct GateChannel
{
    const float* key = nullptr;
    const float* in = nullptr;
    float* out = nullptr; // may be `in`
    float b0[4] = {};
    float a1[4] = {};
    float y[4] = {};
    GateGlide::Glide glide[3] = {};
    float gain[3] = {};
};

// Both gates of a stereo pair sample by sample in the lanes of one set of vectors, each with
// the one-channel loop's arithmetic, so that each channel comes out as its gate alone gives it.
namespace GatePair
{
// n frames of both channels; states and gains are written back. False, with nothing touched,
// where the build has no vector unit for it.
bool run(GateChannel& left, GateChannel& right, unsigned n) noexcept;
} // namespace GatePair
