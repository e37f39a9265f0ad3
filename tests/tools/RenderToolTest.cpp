/*
 * Runs the command-line renderer in process, at two levels. The plain tests call only the option
 * parser and compare its fields or the exact text of its std::invalid_argument. The fixture tests
 * do whole runs: render() parses the arguments, hands the result to Renderer::run and returns its
 * exit code, while the printed text lands in two string streams that the test then searches. WAV
 * files written on the way are loaded again and compared sample by sample. Paths made with path()
 * lie in a folder named after the process and the test, so tests do not meet on disk.
 */
#include "fxrun/SignalGenerator.h"
#include "render/RenderOptions.h"
#include "render/Renderer.h"
#include "render/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using vexa::render::Renderer;
using vexa::render::RenderOptions;
using vexa::render::WavFile;

namespace
{
// Turns both outcomes into a string, so one EXPECT_EQ can check acceptance as well as a message.
// Only std::invalid_argument is caught; another exception type escapes and fails the test.
std::string parseError(const std::vector<std::string>& args)
{
    try
    {
        RenderOptions::parse(args);
    }
    catch (const std::invalid_argument& e)
    {
        return e.what();
    }
    return "no error";
}

// A fresh folder under the system's temporary folder, removed afterwards.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs apart, and the test name keeps the tests of one
        // process apart.
        dir = std::filesystem::temp_directory_path() /
              ("vexa-render-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }

    // Parsing happens outside any try block, so a command line the parser refuses throws out of
    // this helper. A returned kError therefore comes from Renderer::run.
    int render(const std::vector<std::string>& args)
    {
        // Drops the text of the previous call; otherwise a second render in the same test could
        // pass on the first one's message.
        out.str("");
        err.str("");
        return Renderer::run(RenderOptions::parse(args), out, err);
    }

    std::filesystem::path dir;
    std::ostringstream out, err;
};
} // namespace

TEST(RenderOptions, ReadsTheFullCommandLine)
{
    const RenderOptions o = RenderOptions::parse(
        {"--fx",   "KELTO.Mixer", "--param", "0=0.5",    "--param",  "2=1",       "--rate",
         "48000",  "--block",     "128",     "--signal", "sine:440", "--seconds", "0.5",
         "--tail", "1",           "--bpm",   "120",      "--out",    "o.wav"});
    EXPECT_EQ(o.fxId, "KELTO.Mixer");
    // Repeated --param options add up in the order given. 0.5 and 1 have exact float values, so
    // comparing with == holds.
    EXPECT_EQ(o.params, (std::vector<std::pair<int, float>>{{0, 0.5f}, {2, 1.0f}}));
    EXPECT_EQ(o.rate, 48000.0f);
    EXPECT_EQ(o.block, 128);
    EXPECT_EQ(o.signal, RenderOptions::Signal::Sine);
    EXPECT_EQ(o.signalHz, 440.0);
    EXPECT_EQ(o.seconds, 0.5);
    EXPECT_EQ(o.tailSeconds, 1.0);
    EXPECT_EQ(o.bpm, 120.0f);
    EXPECT_EQ(o.outPath, "o.wav");
}

