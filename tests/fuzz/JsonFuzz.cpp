// The facade's JSON inputs and the custom-model payload. The first byte picks the entry point,
// the rest is the JSON text.
#include "FacadeTestSupport.h"
#include "FuzzEnvironment.h"

#include "engine/preset/CustomModelPayload.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace vexa::test;

namespace
{
// The values are part of the corpus format: the first byte modulo EntryCount picks the entry, so 6
// % 4 = 2 is AmpPayload. The seed writer puts 0 to 3 in front by hand; reordering the names would
// send its seeds to other readers.
enum Entry : uint8_t
{
    GlobalSettings,
    GearConfig,
    AmpPayload,
    PedalPayload,
    EntryCount
};

// The facade receives parsed values: text the parser refuses never reaches it.
bool parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try
    {
        // No error string is asked for. The reader can also throw, for instance on nesting beyond
        // its stack limit, and that counts as refused text too.
        return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
    }
    catch (const Json::Exception&)
    {
        return false;
    }
}

// Lives across inputs, so what one input changes in the rig is still there for the next. rig is
// declared before saved, so facade() has run setUp() before presetPath() is called.
struct Targets
{
    Targets() : rig(vexa::fuzz::facade())
    {
        rig.addAmp(0, 0);
        rig.addPedal(0, 1);
    }
    FacadeRig& rig;
    const std::string saved = presetPath("payload.Preset");
};

void applyPayload(Targets& t, const std::string& text, CustomModelPayload::Kind kind)
{
    ICustomModelBlock* model = kind == CustomModelPayload::Kind::Amp
                                   ? static_cast<ICustomModelBlock*>(t.rig.ampAt(0, 0))
                                   : static_cast<ICustomModelBlock*>(t.rig.pedalAt(0, 1));
    if (model == nullptr)
        std::abort();
    // Whatever apply() makes of the text, the metadata reads and both writers below run on the
    // resulting state.
    CustomModelPayload::apply(text, *model, kind);
    t.rig.path->getAmpMetaData(0, 0);
    t.rig.path->getDistMetaData(0, 1);
    t.rig.path->serializeKeltoSigPathToJson();
    t.rig.path->SerializeToXmlPresetFile(t.saved, "payload", "1.2");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Targets targets;
    if (size == 0)
        return 0;
    const std::string text = vexa::fuzz::text(data + 1, size - 1);
    Json::Value value;
    switch (data[0] % EntryCount)
    {
    case GlobalSettings:
        if (parse(text, value))
        {
            targets.rig.path->setAllGloableSettings(value);
            targets.rig.path->getAllGloableSettings();
            targets.rig.path->getCurrentGloableSettings();
        }
        break;
    case GearConfig:
        if (parse(text, value))
            targets.rig.path->hasNewPackOnSigPath(value);
        break;
    case AmpPayload:
        // Payloads go in as raw text, without parse(), so malformed JSON reaches apply() as well.
        applyPayload(targets, text, CustomModelPayload::Kind::Amp);
        break;
    case PedalPayload:
        applyPayload(targets, text, CustomModelPayload::Kind::Pedal);
        break;
    }
    return 0;
}
