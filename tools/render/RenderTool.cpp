// vexa_render: runs one registry effect over a WAV file or a generated signal into a 32-bit
// float WAV. `vexa_render --help` shows the options.
#include "fx/FxFamilies.h"
#include "render/RenderOptions.h"
#include "render/Renderer.h"

#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    vexa::installEffectFamilies();
    using vexa::render::Renderer;
    using vexa::render::RenderOptions;
    RenderOptions options;
    try
    {
        options = RenderOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::invalid_argument& e)
    {
        std::cerr << "vexa_render: " << e.what() << "\n\n" << RenderOptions::usage();
        return Renderer::kUsage;
    }
    return Renderer::run(options, std::cout, std::cerr);
}
