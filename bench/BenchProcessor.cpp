/*
 * Builds processors for benchmarks on a private temporary folder, whose paths are put into
 * environment variables before a processor is constructed; each processor is then prepared and its
 * path emptied.
 */
#include "BenchProcessor.h"

#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/module/IBlock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

const std::string& benchScratch()
{
    // The initialiser runs on the first call alone, so later calls return the same folder and
    // leave the environment variables as they are.
    static const std::string folder = []
    {
        std::string root = (std::filesystem::temp_directory_path() / "vexa_shell_bench.XXXXXX").string();
        // mkdtemp overwrites the six X's in root itself, so the paths below use the final name.
        if (mkdtemp(root.data()) == nullptr)
            std::abort();
        const std::string presets = root + "/Documents/VEXA_FX/Presets";
        std::filesystem::create_directories(presets);
        std::filesystem::create_directories(root + "/resources");
        std::filesystem::create_directories(root + "/tmp");
        std::ofstream(presets + "/version.id") << DataLayoutCheck::kLayoutId;
        setenv("VEXA_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
        setenv("VEXA_RESOURCES_DIR", (root + "/resources").c_str(), 1);
        setenv("VEXA_TEMP_DIR", (root + "/tmp").c_str(), 1);
        std::atexit([] { std::filesystem::remove_all(benchScratch()); });
        return root;
    }();
    return folder;
}

std::unique_ptr<CVAudioProcessor> benchProcessor(double rate, int frames)
{
    // Called for its side effects, which must precede the constructor.
    benchScratch();
    auto processor = std::make_unique<CVAudioProcessor>();
    // Sets the channel counts, which prepareToPlay does not take.
    processor->setPlayConfigDetails(2, 2, rate, frames);
    processor->prepareToPlay(rate, frames);
    cv::vexa::IKeltoSigPath& path = *processor->engineForTests().keltoSigPath();
    // Serialises the path afresh before each removal; the limit of 64 ends the loop even if the
    // path never becomes empty.
    for (int i = 0; i < 64 && path.serializeToToggleFxJson().size() > 0; ++i)
        path.Remove(0, 0);
    processor->engineForTests().noiseGate()->deactivate();
    return processor;
}
