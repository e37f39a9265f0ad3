// Draws the resource files that the custom amp and pedal renderers read, and the factory
// models' icons with the renderers themselves.
//
//   build/release/tools/customimages/vexa_custom_images resources resources
//       every picture and layout file below resources/: TemplateIconImages/, TemplateImages/,
//       DistortionTemplateImages/, DistortionTemplateFixedImages/, HTML/images/ (knob frames,
//       indicators, backdrop, texture, cabinet pictures), HTML/vexa_integration/
//       BrandFontsLayout.json, HTML/Config/cab.json, IRLoader.json and distcustompanel.json.
//   build/release/tools/customimages/vexa_custom_images icons resources
//       "icon.png" of every folder in resources/HTML/FactoryDefaultAmps and
//       FactoryDefaultDistortions, from its "template.json" and meta "displayName" (a pedal
//       with its "background.png" when it has one).
//
// Everything is drawn from the tables in ResourceCatalog.cpp, so a rerun gives the same files.
#include "ResourceCatalog.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

using Renderer = bool (*)(const fs::path& model, const Json::Value& templateJson, const std::string& name,
                          juce::OutputStream& out);

bool ampIcon(const fs::path&, const Json::Value& templateJson, const std::string& name,
             juce::OutputStream& out)
{
    return VexaAmpHelper::createAmpIconStreamFromTemplateJson(templateJson, name, out);
}

bool pedalIcon(const fs::path& model, const Json::Value& templateJson, const std::string& name,
               juce::OutputStream& out)
{
    const fs::path background = model / "background.png";
    return VexaDistortionHelper::createAmpIconStreamFromTemplateJson(
        templateJson, name, out, fs::exists(background) ? background.string() : std::string());
}

// The icon of every model folder in `folder`; false when one could not be drawn.
bool drawIcons(const fs::path& folder, Renderer render)
{
    bool ok = true;
    if (!fs::is_directory(folder))
        return ok;
    for (const fs::directory_entry& model : fs::directory_iterator(folder))
    {
        Json::Value templateJson;
        if (!model.is_directory() || !JsonInput::parse(ProductHelper::dataWithContentsOfFile(
                                                           (model.path() / "template.json").string()),
                                                       templateJson, "template.json"))
            continue;
        const std::string name = VexaAmpHelper::nameOfVexaAmpInPack(model.path().string());
        juce::MemoryOutputStream png;
        const fs::path icon = model.path() / "icon.png";
        if (render(model.path(), templateJson, name, png) &&
            ProductHelper::writeDataToFile(
                std::string(static_cast<const char*>(png.getData()), png.getDataSize()), icon.string()))
            std::printf("%s\n", icon.c_str());
        else
        {
            std::fprintf(stderr, "could not draw %s\n", icon.c_str());
            ok = false;
        }
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s resources|icons <resource folder>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path resources = fs::absolute(argv[2]);
    setenv("VEXA_RESOURCES_DIR", resources.c_str(), 1);
    if (mode == "resources")
        return ResourceCatalog::writeAll(resources) ? 0 : 1;
    if (mode == "icons")
    {
        const bool amps = drawIcons(resources / "HTML/FactoryDefaultAmps", ampIcon);
        const bool pedals = drawIcons(resources / "HTML/FactoryDefaultDistortions", pedalIcon);
        return amps && pedals ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode \"%s\"\n", mode.c_str());
    return 2;
}
