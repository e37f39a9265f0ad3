/*
 * Reads and edits the amp being designed: its panel properties, the controls in the panel's
 * "elements" collection, its name and its pictures. Edits go straight to the live models through
 * set, so a later PanelOfCurrentAmp is serialised from those same models. A knob command addresses
 * one control by index, or all of them when it carries no index.
 */
#include "bridge/AmpCommands.h"

#include "appmodel/AppModel.h"
#include "appmodel/ProjectModel.h"
#include "bridge/AmpCommandTargets.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CabinetPicture.h"
#include "bridge/CommandParams.h"
#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/DistortionModel.h"
#include "custom/SigPathModel.h"
#include "model/CVCollection.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

namespace
{
using T = AmpCommandTargets;
const std::string p = "AudioProcessorManager.";

const Json::Value& key(const BuiltinContext& ctx, const char* name)
{
    return JsonInput::member(ctx.params, name);
}

// Null when the panel has no "elements" or it holds another class; callers then change nothing.
// The local shared_ptr ends with this call, so the pointer is valid only while the panel keeps the
// property.
CVCollection* elementsOf(AmpModel& amp)
{
    const std::shared_ptr<CVVariant> value = amp.panel()->get("elements");
    return value ? dynamic_cast<CVCollection*>(static_cast<CVModel*>(*value)) : nullptr;
}

CVModel* element(const std::shared_ptr<CVVariant>& item)
{
    return item ? static_cast<CVModel*>(*item) : nullptr;
}

// Stores the value as text even when it looks like a number, whereas setOneKnob keeps a JSON
// number numeric.
void setOnEveryElement(AmpModel& amp, const std::string& name, const std::string& value)
{
    if (CVCollection* elements = elementsOf(amp))
        for (const std::shared_ptr<CVVariant>& item : elements->toArray())
            if (CVModel* control = element(item))
                control->set(name, __CVValue__(value));
}

void setPanel(AmpModel& amp, BuiltinContext& ctx)
{
    const std::string id = CommandParams::asString(key(ctx, "id"));
    const std::string value = CommandParams::asString(key(ctx, "value"));
    // "elements" names the collection itself, so setting it directly would replace the controls
    // with a text. The value goes to each control's "res" instead.
    if (id == "elements")
        setOnEveryElement(amp, "res", value);
    else if (!id.empty())
        amp.panel()->set(id, __CVValue__(value));
}

// Null, [] and {} count as no index. The number 0 does not: it addresses the first control.
bool noIndex(const Json::Value& index)
{
    return index.isNull() || ((index.isArray() || index.isObject()) && index.empty());
}

void setOneKnob(AmpModel& amp, const Json::Value& index, const std::string& name, const Json::Value& value)
{
    int position = -1;
    CVCollection* elements = elementsOf(amp);
    // The range is checked before at() is called. With 8 controls, positions 0 to 7 pass, while -1
    // and 8 leave the amp unchanged.
    if (elements == nullptr || !JsonInput::toInt(index, position) || position < 0 ||
        position >= elements->length())
        return;
    CVModel* control = element(elements->at(position));
    float number = 0.0f;
    if (control == nullptr)
        return;
    // Numbers and booleans are stored as float and strings as text; null, arrays and objects
    // change nothing.
    if ((value.isNumeric() || value.isBool()) && JsonInput::toFloat(value, number))
        control->set(name, __CVValue__(number));
    else if (value.isString())
        control->set(name, __CVValue__(value.asString()));
}

void setKnobs(AmpModel& amp, BuiltinContext& ctx)
{
    const Json::Value& index = key(ctx, "index");
    const std::string name = CommandParams::asString(key(ctx, "id"));
    if (name.empty())
        return;
    // An index that is present but invalid still goes to setOneKnob, which drops it, so a bad
    // index cannot turn into a change of all controls.
    if (noIndex(index))
        setOnEveryElement(amp, name, CommandParams::asString(key(ctx, "value")));
    else
        setOneKnob(amp, index, name, key(ctx, "value"));
}

// The template and the amps always give a cabinet; without one, or for a choice the table
// lacks, the page shows no picture.
void currentCabImage(AmpModel& amp, BuiltinContext& ctx)
{
    const BlockModel* cab = amp.sigPath() != nullptr ? amp.sigPath()->block("vexa.cab") : nullptr;
    // The cabinet's parameter 0 holds the choice that is looked up in the picture table.
    ctx.result = cab != nullptr
                     ? CabinetPicture::urlOf(CabinetPicture::shippedTable(), cab->paramValueForIndex(0))
                     : std::string();
}

void ampIcon(AmpModel& amp, BuiltinContext& ctx)
{
    const std::string id = CommandParams::asString(key(ctx, "id"));
    // The current amp's icon comes from its live panel, so it can differ from the stored one. The
    // raw text is enough for this comparison; only another amp's id has to pass as a plain name
    // before it is looked up.
    if (id == amp.getStr("ampId"))
    {
        ctx.result = amp.panel()->getStr("iconImage");
        return;
    }
    const std::string name = T::nameParam(ctx, "id");
    ctx.result = name.empty() ? std::string() : amp.iconOfAmpWithId(name);
}

void pedalIcon(BuiltinContext& ctx)
{
    const std::string id = T::nameParam(ctx, "id");
    AppModel* app = T::appModel(ctx);
    DistortionModel* pedal = app != nullptr ? app->project()->distortion() : nullptr;
    // Without a pedal the answer stays null; with one, a refused id gives "".
    if (pedal != nullptr)
        ctx.result = id.empty() ? std::string() : pedal->iconOfAmpWithId(id);
}
} // namespace

void AmpCommands::addCurrentAmp(BuiltinCommandTable& table)
{
    using Ctx = BuiltinContext;
    table.add(p + "PanelOfCurrentAmp",
              T::onAmp([](AmpModel& a, Ctx& ctx) { ctx.result = a.panel()->serializeToJson(); }));
    table.add(p + "SetPanelOfCurrentAmp", T::onAmp(setPanel));
    table.add(p + "SetKnobsOfCurrentAmp", T::onAmp(setKnobs));
    table.add(p + "DisplayNameOfCurrentAmp",
              T::onAmp([](AmpModel& a, Ctx& ctx) { ctx.result = a.getStr("ampName"); }));
    table.add(p + "SetNameOfCurrentAmp",
              T::onAmp([](AmpModel& a, Ctx& ctx)
                       { a.set("ampName", __CVValue__(CommandParams::asString(key(ctx, "name")))); }));
    table.add(p + "CurrentCabImage", T::onAmp(currentCabImage));
    table.add(p + "DataUrlOfAmpIcon", T::onAmp(ampIcon));
    table.add(p + "DataUrlOfDistPedalIcon", pedalIcon);
}
