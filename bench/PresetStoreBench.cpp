// The preset store over a catalogue of 20 banks of 50 presets: start-up, refresh and one
// "save as" (the entry and the rewrite of its bank's list; the caller writes the preset). Then
// the signal-path model over the same catalogue with the real facade: a step to the next
// preset of ten blocks (time and allocations, counter "allocs") and the plug-in state of it.
#include "BenchSupport.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "state/KeltoPresetManager.h"
#include "state/KeltoSigPathModel.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int kBanks = 20;
constexpr int kPresets = 50;

// The documents and resource folders of the scratch catalogue, for one benchmark.
class ScratchCatalogue
{
public:
    ScratchCatalogue() : folders(root() + "/Documents", root() + "/resources") {}

private:
    static const std::string& root();

    ScopedFolders folders;
};

void build()
{
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    std::string path;
    for (int bank = 0; bank < kBanks; ++bank)
    {
        if (bank >= 3)
            store.newBank("Bank " + std::to_string(bank));
        for (int preset = store.getBankSize(bank); preset < kPresets; ++preset)
            if (store.saveToPreset(bank, "Preset " + std::to_string(preset), path) == 1)
                std::ofstream(path) << "<TambrelPreset/>";
    }
}

const std::string& ScratchCatalogue::root()
{
    static const std::string folder = []
    {
        std::string pattern = (fs::temp_directory_path() / "vexa_store_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        fs::create_directories(pattern + "/Documents");
        fs::create_directories(pattern + "/resources");
        fs::copy(VEXA_SOURCE_RESOURCES, pattern + "/resources", fs::copy_options::recursive);
        std::atexit([] { fs::remove_all(root()); });
        return pattern;
    }();
    static const bool built = []
    {
        setenv("VEXA_DOCUMENTS_DIR", (folder + "/Documents").c_str(), 1);
        setenv("VEXA_RESOURCES_DIR", (folder + "/resources").c_str(), 1);
        build();
        return true;
    }();
    (void)built;
    return folder;
}

void BM_PresetStoreStartUp(benchmark::State& state)
{
    ScratchCatalogue scratch;
    int presets = 0;
    for (auto _ : state)
    {
        KeltoPresetManager store;
        store.loadInitDataFromFileSystem();
        presets = 0;
        for (int bank = 0; bank < kBanks; ++bank)
            presets += store.getBankSize(bank);
    }
    state.counters["presets"] = presets;
}
BENCHMARK(BM_PresetStoreStartUp)->Unit(benchmark::kMillisecond);

void BM_PresetStoreRefresh(benchmark::State& state)
{
    ScratchCatalogue scratch;
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.reloadDataFromFileSystem());
}
BENCHMARK(BM_PresetStoreRefresh)->Unit(benchmark::kMillisecond);

void BM_PresetStoreSaveAs(benchmark::State& state)
{
    ScratchCatalogue scratch;
    KeltoPresetManager store;
    store.loadInitDataFromFileSystem();
    std::string path;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(store.saveAsPreset(kBanks - 1, "Saved", path));
        state.PauseTiming();
        store.deletePreset(kBanks - 1, store.getBankSize(kBanks - 1) - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PresetStoreSaveAs)->Unit(benchmark::kMicrosecond);

// The model with two ten-block presets "Ten A" and "Ten B" at the end of the last bank, "Ten A"
// current; they are taken out again when the benchmark ends.
class TenBlockModel
{
public:
    TenBlockModel()
    {
        model.init();
        model.m_keltoSigPath = &facade;
        model.initPresetManager();
        for (int row = 0; row < 10; ++row)
            facade.NewFx(0, row, kTenBlocks[row], "", "", false);
        model.saveAsPreset(kBanks - 1, "Ten A");
        model.saveAsPreset(kBanks - 1, "Ten B");
        first = model.m_presetManager.getBankSize(kBanks - 1) - 2;
        ok = model.loadPreset(kBanks - 1, first) == 1;
    }
    ~TenBlockModel()
    {
        model.deletePreset(kBanks - 1, first + 1);
        model.deletePreset(kBanks - 1, first);
    }

    KeltoSigPathImpl facade;
    KeltoSigPathModel model;
    int first = 0;
    bool ok = false;
};

void BM_SigPathModelLoadNextPreset(benchmark::State& state)
{
    ScratchCatalogue scratch;
    TenBlockModel rig;
    if (!rig.ok)
        state.SkipWithError("cannot load the ten-block preset");
    double allocations = 0.0;
    for (auto _ : state)
    {
        vexa::test::AllocationCounter counter;
        if (rig.model.loadNextPreset() != 1)
            state.SkipWithError("the step failed");
        allocations += static_cast<double>(counter.allocations());
        state.PauseTiming();
        rig.model.loadPreset(kBanks - 1, rig.first);
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SigPathModelLoadNextPreset)->Unit(benchmark::kMillisecond);

void BM_SigPathModelSerializeToJson(benchmark::State& state)
{
    ScratchCatalogue scratch;
    TenBlockModel rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.model.serializeToJson());
}
BENCHMARK(BM_SigPathModelSerializeToJson)->Unit(benchmark::kMicrosecond);
} // namespace
