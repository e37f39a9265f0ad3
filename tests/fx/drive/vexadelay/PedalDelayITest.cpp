// "VPDelay.DelayI": echo timing at every rate, decoding and texts, tempo and rate changes,
// the pitch shifters of "Reverse", the tape heads and the limits of the lines.
#include "fx/FxFamilyTest.h"
#include "support/PitchShifterSpy.h"

#include "dsp/DelayBPM.h"
#include "fx/drive/vexadelay/FxVexaPedalDelayI.h"
#include "fx/drive/vexadelay/PedalDelayPieces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace vexa::test;

// Shared ground for the echo tests: freeStereo puts an instance in a state where the time knob
// alone decides the echo, and Direct calls processBlock itself, so a test sees exact samples from
// the first one on.
class PedalDelayI : public FxFamilyTest
{
protected:
    // The settings of the timing checks: no modulation, free time, no feedback, full mix.
    static void freeStereo(IFxCommon& fx, float time)
    {
        fx.setParameter(2, 0.0f);
        fx.setParameter(3, 0.0f);
        fx.setParameter(1, 1.0f);
        // The time knob is linear in free time, 0.1 s plus 2.9 s times the value: 0.6 gives 1.84
        // s.
        fx.setParameter(4, time);
        fx.setParameter(5, 0.0f);
        fx.setParameter(6, 1.0f);
        // 0.5 decodes to code 3, "Stereo". Setting index 0 also empties the lines, so as the last
        // step it leaves nothing recorded under earlier settings.
        fx.setParameter(0, 0.5f);
    }

    // Runs x (both channels) through an instance directly, without the power fades.
    struct Direct : FxVexaPedalDelayI
    {
        using FxVexaPedalDelayI::FxVexaPedalDelayI;
        // Works in place, in pieces of the given block length. The left vector's size drives the
        // loop, so right must be at least as long, even with one channel.
        void run(std::vector<float>& left, std::vector<float>& right, int block = 256, int channels = 2)
        {
            for (size_t from = 0; from < left.size(); from += static_cast<size_t>(block))
            {
                float* ch[2] = {left.data() + from, right.data() + from};
                IFxCommon::ProcessParam p;
                p.iChannels = channels;
                // The last piece may be shorter: 300 samples in blocks of 256 run as 256 and 44.
                p.iFrames = static_cast<int>(std::min(left.size() - from, static_cast<size_t>(block)));
                p.in = ch;
                p.out = ch;
                p.sideChain = ch;
                processBlock(p);
            }
        }
    };
};

TEST_F(PedalDelayI, AnImpulseComesBackOnceWhenTheKnobSays)
{
    struct Case
    {
        float rate;
        float time;
        int echo;
        const wchar_t* text;
    };
    // The echo is expected one sample before the nominal delay: 1.84 s at 44.1 kHz is 81144
    // samples and the echo sits at 81143; 3 s at 96 kHz is 288000 and it sits at 287999.
    for (const Case c : {Case{44100.0f, 0.6f, 81143, L"1840ms"}, Case{96000.0f, 1.0f, 287999, L"3000ms"}})
    {
        auto fx = started("VPDelay.DelayI", c.rate);
        freeStereo(fx->fx(), c.time);
        EXPECT_EQ(fx->fx().getParameterText(4), c.text);
        Signal in = silence(2, c.echo + 2000);
        // Only the left channel gets the impulse, so anything in the right output would be
        // crosstalk.
        in[0][0] = 1.0f;
        const Signal out = fx->run(in, 512);
        EXPECT_NEAR(out[0][0], 1.0f, 1e-6f);
        EXPECT_NEAR(out[0][static_cast<size_t>(c.echo)], 1.0f, 1e-3f) << c.rate;
        float rest = 0.0f;
        // Starts at 1 because sample 0 holds the dry impulse, which passes at full level even with
        // the mix at 1.
        for (size_t i = 1; i < out[0].size(); ++i)
            if (i != static_cast<size_t>(c.echo))
                rest = std::max(rest, std::fabs(out[0][i]));
        EXPECT_LT(rest, 1e-3f) << c.rate;
        EXPECT_LT(peak(Signal{out[1]}), 1e-6f);
    }
}

