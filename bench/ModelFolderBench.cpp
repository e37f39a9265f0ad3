// The custom-model folder helpers over 100 amplifiers (10 in the factory folder, 40 in
// "VEXA_FX", 50 in the designer's folder) and 100 pedals (50 each in the groups "factory" and
// "custom"): the listings the engine runs while it is built, resolving an identifier, and the
// default choice.
#include "custom/CustomFolderRegistration.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
namespace fs = std::filesystem;

void putModel(const std::string& folder, const std::string& id)
{
    fs::create_directories(folder + "/" + id);
    std::ofstream(folder + "/" + id + "/meta.json")
        << "{\n\"id\" : \"" << id << "\",\n\"displayName\" : \"" << id << "\",\n\"version\" : \"1\"\n}\n";
}

void putModels(const std::string& folder, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        putModel(folder, prefix + std::to_string(i));
}

// The scratch tree, made once. While a benchmark holds a `Use`, the documents and resource
// folders point at it and the helpers hold its folders; the locations are put back afterwards.
class ModelFolderTree
{
public:
    class Use
    {
    public:
        Use()
        {
            static const ModelFolderTree tree;
            for (int i = 0; i < 2; ++i)
            {
                const char* value = std::getenv(kVariables[i]);
                previous[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
                setenv(kVariables[i], (tree.root + kFolders[i]).c_str(), 1);
            }
            VexaAmpHelper::resetProductFolders();
            VexaDistortionHelper::resetProductFolders();
            CustomFolderRegistration::registerProductFolders();
            VexaDistortionHelper::getAllVexaDist();
        }
        ~Use()
        {
            VexaAmpHelper::resetProductFolders();
            VexaDistortionHelper::resetProductFolders();
            for (int i = 0; i < 2; ++i)
                if (previous[i])
                    setenv(kVariables[i], previous[i]->c_str(), 1);
                else
                    unsetenv(kVariables[i]);
        }

    private:
        static constexpr const char* kVariables[2] = {"VEXA_DOCUMENTS_DIR", "VEXA_RESOURCES_DIR"};
        static constexpr const char* kFolders[2] = {"/Documents", "/resources"};
        std::optional<std::string> previous[2];
    };

private:
    ModelFolderTree()
    {
        std::string pattern = (fs::temp_directory_path() / "vexa_folder_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        putModels(root + "/resources/HTML/FactoryDefaultAmps", "factory.", 10);
        putModels(root + "/Documents/VEXA_FX/GlobalPresets", "fx.", 40);
        putModels(root + "/Documents/Vexa/GlobalPresets", "designer.", 50);
        std::ofstream(root + "/Documents/Vexa/GlobalPresets/designer.49/com.corvane.vexaamp.user") << "\n";
        putModels(root + "/Documents/VEXA_Pedal/GlobalPresets/factory", "pedal.", 50);
        putModels(root + "/Documents/VEXA_Pedal/GlobalPresets/custom", "pedal.", 25);
        putModels(root + "/Documents/VEXA_Pedal/GlobalPresets/custom", "mine.", 25);
        std::atexit([] { fs::remove_all(rootOnExit()); });
        rootOnExit() = root;
    }
    static std::string& rootOnExit()
    {
        static std::string path;
        return path;
    }

    std::string root;
};

void BM_AmpListing(benchmark::State& state)
{
    const ModelFolderTree::Use folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(VexaAmpHelper::getAllVexaAmps());
    state.counters["models"] = static_cast<double>(VexaAmpHelper::getAllVexaAmps().size());
}
BENCHMARK(BM_AmpListing)->Name("folders/amp_listing")->Unit(benchmark::kMicrosecond);

void BM_PedalListing(benchmark::State& state)
{
    const ModelFolderTree::Use folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(VexaDistortionHelper::getAllVexaDist());
    state.counters["models"] = static_cast<double>(VexaDistortionHelper::getAllVexaDist().size());
}
BENCHMARK(BM_PedalListing)->Name("folders/pedal_listing")->Unit(benchmark::kMicrosecond);

// An identifier of the last registered folder (every folder is tried), and one of no folder.
void BM_AmpResolve(benchmark::State& state, const char* id)
{
    const ModelFolderTree::Use folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(VexaAmpHelper::isVexaAmpWithId(id, "meta.json"));
}
BENCHMARK_CAPTURE(BM_AmpResolve, last, "designer.25")->Name("folders/amp_resolve_last");
BENCHMARK_CAPTURE(BM_AmpResolve, missing, "nowhere")->Name("folders/amp_resolve_missing");

// A grouped pedal through the table.
void BM_PedalResolve(benchmark::State& state)
{
    const ModelFolderTree::Use folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(VexaDistortionHelper::folderOfVexaAmp("pedal.10"));
}
BENCHMARK(BM_PedalResolve)->Name("folders/pedal_resolve");

// The last designer amplifier is the only one the user made: every folder is looked at.
void BM_AmpDefaultChoice(benchmark::State& state)
{
    const ModelFolderTree::Use folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(VexaAmpHelper::idOfFirstCustomPresetOrDefaultPreset());
}
BENCHMARK(BM_AmpDefaultChoice)->Name("folders/amp_default_choice")->Unit(benchmark::kMicrosecond);
} // namespace
