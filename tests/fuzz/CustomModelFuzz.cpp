// The custom models' readers: a chain (the "sigPath" of a model folder's data.json) into a chain
// model bound to a running engine chain, and the two front panels (template.json). The first
// byte picks the reader, the rest is the JSON text; what was read is written, read back and,
// for a chain, run for a block.
#include "ChainTestSupport.h"
#include "FuzzEnvironment.h"

#include "custom/DistPanelModel.h"
#include "custom/PanelModel.h"
#include "model/JsonInput.h"

#include <cstddef>
#include <cstdint>

using namespace vexa::test;

namespace
{
enum Entry : uint8_t
{
    Chain,
    AmpPanel,
    PedalPanel,
    EntryCount
};

template <class Panel> void readPanel(const Json::Value& json)
{
    Panel panel;
    panel.init();
    panel.deserializeJson(json);
    panel.deserializeJson(panel.serializeToJson());
}

void readChain(const Json::Value& json)
{
    static FixtureCores stages; // the pedal stages are not registered
    static ChainRig rig;
    static const std::vector<float> input = pluck(100, 128);
    rig.model.deserializeJson(json);
    rig.model.deserializeJson(rig.model.serializeToJson());
    rig.process(input);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexa::fuzz::setUp();
    if (size == 0)
        return 0;
    Json::Value json;
    if (!JsonInput::parse(vexa::fuzz::text(data + 1, size - 1), json, "custom model"))
        return 0;
    switch (static_cast<Entry>(data[0] % EntryCount))
    {
    case Chain:
        readChain(json);
        break;
    case AmpPanel:
        readPanel<PanelModel>(json);
        break;
    case PedalPanel:
        readPanel<DistPanelModel>(json);
        break;
    case EntryCount:
        break;
    }
    return 0;
}