TEST_F(PedalDelayI, DecodingAndTexts)
{
    struct Character
    {
        float value;
        int code;
        const wchar_t* text;
    };
    // The codes fit the value times 6, rounded: 0.08 gives 0.48 and so 0, 0.09 gives 0.54 and so
    // 1. Values that land outside 0 to 6 give -1 and the text "Undefine".
    for (const Character c : {Character{0.5f, 3, L"Stereo"},
                              {0.08f, 0, L"Digital"},
                              {0.09f, 1, L"Analog"},
                              {1.0f, 6, L"Multi-tap"},
                              {2.0f, -1, L"Undefine"},
                              {-0.2f, -1, L"Undefine"}})
    {
        FxVexaPedalDelayI fx;
        fx.setParameter(0, c.value);
        EXPECT_EQ(fx.character(), c.code) << c.value;
        EXPECT_EQ(fx.getParameterText(0), c.text);
    }
    FxVexaPedalDelayI fx;
    // Left of centre the left gain stays at 1 and the right one falls to twice the value, here
    // 0.5. The text counts hundredths from the centre, so 0.25 reads 25L and 0.8 reads 30R.
    fx.setParameter(7, 0.25f);
    EXPECT_EQ(fx.panLeft(), 1.0f);
    EXPECT_EQ(fx.panRight(), 0.5f);
    EXPECT_EQ(fx.getParameterText(7), L"25L");
    fx.setParameter(7, 0.5f);
    EXPECT_EQ(fx.getParameterText(7), L"0");
    fx.setParameter(7, 0.8f);
    EXPECT_EQ(fx.getParameterText(7), L"30R");
    EXPECT_EQ(fx.selectedHeads(), 7u);
    EXPECT_EQ(fx.getParameterText(13), L"Mode: 7");
    // The value that selects no head; the test of "Tape" without heads relies on it.
    fx.setParameter(13, 0.007f);
    EXPECT_EQ(fx.selectedHeads(), 0u);
    // The switching point belongs to the synced side: 0.5 is still on, 0.51 is off.
    fx.setParameter(1, 0.5f); // synced, and the text says so
    EXPECT_EQ(fx.getParameterText(1), L"ON");
    fx.setParameter(1, 0.51f);
    EXPECT_EQ(fx.getParameterText(1), L"OFF");
    fx.setParameter(40, 1.0f); // ignored
    EXPECT_EQ(fx.getParameter(40), 0.0f);
}

