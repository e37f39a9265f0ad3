// Impulse-response data handed to "vexa.IRLoader", then a block through it. The first byte
// picks the data id (0, or 1 for a refusal) and one parameter, the second its value; the rest is
// the data. Accepted data reads back as it was given.
#include "FuzzEnvironment.h"

#include "fxrun/FxRunner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kBlock = 128;
    static vexa::fxrun::FxRunner& runner = []() -> vexa::fxrun::FxRunner&
    {
        vexa::fuzz::setUp();
        auto* made = new vexa::fxrun::FxRunner("vexa.IRLoader", 44100.0f);
        made->powerOn(true, kBlock);
        return *made;
    }();
    static std::vector<float> input(kBlock, 0.25f);
    if (size < 2)
        return 0;
    DSPLib::MultiChannelFx& fx = runner.fx();
    const int dataId = (data[0] & 3) == 3 ? 1 : 0;
    fx.setParameter((data[0] >> 2) % fx.getNumParameters(), static_cast<float>(data[1]) / 255.0f);
    std::vector<uint8_t> bytes(data + 2, data + size);
    const bool accepted = fx.setBinaryData(dataId, bytes.data(), static_cast<int>(bytes.size()));
    const float* in[2] = {input.data(), input.data()};
    runner.processBlock(in, 2, kBlock);
    if (accepted)
    {
        const size_t whole = bytes.size() / sizeof(float) * sizeof(float);
        std::vector<uint8_t> back(static_cast<size_t>(fx.getBinaryDataSize(dataId)));
        if (back.size() != whole || !fx.getBinaryData(dataId, back.data(), static_cast<int>(back.size())) ||
            std::memcmp(back.data(), bytes.data(), whole) != 0)
            std::abort();
    }
    return 0;
}
