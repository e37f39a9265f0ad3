/*
 * Carries out a parsed command: prints the usage or the effect identifiers, describes one effect,
 * or renders. A render first obtains a stereo input, which also settles the sample rate, then sets
 * up an FxRunner at that rate, processes the input and saves the result. Helpers report problems
 * by throwing, and run() turns exceptions from the info and render paths into one error line and
 * kError. Non-finite output is handled differently: the file is still written and a separate exit
 * code reports it.
 */
#include "render/Renderer.h"

#include "dsp/FxRegistry.h"
#include "fxrun/FxRunner.h"
#include "fxrun/SignalGenerator.h"
#include "render/WavFile.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <stdexcept>

namespace vexa::render
{
namespace
{
using fxrun::Signal;
using fxrun::SignalGenerator;

constexpr float kDefaultRate = 48000.0f;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// Characters outside ASCII become '?'. The test for c >= 0 matters where wchar_t is signed.
std::string narrow(const std::wstring& text)
{
    std::string s;
    for (wchar_t c : text)
        s += c >= 0 && c < 128 ? static_cast<char>(c) : '?';
    return s;
}

std::vector<float> generate(const RenderOptions& o, float rate)
{
    // Rounds to the nearest frame: 2 s at 48000 Hz gives 96000. The limits set in parse(), 3600 s
    // and 96000 Hz, give at most 345600000 frames, which fits an int.
    const int frames = static_cast<int>(std::lround(o.seconds * rate));
    switch (o.signal)
    {
    case RenderOptions::Signal::Sine:
        return SignalGenerator::sine(rate, o.signalHz, frames);
    case RenderOptions::Signal::Noise:
        // Relies on the generator's default seed, so repeated runs get the same noise.
        return SignalGenerator::noise(frames);
    case RenderOptions::Signal::Impulse:
        return SignalGenerator::impulse(frames);
    case RenderOptions::Signal::Pluck:
        return SignalGenerator::pluck(rate, o.signalHz, frames);
    case RenderOptions::Signal::None:
        break;
    }
    return {};
}

// The input as stereo at the rate it is rendered at.
Signal loadInput(const RenderOptions& o, float& rate)
{
    if (o.signal != RenderOptions::Signal::None)
    {
        rate = o.rate.value_or(kDefaultRate);
        const std::vector<float> mono = generate(o, rate);
        return {mono, mono};
    }
    WavFile wav = WavFile::load(o.inPath);
    rate = static_cast<float>(wav.sampleRate);
    // There is no resampling, so an explicit --rate can only confirm the file's own rate.
    if (o.rate && *o.rate != rate)
        fail(o.inPath + ": the file's rate of " + std::to_string(wav.sampleRate) +
             " Hz differs from --rate " + std::to_string(static_cast<int>(*o.rate)));
    // parse() has checked only the --rate option, so a rate that comes from the file is checked
    // here.
    const auto* end = std::end(fxrun::kSupportedRates);
    if (std::find(std::begin(fxrun::kSupportedRates), end, rate) == end)
        fail(o.inPath + ": " + std::to_string(wav.sampleRate) + " Hz is not a supported rate");
    if (wav.numChannels() > 2)
        fail(o.inPath + ": " + std::to_string(wav.numChannels()) + " channels (mono or stereo are rendered)");
    if (wav.numFrames() == 0)
        fail(o.inPath + ": no samples");
    // With these refused, any NaN or infinity counted in the output did not come from the input
    // file.
    for (const auto& channel : wav.channels)
        if (!std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); }))
            fail(o.inPath + ": holds NaN or infinite samples");
    // push_back() copies correctly even though its argument refers to an element of the vector
    // being grown.
    if (wav.numChannels() == 1)
        wav.channels.push_back(wav.channels[0]);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return; without it every sample would be copied.
    return std::move(wav.channels);
}

// Used by both --info and rendering, so --info shows the values after --param was applied.
// Settings go in command-line order.
void applySettings(const RenderOptions& o, fxrun::FxRunner& runner)
{
    DSPLib::MultiChannelFx& fx = runner.fx();
    const int count = fx.getNumParameters();
    for (const auto& [index, value] : o.params)
    {
        // parseParam() has already refused negative indexes. With 12 parameters, index 11 is the
        // last one accepted.
        if (index >= count)
            fail("parameter " + std::to_string(index) + " does not exist: " + o.fxId + " has " +
                 std::to_string(count) + " parameters (0.." + std::to_string(count - 1) + ")");
        fx.setParameter(index, value);
    }
    if (o.bpm)
        fx.setBpm(*o.bpm);
}