// The indices the defaults do not touch start as if set to 0.
TEST_F(PedalDelayI, UntouchedIndicesStartAtTheirStoredZero)
{
    FxVexaPedalDelayI fx;
    EXPECT_EQ(fx.depth(), 0.0f);
    EXPECT_FLOAT_EQ(fx.rate(), 0.1f);
    // Head times in milliseconds. They are held as fractional samples, not rounded: 69 ms at 44.1
    // kHz is 3042.9.
    const float ms[] = {69.0f, 131.0f, 189.0f, 243.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(fx.headTime(k), 44100.0f * ms[k] / 1000.0f);
    EXPECT_EQ(fx.head(0).feedback, 0.5f);
    EXPECT_EQ(fx.head(2).feedback, 0.5f);
    EXPECT_EQ(fx.head(3).feedback, 0.0f);
}

// Setting index 0 acts as a reset even when the value does not change.
TEST_F(PedalDelayI, SettingTheCharacterClearsEveryLine)
{
    auto fx = started("VPDelay.DelayI", 44100.0f);
    freeStereo(fx->fx(), 0.0f); // 0.1 s
    // 2000 samples are fewer than the 4410 of the delay, so the impulse is still waiting in the
    // line when the character is set again.
    Signal in = silence(2, 2000);
    in[0][0] = 1.0f;
    fx->run(in, 256);
    fx->fx().setParameter(0, 0.5f); // the same character
    // Without the clearing, the echo would turn up about 2410 samples into this run.
    const Signal after = fx->run(silence(2, 4410), 256);
    EXPECT_LT(peak(after), 1e-6f);
}

TEST_F(PedalDelayI, UndefinedCharacterPassesTheInputThrough)
{
    Direct fx;
    // 3 times 6 is 18, beyond the last code, so the character is undefined.
    fx.setParameter(0, 3.0f);
    std::vector<float> left(300), right(300);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.01f * static_cast<float>(i % 17);
    // The run overwrites its buffers, so the input is kept for comparison. The match must be
    // exact, over one full block and one short one.
    const std::vector<float> x = left;
    fx.run(left, right);
    EXPECT_EQ(left, x);
    EXPECT_EQ(right, x);
}

TEST_F(PedalDelayI, TempoAndRateChangesRetimeTheDelays)
{
    FxVexaPedalDelayI fx;
    fx.setParameter(1, 0.0f);
    fx.setBpm(120.0f);
    const DelayBPM bpm;
    // The expected delay: the note's time in seconds at this tempo, in samples, rounded to a whole
    // one. 0.6 is the time knob's default, as index 4 has not been set yet.
    const auto synced = [&](float tempo) { return std::round(bpm.getBPMTime(0.6f, tempo) * 44100.0); };
    EXPECT_EQ(fx.delayTime(0), synced(120.0f));
    EXPECT_EQ(fx.delayTime(1), synced(120.0f));
    EXPECT_EQ(fx.getParameterText(4), bpm.getBPMName(0.6f));
    // A new tempo alone must retime both channels, with no parameter set again.
    fx.setBpm(90.0f);
    EXPECT_EQ(fx.delayTime(0), synced(90.0f));
    EXPECT_EQ(fx.delayTime(1), synced(90.0f));

    // A whole note at 30 bpm (8 s) runs at the longest delay the line gives, and says so.
    fx.setParameter(4, 1.0f);
    // The delay stops two samples short of the line's length. A line holds 6.01 s, 265041 samples
    // at 44.1 kHz, so the text reads 6010ms and not 8000ms.
    fx.setBpm(30.0f);
    EXPECT_EQ(fx.delayTime(0), fx.lineLength() - 2);
    EXPECT_EQ(fx.getParameterText(4), L"6010ms");

    FxVexaPedalDelayI free;
    // The new rate goes into the shared setting first, since the notification carries no rate
    // itself.
    LibCommon::sampleRate = 48000.0f;
    free.fxOnSampleRateChanged();
    // The default 1.84 s at 48 kHz.
    EXPECT_EQ(free.delayTime(0), 88320.0);
    EXPECT_EQ(free.lineLength(), 288480);
    EXPECT_FLOAT_EQ(free.headTime(0), 48000.0f * 0.069f);
    // The coefficient of a one-pole low-pass at 3500 Hz, about 0.368 at 48 kHz. It has to be
    // redesigned with the rate, or the corner would move.
    EXPECT_NEAR(free.feedbackLowPass(0).getB0(), 1.0f - std::exp(-2.0 * M_PI * 3500.0 / 48000.0), 1e-6);
    LibCommon::sampleRate = 96000.0f;
    free.fxOnSampleRateChanged();
    EXPECT_EQ(free.lineLength(), 576960);
}

// "Digital" is shelved from the start, without a tempo notification.
TEST_F(PedalDelayI, DigitalShelfIsDesignedAtConstruction)
{
    auto fx = started("VPDelay.DelayI", 44100.0f);
    fx->fx().setParameter(6, 0.0f); // dry only, through the shelf
    // No setBpm call comes before the measurement, so the shelf must already be in place: down 1.8
    // dB at 8 kHz and flat at 100 Hz.
    EXPECT_NEAR(toDb(gainAt(*fx, 8000.0)), -1.8, 0.3);
    EXPECT_NEAR(toDb(gainAt(*fx, 100.0)), 0.0, 0.2);
}

TEST_F(PedalDelayI, ReverseSetsUpItsShiftersAndKeepsThisBlockWhereTheyGiveNothing)
{
    auto left = std::make_shared<PitchShifterSpy::Log>(), right = std::make_shared<PitchShifterSpy::Log>();
    Direct fx(std::make_unique<PitchShifterSpy>(left), std::make_unique<PitchShifterSpy>(right));
    // The calls must appear in this order with nothing between them; the search allows other calls
    // before and after.
    const std::vector<std::string> setUp = {"setSetting(0,1)",  "setSetting(2,1)",  "setSetting(3,50)",
                                            "setSetting(4,25)", "setSetting(5,10)", "setSampleRate(44100)",
                                            "setChannels(1)",   "setRate(1)",       "setPitchSemiTones(0)"};
    EXPECT_TRUE(std::search(left->calls.begin(), left->calls.end(), setUp.begin(), setUp.end()) !=
                left->calls.end());
    // The knob is centred on 0.5, so 0.7 means 0.2 semitones up.
    fx.setParameter(9, 0.7f);
    EXPECT_EQ(right->calls.back(), "setPitchSemiTones(0.2)");

    fx.setParameter(0, 2.0f / 6.0f);
    fx.setParameter(6, 0.0f);
    std::vector<float> a(256, 0.0f), b(256, 0.0f);
    fx.run(a, b); // the shifters' buffers now hold silence
    std::vector<float> x(256), y(256);
    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        // The channels carry opposite signs, so swapped buffers would show.
        y[i] = -x[i];
    }
    const std::vector<float> inL = x, inR = y;
    fx.run(x, y);
    // At the receive call the buffers must hold this block's input. The silent first run makes
    // leftovers from an earlier block detectable.
    EXPECT_EQ(left->atReceive, inL);
    EXPECT_EQ(right->atReceive, inR);
    EXPECT_GT(peak(Signal{x}), 0.1f); // this block's input, low-passed, not silence
}

