/*
 * Binds MIDI controllers to block parameters, reports the bindings as JSON, and switches blocks on
 * or off by role or by name. The three public toggles first make their output an empty array, then
 * search the root chain or the splitter's branches and hand a match to one shared helper, which
 * flips the power and appends the address and new state. An array still empty afterwards means
 * that nothing was switched.
 */
#include "engine/facade/PathMidi.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/IFxDescriptor.h"
#include "engine/block/Splitter.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "model/Utf8Conversion.h"

using cv::audioprocessor::AudioProcessor;

namespace
{
// The comparison is exact and made in UTF-8. A block without a descriptor matches no name, not
// even an empty one.
bool hasName(CFx* block, const std::string& name)
{
    const IFxDescriptor* d = block->descriptor();
    return d != nullptr && wstrToUtf8(d->name()) == name;
}
} // namespace

bool PathMidi::setupMidi(int s, int r, int param, int cc)
{
    // The cast yields null both for an address without a block and for a block without MIDI
    // bindings, so one test covers the two failures.
    auto* map = dynamic_cast<ICFxMidi*>(lookup.getFxFromSigPath(s, r));
    if (map == nullptr)
        return false;
    map->setMidiForParam(cc, param);
    return true;
}

Json::Value PathMidi::binding(ICFxMidi& map, int param)
{
    Json::Value entry;
    entry["control_number"] = map.midiForParamter(param);
    entry["automation_parameter"] = map.getFirstAutomationByIndex(param);
    return entry;
}

Json::Value PathMidi::serializeQueryFxMidiAssignments(int s, int r) const
{
    Json::Value out(Json::objectValue);
    CFx* block = lookup.getFxFromSigPath(s, r);
    auto* map = dynamic_cast<ICFxMidi*>(block);
    // Without bindings the result is an object with no members; otherwise "parameters" is present,
    // even if its array is empty.
    if (map == nullptr)
        return out;
    Json::Value params(Json::arrayValue);
    // Only effect blocks report a power binding; other blocks with a MIDI map list just their
    // parameters.
    if (SigPathLookup::effectBlock(block) != nullptr)
        out["power"] = binding(*map, ICFxMidi::kPowerParam);
    for (int i = 0; i < map->getConfigurableParamsCount(); ++i)
        params.append(binding(*map, i));
    out["parameters"] = params;
    return out;
}

void PathMidi::toggle(CFx* block, int section, int row, Json::Value& out)
{
    // The new state is worked out before the switch, because it picks the call and is also what
    // the entry reports: a block that was on yields "active": false.
    const bool on = !block->IsActive();
    if (on)
        block->Activate(false);
    else
        block->Deactivate();
    Json::Value entry;
    entry["index"]["section"] = section;
    entry["index"]["row"] = row;
    entry["active"] = on;
    out.append(entry);
}

int PathMidi::firstAmplifier(CFxs* chain)
{
    // The null test sits in the loop condition, so a missing chain falls through to -1 like a
    // chain without amplifiers.
    for (int k = 0; chain != nullptr && k < chain->count(); ++k)
        if (SigPathLookup::isAmplifierBlock(chain->itemAt(k)))
            return k;
    return -1;
}

void PathMidi::ToggleAmpOrFxAmp1(Json::Value& out)
{
    out = Json::Value(Json::arrayValue);
    CFxs* root = lookup.model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        // The first amplifier in front of the splitter wins and ends the walk, so at most one
        // block is switched.
        AudioProcessor* item = root->itemAt(i);
        if (SigPathLookup::isAmplifierBlock(item))
            return toggle(SigPathLookup::effectBlock(item), 0, i, out);
        if (auto* splitter = dynamic_cast<Splitter*>(item))
        {
            // A splitter ends the walk: an amplifier behind the dual path is never switched here.
            CFxs* pathA = SigPathLookup::branch(splitter, 0);
            // A row of 0 or more also proves that pathA is not null. An amplifier third in path A
            // is reported as section 1, row 2.
            if (const int k = firstAmplifier(pathA); k >= 0)
                toggle(SigPathLookup::effectBlock(pathA->itemAt(k)), 1, k, out);
            return;
        }
    }
}

bool PathMidi::ToggleAmpOrFxAmp2(Json::Value& out)
{
    out = Json::Value(Json::arrayValue);
    // With no splitter, the null passes through branch() and firstAmplifier() and ends as -1, so
    // the result is false with an empty array.
    CFxs* pathB = SigPathLookup::branch(lookup.firstSplitter(), 1);
    const int k = firstAmplifier(pathB);
    if (k < 0)
        return false;
    toggle(SigPathLookup::effectBlock(pathB->itemAt(k)), 2, k, out);
    return true;
}

// Flips every match rather than the first, each from its own state: of two blocks with the same
// name, one on and one off, the two swap states.
void PathMidi::ToggleFxByName(const std::string& name, Json::Value& out)
{
    out = Json::Value(Json::arrayValue);
    CFxs* root = lookup.model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        if (CFxMidiDeco* block = SigPathLookup::effectBlock(item))
        {
            if (hasName(block, name))
                toggle(block, 0, i, out);
            continue;
        }
        auto* splitter = dynamic_cast<Splitter*>(item);
        for (int j = 0; splitter != nullptr && j < splitter->count(); ++j)
            if (CFxs* chain = SigPathLookup::branch(splitter, j))
                for (int k = 0; k < chain->count(); ++k)
                {
                    CFxMidiDeco* block = SigPathLookup::effectBlock(chain->itemAt(k));
                    // Within the branches amplifier blocks are passed over even when the name
                    // matches; the root chain test looks at the name alone. Branch j is reported
                    // as section j + 1.
                    if (block != nullptr && !SigPathLookup::isAmplifierBlock(block) && hasName(block, name))
                        toggle(block, j + 1, k, out);
                }
    }
}