TEST(RenderOptions, RejectsBadCommandLines)
{
    const std::vector<std::string> ok = {"--fx", "Dummy", "--signal", "noise", "--out", "o.wav"};
    // Appends to a command line known to parse, which the first check below confirms, so a failure
    // comes from the added options. An option that `ok` already has then appears twice.
    auto with = [&ok](std::vector<std::string> extra)
    {
        std::vector<std::string> args = ok;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    EXPECT_EQ(parseError(ok), "no error");
    EXPECT_EQ(parseError({"--signal", "noise", "--out", "o.wav"}), "--fx is required");
    EXPECT_EQ(parseError({"--fx", "Dummy", "--out", "o.wav"}), "give exactly one of --in and --signal");
    // `ok` already names a signal, so this gives both sources. The line before gives neither, and
    // both cases share one message.
    EXPECT_EQ(parseError(with({"--in", "a.wav"})), "give exactly one of --in and --signal");
    EXPECT_EQ(parseError({"--fx", "Dummy", "--signal", "noise"}), "--out is required");
    EXPECT_EQ(parseError(with({"--param", "3"})), "--param: \"3\" is not INDEX=VALUE");
    EXPECT_EQ(parseError(with({"--param", "x=1"})), "--param index: \"x\" is not a whole number");
    // The usual C number parsers accept "nan", so this needs a refusal of its own.
    EXPECT_EQ(parseError(with({"--param", "1=nan"})), "--param value: \"nan\" is not a number");
    // -1 passes as a whole number and is stopped by the separate sign check, hence the different
    // wording from "x=1".
    EXPECT_EQ(parseError(with({"--param", "-1=0"})), "--param: index -1 is negative");
    EXPECT_EQ(parseError(with({"--block", "0"})), "--block: 0 is outside 1..4096");
    EXPECT_EQ(parseError(with({"--rate", "12345"})),
              "--rate: 12345 Hz is not supported (22050, 32000, 44100, 48000, 88200, 96000)");
    EXPECT_EQ(parseError(with({"--signal", "square"})),
              "--signal: \"square\" is not sine:HZ, noise, impulse or pluck[:HZ]");
    EXPECT_EQ(parseError(with({"--signal", "sine:0"})), "--signal: the frequency must be above 0 Hz");
    // Zero itself is refused: the lower end of the range is exclusive.
    EXPECT_EQ(parseError(with({"--seconds", "0"})), "--seconds: 0 is outside the range of 0 to 3600 seconds");
    EXPECT_EQ(parseError(with({"--frobnicate", "1"})), "unknown option \"--frobnicate\"");
    // --out is the last argument here, so nothing follows it to serve as its value; the earlier
    // "--out o.wav" does not make up for that.
    EXPECT_EQ(parseError(with({"--out"})), "--out needs a value");
}

TEST_F(RenderTool, RendersAGeneratedSignalThroughAnEffect)
{
    // The pass-through ignores the power switch, so the output is the signal itself.
    ASSERT_EQ(render({"--fx", "Dummy", "--signal", "sine:1000", "--seconds", "0.25", "--rate", "32000",
                      "--block", "77", "--tail", "0.25", "--out", path("o.wav")}),
              Renderer::kOk)
        << err.str();
    const WavFile wav = WavFile::load(path("o.wav"));
    EXPECT_EQ(wav.sampleRate, 32000);
    ASSERT_EQ(wav.numChannels(), 2);
    // 0.25 s at 32000 Hz is 8000 frames of sine, and the 0.25 s tail adds 8000 frames of silence,
    // 16000 in all. Neither count is a multiple of the block size 77, so a short block has to be
    // handled without losing or adding frames.
    std::vector<float> expected = vexa::fxrun::SignalGenerator::sine(32000, 1000, 8000);
    expected.resize(16000, 0.0f);
    EXPECT_EQ(wav.channels[0], expected);
    EXPECT_EQ(wav.channels[1], expected);
    EXPECT_NE(out.str().find("2 channels, 32000 Hz, 16000 frames"), std::string::npos) << out.str();
}

TEST_F(RenderTool, MonoFileFeedsBothChannels)
{
    WavFile mono;
    mono.sampleRate = 44100;
    mono.channels = {{0.5f, -0.25f, 0.125f}};
    mono.saveFloat(path("in.wav"));
    ASSERT_EQ(render({"--fx", "vexa.filter", "--in", path("in.wav"), "--out", path("o.wav")}), Renderer::kOk)
        << err.str();
    const WavFile wav = WavFile::load(path("o.wav"));
    EXPECT_EQ(wav.sampleRate, 44100);
    // Without --param the filter is expected to pass samples unchanged, and without --tail the
    // output stays at the three input frames.
    EXPECT_EQ(wav.channels, (std::vector<std::vector<float>>{mono.channels[0], mono.channels[0]}));

    // A --rate that disagrees with the file, 48000 against 44100, is an error; the input is not
    // resampled.
    EXPECT_EQ(render({"--fx", "Dummy", "--in", path("in.wav"), "--rate", "48000", "--out", path("o.wav")}),
              Renderer::kError);
    EXPECT_NE(err.str().find("differs from --rate 48000"), std::string::npos) << err.str();
}

TEST_F(RenderTool, ReportsBadInputAsAnError)
{
    const std::vector<std::string> signal = {"--signal", "noise", "--seconds",
                                             "0.01",     "--out", path("o.wav")};
    auto with = [&signal](std::vector<std::string> args)
    {
        args.insert(args.end(), signal.begin(), signal.end());
        return args;
    };
    EXPECT_EQ(render(with({"--fx", "NoSuchFx"})), Renderer::kError);
    EXPECT_NE(err.str().find("unknown effect identifier \"NoSuchFx\""), std::string::npos) << err.str();
    // With 64 parameters the indices run from 0 to 63, so 64 is the first one refused.
    EXPECT_EQ(render(with({"--fx", "Dummy", "--param", "64=1"})), Renderer::kError);
    EXPECT_NE(err.str().find("parameter 64 does not exist: Dummy has 64 parameters (0..63)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(render({"--fx", "Dummy", "--in", path("missing.wav"), "--out", path("o.wav")}),
              Renderer::kError);
    EXPECT_NE(err.str().find(path("missing.wav")), std::string::npos) << err.str();
    // All three failed runs were given this same output path, so this shows that none of them left
    // a file behind.
    EXPECT_FALSE(std::filesystem::exists(path("o.wav")));
}

TEST_F(RenderTool, ListsAndDescribesEffects)
{
    EXPECT_EQ(render({"--list"}), Renderer::kOk);
    // The line breaks on both sides demand a whole line, so a longer identifier that contains this
    // one does not count.
    EXPECT_NE(out.str().find("\nvexa.filter\n"), std::string::npos) << out.str();
    // Neither a signal nor --out is given: --info has to lift those requirements, or the parser
    // would throw.
    EXPECT_EQ(render({"--fx", "Dummy", "--info", "--param", "3=0.55"}), Renderer::kOk);
    EXPECT_NE(out.str().find("Dummy: 64 parameters"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  3  3 = 0.55  (5.5)"), std::string::npos) << out.str();
}
