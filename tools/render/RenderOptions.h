#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexa::render
{
// The command line of vexa_render. parse() checks the form of every option; whether the
// effect, its parameter indexes and the input file exist is checked by the Renderer.
class RenderOptions
{
public:
    enum class Signal
    {
        None, // input comes from a file
        Sine,
        Noise,
        Impulse,
        Pluck,
    };

    std::string fxId;
    std::vector<std::pair<int, float>> params; // index, value
    std::optional<float> rate;                 // Hz; a file's own rate when absent
    int block = 128;
    std::string inPath;
    Signal signal = Signal::None;
    double signalHz = 0.0;
    double seconds = 2.0;
    double tailSeconds = 0.0; // silence appended to the input, for reverb and delay tails
    std::optional<float> bpm;
    std::string outPath;
    bool help = false;
    bool list = false;
    bool info = false;

    // Throws std::invalid_argument with a message naming the bad option.
    static RenderOptions parse(const std::vector<std::string>& args);
    static const char* usage() noexcept;
};
} // namespace vexa::render
