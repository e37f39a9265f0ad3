#include "fx/drive/fxFuzzBasic.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}};
} // namespace

fxFuzzBasic::fxFuzzBasic() : BrisoltFuzz({20.0f, 1000.0f, Stage::Knob, Tone::None, {}}, kParameters)
{
    start({1, 0});
}

void fxFuzzBasic::applyParameter(int index, float value)
{
    // The chain takes the gain as parameter 0 and the volume as the last.
    BrisoltFuzz::applyParameter(1 - index, value);
}