void printInfo(const RenderOptions& o, std::ostream& out)
{
    // No input file is read for --info, so the rate is --rate or the default.
    fxrun::FxRunner runner(o.fxId, o.rate.value_or(kDefaultRate));
    applySettings(o, runner);
    DSPLib::MultiChannelFx& fx = runner.fx();
    out << o.fxId << ": " << fx.getNumParameters() << " parameters\n";
    for (int i = 0; i < fx.getNumParameters(); ++i)
        out << std::setw(3) << i << "  " << narrow(fx.getParameterName(i)) << " = " << fx.getParameter(i)
            << "  (" << narrow(fx.getParameterText(i)) << ")\n";
}

size_t countNotFinite(const Signal& s)
{
    size_t n = 0;
    for (const auto& channel : s)
        n += static_cast<size_t>(
            std::count_if(channel.begin(), channel.end(), [](float v) { return !std::isfinite(v); }));
    return n;
}

// Full scale 1.0 gives 0 dB and 0.5 about -6.0 dB. Non-finite samples are skipped, and silence
// returns -1000 because the logarithm of 0 is minus infinity.
double peakDb(const Signal& s)
{
    float peak = 0.0f;
    for (const auto& channel : s)
        for (float v : channel)
            if (std::isfinite(v))
                peak = std::max(peak, std::fabs(v));
    return peak > 0.0f ? 20.0 * std::log10(peak) : -1000.0;
}

int render(const RenderOptions& o, std::ostream& out, std::ostream& err)
{
    float rate = kDefaultRate;
    // Sets rate by reference, so it must run before the tail length is computed and the runner is
    // built.
    Signal in = loadInput(o, rate);
    const auto tail = static_cast<size_t>(std::lround(o.tailSeconds * rate));
    for (auto& channel : in)
        channel.resize(channel.size() + tail, 0.0f);

    fxrun::FxRunner runner(o.fxId, rate);
    // Applied before power-on, so the run over silence already uses the requested values.
    applySettings(o, runner);
    // Switched on over silence first, so the output starts with the effect fully faded in.
    runner.powerOn(true, o.block);

    WavFile wav;
    wav.sampleRate = static_cast<int>(rate);
    wav.channels = runner.process(in, o.block);
    wav.saveFloat(o.outPath);
    // Counted after saving, so the file exists for inspection even when the exit code is
    // kNotFinite.
    const size_t bad = countNotFinite(wav.channels);
    out << "wrote " << o.outPath << ": " << wav.numChannels() << " channels, " << wav.sampleRate << " Hz, "
        << wav.numFrames() << " frames, peak " << std::fixed << std::setprecision(1) << peakDb(wav.channels)
        << " dBFS\n";
    if (bad > 0)
    {
        err << "vexa_render: error: the output holds " << bad << " NaN or infinite samples\n";
        return Renderer::kNotFinite;
    }
    return Renderer::kOk;
}
} // namespace

int Renderer::run(const RenderOptions& o, std::ostream& out, std::ostream& err)
{
    // Help wins when --list is given as well.
    if (o.help)
    {
        out << RenderOptions::usage();
        return kOk;
    }
    if (o.list)
    {
        for (const std::string& id : DSPLib::GetFxIds())
            out << id << '\n';
        return kOk;
    }
    try
    {
        // A size of 0 is taken as an unknown identifier, and this is tested before an FxRunner is
        // built from the name.
        if (DSPLib::SizeOfFx(o.fxId) == 0)
            fail("unknown effect identifier \"" + o.fxId + "\" (vexa_render --list shows them)");
        if (o.info)
        {
            printInfo(o, out);
            return kOk;
        }
        return render(o, out, err);
    }
    catch (const std::exception& e)
    {
        // Also receives standard library exceptions such as std::bad_alloc for an input too large
        // for memory.
        err << "vexa_render: error: " << e.what() << '\n';
        return kError;
    }
}
} // namespace vexa::render