// With an odd distance the reverse read would step over its target and run round the whole
// 6 s line; it turns back where it meets or passes it, so the reversed impulse comes within the
// delay.
TEST_F(PedalDelayI, ReverseTurnsBackWithinTheDelay)
{
    // Each sample the read steps back and its target steps forward, so the distance shrinks by
    // two. An even distance meets the target exactly and an odd one jumps over it, hence one delay
    // of each parity.
    for (const int delay : {4410, 4411})
    {
        auto log = std::make_shared<PitchShifterSpy::Log>();
        Direct fx(std::make_unique<PitchShifterSpy>(log), std::make_unique<PitchShifterSpy>(log));
        fx.setParameter(5, 0.0f);
        // The time knob's law turned round, to reach an exact number of samples: 4410 gives 0, and
        // 4411 a value just above it.
        fx.setParameter(4, static_cast<float>((delay / 44100.0 - 0.1) / 2.9));
        ASSERT_EQ(fx.delayTime(0), delay);
        fx.setParameter(0, 2.0f / 6.0f);
        std::vector<float> left(12000, 0.0f), right(12000, 0.0f);
        left[100] = 1.0f;
        fx.run(left, right);
        // Starts at 200 to leave out the dry impulse at 100 and its low-passed tail. A read
        // running round the whole line would need some 265000 samples, far more than the 12000
        // here.
        EXPECT_GT(peak(slice(Signal{left}, 200, 11800)), 0.2f) << delay;
    }
}

// "Reverse" sample by sample as the algorithm reads, with the dry as it comes (a shifter that
// gives nothing): the line pair, the glide of the delay, the LFO, the reverse read turning back
// with its crossfade, and the output low-passes.
class ReverseModel
{
public:
    // The low-pass coefficients, pan gains and fade length are taken from the effect, so the model
    // checks how the signal flows and not how those values are designed. startDelay is where the
    // glide begins.
    ReverseModel(const FxVexaPedalDelayI& fx, double startDelay, float lineFeedback, float fadeShape,
                 int channelCount)
        : length(fx.lineLength()), smoothed(startDelay), feedback(lineFeedback), shape(fadeShape),
          channels(channelCount), line{std::vector<float>(static_cast<size_t>(length)),
                                       std::vector<float>(static_cast<size_t>(length))}
    {
        const int rampLength = static_cast<int>(fx.fadeLength());
        for (int k = 0; k < rampLength; ++k)
            ramp.push_back(static_cast<float>(k) / fx.fadeLength());
        for (int ch = 0; ch < 2; ++ch)
        {
            b0[ch] = fx.feedbackLowPass(ch).getB0();
            a1[ch] = fx.feedbackLowPass(ch).getA1();
        }
        // With a single channel the pan is not applied.
        gain[0] = channels > 1 ? fx.panLeft() : 1.0f;
        gain[1] = fx.panRight();
    }

