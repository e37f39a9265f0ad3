#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/DelayBPM.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/delay/GlidingDelayLine.h"

#include <algorithm>
#include <string>

// Base of the delays on the gliding line: feedback, level, tempo sync and their texts. A synced
// time is a note of DelayBPM at the current tempo; the sync switch reads "ON" exactly where the
// time follows the tempo, and a time text names the delay that runs (milliseconds where the line
// had to shorten a note).
class DelayEffect : public FxCommon
{
public:
    // Silences the echo: the line, the feedback sample and the filter histories; the delay keeps
    // its settled time.
    void reset() override;
    // A synced time follows the new tempo (and glides there).
    void onBpmChanged() override;
    std::wstring getParameterText(int index) override;

    // The delay in samples the time asks for (within the line) and the one running now.
    float targetDelay() const noexcept { return m_line.target(); }
    float smoothedDelay() const noexcept { return m_line.smoothed(); }

protected:
    enum class SyncSense
    {
        AtOrBelowHalf, // synced while the sync value is 0.5 or less
        AtOrAboveHalf, // synced while it is 0.5 or more
    };
    // Parameter indexes of the shared settings.
    struct Roles
    {
        int time, feedback, level, sync;
    };

    DelayEffect(Roles roles, SyncSense sense) noexcept : m_roles(roles), m_sense(sense) {}

    // Feedback, level and sync (which re-times the delay); the effect applies the rest.
    void applyParameter(int index, float value) override;

    bool synced() const noexcept;
    // Samples of the note the knob selects at the current tempo, times `share`.
    float noteSamples(float knob, double share = 1.0) const noexcept;
    // Samples of `seconds` at the current rate, in double, stored as float.
    static float samplesOf(double seconds) noexcept;
    // A knob of -15 to +15 dB as a linear gain: 10 raised to a float exponent in double.
    static float knobGain(float v) noexcept;
    // "%1.0fms" of a delay in samples at the current rate.
    static std::wstring milliseconds(double samples);
    // The note name while synced and `line` runs the whole note, otherwise `free`.
    std::wstring noteOr(float knob, const GlidingDelayLine& line, const std::wstring& free) const;
    std::wstring noteOr(float knob, const std::wstring& free) const { return noteOr(knob, m_line, free); }
    static std::wstring onOff(bool on);

    // Filter histories the effect keeps beside the line.
    virtual void clearFilters() noexcept {}

    // Runs piece(offset, count) over n frames in pieces of at most BlockChunks::kFrames, which
    // also end every `every` frames of the stream; step() runs first in each such stretch (`left`
    // counts the frames left in the current one).
    template <class Step, class Piece>
    static void forEachStretchOf(int n, int every, int& left, Step&& step, Piece&& piece) noexcept
    {
        for (int done = 0; done < n;)
        {
            if (left <= 0)
            {
                step();
                left = every;
            }
            const int m = std::min({n - done, left, static_cast<int>(BlockChunks::kFrames)});
            piece(done, m);
            left -= m;
            done += m;
        }
    }
    // forEachStretchOf() over channel 0 as piece(in, out, n); the output is cleaned of subnormal
    // and non-finite samples afterwards.
    template <class Step, class Piece>
    static void forEachStretch(const IFxCommon::ProcessParam& p, int every, int& left, Step&& step,
                               Piece&& piece) noexcept
    {
        const int n = p.iFrames;
        forEachStretchOf(n, every, left, step,
                         [&](int offset, int m) noexcept { piece(p.in[0] + offset, p.out[0] + offset, m); });
        if (n > 0)
            OutputGuard::clean(p.out[0], n);
    }
    // After a stereo block: channels 0 and 1 cleaned of subnormal and non-finite samples (a tail
    // decays through the subnormal range), channels beyond two passed unchanged.
    static void finishStereo(const IFxCommon::ProcessParam& p) noexcept;
    template <class Piece> static void forEachPiece(const IFxCommon::ProcessParam& p, Piece&& piece) noexcept
    {
        int left = BlockChunks::kFrames;
        forEachStretch(
            p, BlockChunks::kFrames, left, [] {}, piece);
    }

    GlidingDelayLine m_line;
    DelayBPM m_bpmTable;
    float m_fSync = 1.0f;
    float m_fFeedback = 0.0f;
    float m_fLevel = 0.5f;

private:
    Roles m_roles;
    SyncSense m_sense;
};
