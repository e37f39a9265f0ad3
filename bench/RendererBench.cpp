// The custom-model pictures over the shipped resources, drawn on demand as the page asks for
// them (nothing is cached: every call reads the layout files and loads every picture): the
// amplifier icon, the share image with a background picture, and the pedal icon.
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// While held, the resource folder is the shipped one.
class ShippedResources
{
public:
    ShippedResources()
    {
        const char* value = std::getenv("VEXA_RESOURCES_DIR");
        previous = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        setenv("VEXA_RESOURCES_DIR", VEXA_SOURCE_RESOURCES, 1);
    }
    ~ShippedResources()
    {
        if (previous)
            setenv("VEXA_RESOURCES_DIR", previous->c_str(), 1);
        else
            unsetenv("VEXA_RESOURCES_DIR");
    }
    ShippedResources(const ShippedResources&) = delete;
    ShippedResources& operator=(const ShippedResources&) = delete;

private:
    std::optional<std::string> previous;
};

Json::Value ampTemplate()
{
    Json::Value panel;
    panel["case_material"] = "case_material_tweed.png";
    panel["cover"] = "cover_black.png";
    panel["panel"] = "panel_chrome.png";
    panel["brand"] = "Classic";
    panel["elements"]["items"][0u]["res"] = "KnobCream";
    return panel;
}

Json::Value pedalTemplate()
{
    Json::Value panel;
    panel["panelStyle"] = "Classic";
    panel["Box"] = "_Orange.png";
    panel["elements"]["items"][0u]["res"] = "KnobBlack";
    return panel;
}

// Draws one picture per iteration into a fresh memory stream, as the models do.
template <class Draw> void drawEach(benchmark::State& state, Draw draw)
{
    const ShippedResources shipped;
    for (auto _ : state)
    {
        juce::MemoryOutputStream png(2048);
        benchmark::DoNotOptimize(draw(png));
    }
}

void ampIcon(benchmark::State& state)
{
    const Json::Value panel = ampTemplate();
    drawEach(state, [&](juce::MemoryOutputStream& png)
             { return VexaAmpHelper::createAmpIconStreamFromTemplateJson(panel, "Tweed Deluxe", png); });
}
BENCHMARK(ampIcon)->Name("render/amp_icon")->Unit(benchmark::kMillisecond);

void ampShareImage(benchmark::State& state)
{
    const Json::Value panel = ampTemplate();
    const std::string background =
        std::string(VEXA_SOURCE_RESOURCES) + "/TemplateImages/case_material_white.png";
    drawEach(state,
             [&](juce::MemoryOutputStream& png)
             {
                 return VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(panel, "Tweed Deluxe",
                                                                                     background, 3, png);
             });
}
BENCHMARK(ampShareImage)->Name("render/amp_share_image")->Unit(benchmark::kMillisecond);

void pedalIcon(benchmark::State& state)
{
    const Json::Value panel = pedalTemplate();
    drawEach(state,
             [&](juce::MemoryOutputStream& png) {
                 return VexaDistortionHelper::createAmpIconStreamFromTemplateJson(panel, "Orange Drive", png,
                                                                                  "");
             });
}
BENCHMARK(pedalIcon)->Name("render/pedal_icon")->Unit(benchmark::kMillisecond);
} // namespace