    // Takes the delay, depth and rate the effect holds now.
    void follow(const FxVexaPedalDelayI& fx)
    {
        // Sets only the target of the glide; smoothed keeps its place, so a later call glides to
        // the new delay instead of jumping. It must be called once before run, as the delay starts
        // at 0.
        delay = fx.delayTime(0);
        depth = fx.depth();
        rate = fx.rate();
    }

    void run(std::vector<float>& left, std::vector<float>& right)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            float* x[2] = {&left[i], &right[i]};
            sample(x);
        }
    }

private:
    // One sample for all channels: glide, write, find the target, begin a turn if it is due, read
    // and filter, then move the positions. The order matters, because the line is written before
    // it is read and the feedback uses the wet value of the sample before.
    void sample(float* x[2])
    {
        using namespace PedalDelayPieces;
        PedalDelayPieces::smooth(smoothed, delay, 0.01, 0.0001);
        for (int ch = 0; ch < channels; ++ch)
            line[ch][static_cast<size_t>(w)] = *x[ch] + feedback * wet[ch];
        // The LFO ticks once per sample and not per channel, so both channels share one delay. The
        // limit comes after the modulation, which could otherwise carry the delay out of the line.
        const double d = limitDelay(smoothed + lfo.tick(rate, depth, LibCommon::sampleRate), length);
        double position = std::floor(static_cast<double>(w) - d);
        if (position < 0.0)
            position += static_cast<double>(length);
        // How far the read still has to go back to its target, wrapped into the line. With a
        // length of 10, a read at 2 and a target at 9, the difference -7 becomes 3.
        int gap = r - std::min(static_cast<int>(position), length - 1);
        if (gap < 0)
            gap += length;
        // The gap normally falls by two per sample, so it ends on 0 or 1; one step later it would
        // wrap to almost the full length. A running fade is not restarted, and an empty ramp means
        // no turn at all.
        if (fadeOut < 0 && gap <= 1 && !ramp.empty())
        {
            // The two indices walk the ramp in opposite directions, so the old read fades out as
            // the new one fades in. The new read starts at the sample just written.
            fadeOut = static_cast<int>(ramp.size()) - 1;
            fadeIn = 0;
            j = w;
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            const std::vector<float>& l = line[ch];
            if (fadeOut < 0)
                wet[ch] = l[static_cast<size_t>(r)];
            else
            {
                const float out = ramp[static_cast<size_t>(fadeOut)], in = ramp[static_cast<size_t>(fadeIn)];
                // shape bends the ramp: 0 leaves it linear, 1 squares it. With shape 0.5 and the
                // ramp at 0.5, the factor is 0.75 and the gain 0.375.
                const float e = shape * in + (1.0f - shape), g = shape * out + (1.0f - shape);
                wet[ch] = l[static_cast<size_t>(r)] * g * out + l[static_cast<size_t>(j)] * e * in;
            }
            // The low-pass acts on dry and wet together, and its state is the output itself.
            const float y = *x[ch] + gain[ch] * wet[ch];
            *x[ch] = lowPassed[ch] = b0[ch] * y - a1[ch] * lowPassed[ch];
        }
        if (fadeOut >= 0)
        {
            --fadeOut;
            ++fadeIn;
            j = retreat(j, length);
            // j has already stepped back, and r steps back once more below. Moving r one forward
            // here cancels that, so the next sample is read exactly at j, with none skipped or
            // repeated.
            if (fadeOut < 0)
                r = advance(j, length);
        }
        r = retreat(r, length);
        w = advance(w, length);
    }

    // Must stay declared before line, whose initialiser uses it for the size of both buffers.
    int length;
    double smoothed;
    double delay = 0.0;
    float depth = 0.0f, rate = 0.0f;
    float feedback, shape;
    int channels;
    std::vector<float> line[2];
    std::vector<float> ramp;
    PedalDelayPieces::Lfo lfo;
    float wet[2] = {0.0f, 0.0f}, gain[2] = {1.0f, 1.0f};
    float b0[2] = {}, a1[2] = {}, lowPassed[2] = {0.0f, 0.0f};
    // Write and read both start at 0, and a fadeOut of -1 means that no turn is in progress.
    int w = 0, r = 0, fadeOut = -1, fadeIn = 0, j = 0;
};

