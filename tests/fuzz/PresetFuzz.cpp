// A preset document as a user may receive one: loaded into the facade, then run for a block,
// driven by every MIDI controller, shown to the page and saved again.
#include "FacadeTestSupport.h"
#include "FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

using namespace vexa::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FacadeRig& rig = vexa::fuzz::facade();
    static TestBlock block(128);
    static const std::string in = presetPath("fuzz.Preset"), out = presetPath("saved.Preset");
    vexa::fuzz::writeFile(in, vexa::fuzz::text(data, size));
    if (!rig.path->loadPreset(in))
        return 0;
    block.fillInput(0.25f);
    rig.model().Process(block.param());
    for (int cc = 0; cc < 128; ++cc)
        rig.path->ProcessMidi(cc, 127, [](const SPIndex&, int, float) {});
    rig.path->serializeKeltoSigPathToJson();
    rig.path->SerializeToXmlPresetFile(out, "fuzz", "1.2");
    return 0;
}
