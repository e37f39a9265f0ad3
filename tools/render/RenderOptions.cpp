/*
 * Turns the argument list into a RenderOptions or throws std::invalid_argument with a message for
 * the user. parse() walks the arguments once and hands each value to a small converter that
 * refuses malformed text. Range checks run as an option is met, so the first bad one in
 * command-line order is reported. Rules that span several options wait until the whole list is
 * read. Nothing here opens a file or looks up an effect.
 */
#include "render/RenderOptions.h"

#include "fxrun/FxRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vexa::render
{
namespace
{
// Taken from FxRunner, so the accepted range and the --block message follow the runner's default.
constexpr int kMaxBlock = fxrun::FxRunner::kDefaultMaxBlock;
constexpr double kMaxSeconds = 3600.0;

// [[noreturn]] lets a failed check end a function without an else branch or a dummy return value.
[[noreturn]] void bad(const std::string& what)
{
    throw std::invalid_argument(what);
}

// The whole text must be consumed: "48k" parses as 48 but stops at the k, so it is refused.
// std::from_chars ignores the locale and accepts "inf" and "nan", which is why finiteness is
// tested separately.
double toNumber(const std::string& text, const std::string& option)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        bad(option + ": \"" + text + "\" is not a number");
    return value;
}

// "1.5" stops at the dot and is refused, and a value too large for int sets ec instead of
// wrapping.
int toInt(const std::string& text, const std::string& option)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        bad(option + ": \"" + text + "\" is not a whole number");
    return value;
}

// Splits at the first '=', so "3=0.5" gives {3, 0.5}, while "3=0=1" fails because "0=1" is no
// number.
std::pair<int, float> parseParam(const std::string& text)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos)
        bad("--param: \"" + text + "\" is not INDEX=VALUE");
    const int index = toInt(text.substr(0, eq), "--param index");
    // Only the lower bound can be tested here; the upper one depends on the effect's parameter
    // count.
    if (index < 0)
        bad("--param: index " + std::to_string(index) + " is negative");
    return {index, static_cast<float>(toNumber(text.substr(eq + 1), "--param value"))};
}

void parseSignal(const std::string& text, RenderOptions& o)
{
    const size_t colon = text.find(':');
    // Without a colon, substr(0, npos) yields the whole text.
    const std::string kind = text.substr(0, colon);
    const bool hasHz = colon != std::string::npos;
    if (kind == "sine" || kind == "pluck")
    {
        o.signal = kind == "sine" ? RenderOptions::Signal::Sine : RenderOptions::Signal::Pluck;
        // The default applies only when there is no colon. "sine:" passes an empty string to
        // toNumber() and is refused.
        o.signalHz =
            hasHz ? toNumber(text.substr(colon + 1), "--signal frequency") : (kind == "sine" ? 440.0 : 110.0);
        if (o.signalHz <= 0.0)
            bad("--signal: the frequency must be above 0 Hz");
    }
    else if ((kind == "noise" || kind == "impulse") && !hasHz)
        o.signal = kind == "noise" ? RenderOptions::Signal::Noise : RenderOptions::Signal::Impulse;
    else
        bad("--signal: \"" + text + "\" is not sine:HZ, noise, impulse or pluck[:HZ]");
}

// Matches by exact equality without rounding to a neighbour: 44100 passes, 44100.5 does not. The
// rates in the message are plain text and must be kept in step with kSupportedRates.
void checkRate(float rate)
{
    const auto* end = std::end(fxrun::kSupportedRates);
    if (std::find(std::begin(fxrun::kSupportedRates), end, rate) == end)
        bad("--rate: " + std::to_string(static_cast<int>(rate)) +
            " Hz is not supported (22050, 32000, 44100, 48000, 88200, 96000)");
}

// The order of the returns sets what each mode needs: help and list nothing, info an effect, a
// render also one input and an output.
void checkComplete(const RenderOptions& o)
{
    if (o.help || o.list)
        return;
    if (o.fxId.empty())
        bad("--fx is required");
    if (o.info)
        return;
    // Both sides are true when neither input was given and false when both were, so equality
    // catches both mistakes.
    if (o.inPath.empty() == (o.signal == RenderOptions::Signal::None))
        bad("give exactly one of --in and --signal");
    if (o.outPath.empty())
        bad("--out is required");
}
} // namespace

RenderOptions RenderOptions::parse(const std::vector<std::string>& args)
{
    RenderOptions o;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            // Parsing goes on, so a malformed option after --help still throws.
            o.help = true;
            continue;
        }
        if (arg == "--list" || arg == "--info")
        {
            (arg == "--list" ? o.list : o.info) = true;
            continue;
        }
        if (i + 1 >= args.size())
            bad(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unexpected argument \"" + arg + "\"");
        // Advancing i here keeps the loop from reading the value as an option. The value is taken
        // as it is, even if it starts with a dash.
        const std::string& value = args[++i];
        if (arg == "--fx")
            o.fxId = value;
        else if (arg == "--param")
            o.params.push_back(parseParam(value));
        else if (arg == "--rate")
        {
            o.rate = static_cast<float>(toNumber(value, arg));
            checkRate(*o.rate);
        }
        else if (arg == "--block")
        {
            o.block = toInt(value, arg);
            if (o.block < 1 || o.block > kMaxBlock)
                bad("--block: " + value + " is outside 1.." + std::to_string(kMaxBlock));
        }
        else if (arg == "--in")
            o.inPath = value;
        else if (arg == "--signal")
            parseSignal(value, o);
        else if (arg == "--seconds" || arg == "--tail")
        {
            const double s = toNumber(value, arg);
            // Zero is a valid tail, but as a signal length it would leave nothing to render.
            if (s < 0.0 || s > kMaxSeconds || (arg == "--seconds" && s == 0.0))
                bad(arg + ": " + value + " is outside the range of 0 to 3600 seconds");
            (arg == "--seconds" ? o.seconds : o.tailSeconds) = s;
        }
        else if (arg == "--bpm")
        {
            o.bpm = static_cast<float>(toNumber(value, arg));
            // Tested after the conversion to float, so a tiny value such as 1e-50, which becomes
            // 0, is refused too.
            if (*o.bpm <= 0.0f)
                bad("--bpm: the tempo must be above 0");
        }
        else if (arg == "--out")
            o.outPath = value;
        else
            bad("unknown option \"" + arg + "\"");
    }
    // Has to follow the loop, because options may come in any order.
    checkComplete(o);
    return o;
}

// The defaults are written out as text and must change together with the initialisers in
// RenderOptions and the renderer's default rate.
const char* RenderOptions::usage() noexcept
{
    return "usage: vexa_render --fx ID [--param INDEX=VALUE]... [--rate HZ] [--block N] [--bpm BPM]\n"
           "                   (--in FILE.wav | --signal sine:HZ|noise|impulse|pluck[:HZ] [--seconds S])\n"
           "                   [--tail S] --out FILE.wav\n"
           "       vexa_render --fx ID --info     parameters of one effect\n"
           "       vexa_render --list             every effect identifier\n"
           "Runs one registry effect, switched on, over the input (a mono file feeds both channels)\n"
           "and writes stereo 32-bit float. --rate defaults to the file's rate or 48000; --block to\n"
           "128 frames; --seconds to 2 for generated signals; --tail appends silence.\n";
}
} // namespace vexa::render
