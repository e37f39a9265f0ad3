// Loading a shipped factory amplifier, as the engine does for every custom amplifier block and
// the designer page for every choice: meta, icon, "data.json" checked and read into a chain
// model bound to an engine chain at 48 kHz, then "template.json" into the panel. One amplifier
// ends in the cabinet stage, one in the impulse-response loader.
#include "custom/AmpModel.h"
#include "custom/BoundModel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void loadFactoryAmp(benchmark::State& state, const char* id)
{
    const std::string folder = std::string(VEXA_SOURCE_RESOURCES) + "/HTML/FactoryDefaultAmps/" + id;
    BoundModel<AmpModel> amp;
    for (auto _ : state)
        benchmark::DoNotOptimize(amp.model.loadWithPack(folder));
}
} // namespace

BENCHMARK_CAPTURE(loadFactoryAmp, cab, "8F2C6A10-3B4D-4E5F-9A01-0000000000A1")
    ->Name("custom/amp_load_cab")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadFactoryAmp, ir_loader, "8F2C6A10-3B4D-4E5F-9A01-0000000000A2")
    ->Name("custom/amp_load_irloader")
    ->Unit(benchmark::kMillisecond);