// Whatever the block length, and wherever the reverse read stands against the writes (the
// longest delay reads a line's length behind; after a shorter delay the read runs round the line
// into this block's writes), the block-wise engine gives the model's samples.
TEST_F(PedalDelayI, ReverseGivesTheModelsSamplesAtEveryBlockLength)
{
    struct Case
    {
        float rate;
        int channels;
        float time; // index 4; above 1 the longest synced note
        float feedback, shape, depth;
        int seconds;
        float laterTime; // index 4 from halfway, a glide to a new delay; 0 keeps it
    };
    // At 8 kHz a line is only about 48000 samples long, so runs of 12 and 15 s go round it more
    // than once.
    const Case cases[] = {
        {44100.0f, 2, 0.0123f, 0.6f, 0.0f, 0.0f, 1, 0.0f}, {48000.0f, 1, 0.0124f, 0.3f, 0.7f, 0.0f, 1, 0.0f},
        {96000.0f, 2, 0.02f, 0.5f, 0.3f, 0.4f, 1, 0.0f},   {44100.0f, 2, 0.03f, 0.2f, 1.0f, 0.0f, 2, 0.031f},
        {8000.0f, 2, 2.0f, 0.5f, 0.5f, 0.0f, 15, 0.0f},    {8000.0f, 2, 0.3f, 0.5f, 0.5f, 0.0f, 12, 0.001f},
    };
    for (const Case& c : cases)
        for (const int block : {1, 64, 256, 333})
        {
            if (block == 1 && c.seconds > 2)
                continue;
            LibCommon::sampleRate = c.rate;
            auto log = std::make_shared<PitchShifterSpy::Log>();
            Direct fx(std::make_unique<PitchShifterSpy>(log), std::make_unique<PitchShifterSpy>(log));
            // Read before any parameter is set: the effect glides from the delay it was built
            // with, and the model has to start from the same point.
            const double startDelay = fx.delayTime(0);
            fx.setParameter(5, c.feedback);
            fx.setParameter(8, c.shape);
            fx.setParameter(2, c.depth);
            fx.setParameter(3, 0.4f);
            if (c.time > 1.0f)
            {
                fx.setBpm(30.0f);
                fx.setParameter(1, 0.0f);
                fx.setParameter(4, 1.0f);
                ASSERT_EQ(fx.delayTime(0), fx.lineLength() - 2);
            }
            else
                fx.setParameter(4, c.time);
            // Set after the other parameters, so that the effect starts with empty lines as the
            // model does.
            fx.setParameter(0, 2.0f / 6.0f);
            ReverseModel model(fx, startDelay, c.feedback, c.shape, c.channels);
            model.follow(fx);

            const size_t n = static_cast<size_t>(c.rate) * static_cast<size_t>(c.seconds);
            std::minstd_rand random(3);
            std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
            std::vector<float> left(n), right(n);
            for (size_t i = 0; i < n; ++i)
            {
                left[i] = noise(random);
                right[i] = noise(random);
            }
            // The halfway point is rounded down to a whole number of blocks, so the change of
            // delay falls on a block boundary: 22050 samples in blocks of 256 become 22016.
            const auto half = static_cast<std::ptrdiff_t>(n / 2 / static_cast<size_t>(block)) * block;
            std::vector<float> l1(left.begin(), left.begin() + half), r1(right.begin(), right.begin() + half);
            std::vector<float> l2(left.begin() + half, left.end()), r2(right.begin() + half, right.end());
            // Effect and model both work in place, so each needs its own copy of the input.
            std::vector<float> ml1 = l1, mr1 = r1, ml2 = l2, mr2 = r2;
            fx.run(l1, r1, block, c.channels);
            model.run(ml1, mr1);
            if (c.laterTime > 0.0f)
            {
                fx.setParameter(4, c.laterTime);
                model.follow(fx);
            }
            fx.run(l2, r2, block, c.channels);
            model.run(ml2, mr2);
            const std::string where = "rate " + std::to_string(c.rate) + " block " + std::to_string(block);
            // Compared without tolerance, so the model's order of operations and its mix of float
            // and double are part of what is checked.
            EXPECT_EQ(l1, ml1) << where;
            EXPECT_EQ(l2, ml2) << where;
            if (c.channels > 1)
            {
                EXPECT_EQ(r1, mr1) << where;
                EXPECT_EQ(r2, mr2) << where;
            }
        }
}

