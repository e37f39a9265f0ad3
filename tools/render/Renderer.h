#pragma once

#include "render/RenderOptions.h"

#include <iosfwd>

namespace vexa::render
{
// Carries out one vexa_render command: renders, lists or describes effects. Messages go to
// `out`, errors to `err`.
class Renderer
{
public:
    enum ExitCode
    {
        kOk = 0,
        kError = 1,     // unknown effect, bad parameter, unreadable or unwritable file
        kUsage = 2,     // the command line itself is wrong (reported by the caller of parse)
        kNotFinite = 3, // written, but the output holds NaN or infinity
    };

    static int run(const RenderOptions& options, std::ostream& out, std::ostream& err);
};
} // namespace vexa::render