// The same character with its own pitch shifters instead of the spies, shifted by 0.4 semitones at
// the shortest delay, on repeatable noise; the run must not allocate.
TEST_F(PedalDelayI, ReverseOnSoundTouchStaysFinite)
{
    auto fx = started("VPDelay.DelayI", 48000.0f);
    fx->fx().setParameter(0, 2.0f / 6.0f);
    fx->fx().setParameter(9, 0.9f);
    fx->fx().setParameter(4, 0.0f);
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    Signal in = silence(2, 200 * 128);
    for (auto& channel : in)
        for (float& v : channel)
            v = noise(random);
    const Signal out = fx->run(in, 128);
    EXPECT_TRUE(isCleanAudio(out));
    EXPECT_GT(peak(out), 0.05f);
    EXPECT_EQ(fx->lastAllocations(), 0u);
}

// No head selected: the saturated mono input, halved, joins the dry.
TEST_F(PedalDelayI, TapeWithoutHeadsAddsTheSaturatedInput)
{
    Direct fx;
    fx.setParameter(0, 5.0f / 6.0f);
    fx.setParameter(13, 0.007f);
    std::vector<float> left(256, 0.2f), right(256, 0.2f);
    fx.run(left, right);
    // Half of the input level 0.2. The curve gives about -0.278 there, so the output is 0.2 -
    // 0.139, near 0.061: the saturated part comes back inverted.
    const double u = 0.1;
    const double curve = 2.0 * (-1.3 * u - 1.1 * u * u + 1.8 * u * u * u + 2.166 * u * u * u * u);
    EXPECT_NEAR(left[100], 0.2 + 0.5 * curve, 1e-5);
    EXPECT_NEAR(right[100], 0.2 + 0.5 * curve, 1e-5);
}

// Every tap on by default: "Multi-tap" echoes at the four head times (plus the wow).
TEST_F(PedalDelayI, MultiTapRunsEveryHeadByDefault)
{
    auto fx = started("VPDelay.DelayI", 44100.0f);
    fx->fx().setParameter(0, 1.0f);
    const Signal out = fx->run(both(std::vector<float>(20000, 0.1f)), 256);
    EXPECT_TRUE(isCleanAudio(out));
    // The longest head time, 243 ms, is about 10700 samples, so from 15000 on every head has
    // returned. The dry alone would stay at 0.1; more than 0.15 needs the echoes.
    EXPECT_GT(peak(slice(out, 15000, 5000)), 0.15f);
}

TEST_F(PedalDelayI, ModulatedDelaysBeyondTheLineStayInside)
{
    auto fx = started("VPDelay.DelayI", 96000.0f);
    IFxCommon& d = fx->fx();
    d.setParameter(2, 1.0f);
    d.setParameter(3, 1.0f);
    d.setParameter(1, 0.0f);
    d.setParameter(4, 1.0f);
    // A whole note at 20 bpm lasts 12 s, about twice what the line holds, and full depth modulates
    // on top of that.
    d.setBpm(20.0f);
    for (const float character : {0.0f, 2.0f / 6.0f, 0.5f, 5.0f / 6.0f, 1.0f})
    {
        // Each round begins with empty lines, as setting the character clears them, so one
        // character's echoes cannot affect the next check.
        d.setParameter(0, character);
        for (int k = 16; k < 20; ++k)
            d.setParameter(k, 1.0f);
        const Signal out = fx->run(both(std::vector<float>(30000, 0.25f)), 512);
        EXPECT_TRUE(isCleanAudio(out)) << character;
    }
}
} // namespace
