/*
 * Writes the path as an Fxs element tree and builds a path from such a tree. Loading is all or
 * nothing: blocks, splitter and mixer are first built in the private chain fxs, LoadState carries
 * what was found from one reading method to the next, and the model is replaced only after the
 * structure is checked; a refusal clears fxs and leaves the model's path as it was. Single unknown
 * blocks or bad numbers are skipped, while a broken dual path or a missing amplifier refuses the
 * preset. Both directions use the same attribute names, so a change to one needs the other.
 */
#include "engine/preset/KeltoSigPathPresetHelper.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/FxPool.h"
#include "engine/block/Mixer.h"
#include "engine/block/ParameterRefusal.h"
#include "engine/block/Splitter.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/block/VexaDistDescriptor.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/preset/CustomModelPayload.h"
#include "engine/preset/PresetAttributes.h"
#include "engine/preset/PresetValueCheck.h"
#include "engine/preset/TiXmlElementScope.h"
#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "model/Utf8Conversion.h"

#include <algorithm>

using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::ParallelAudioProcessorGroup;
using A = PresetAttributes;
using Kind = CustomModelBlocks::Kind;

namespace
{
struct BindingNames
{
    const char* cc;
    const char* slot;
};

// Mixer parameters 0 to 5: level, pan and delay of path A, then of path B.
constexpr BindingNames kMixerBindings[6] = {
    {"midi_cc_gain1", "automation_gain1"},   {"midi_cc_pan1", "automation_pan1"},
    {"midi_cc_delay1", "automation_delay1"}, {"midi_cc_gain2", "automation_gain2"},
    {"midi_cc_pan2", "automation_pan2"},     {"midi_cc_delay2", "automation_delay2"}};

// Compares the complete objects. A Splitter holds AudioProcessor through CFx and through
// ParallelAudioProcessorGroup, so two pointers to the same splitter can differ; dynamic_cast to
// void gives the start of the whole object for both. Null equals nothing, not even null, so an
// empty selection marks no block.
bool sameObject(AudioProcessor* a, AudioProcessor* b)
{
    return a != nullptr && b != nullptr && dynamic_cast<void*>(a) == dynamic_cast<void*>(b);
}

void append(CFxs& chain, AudioProcessor* item)
{
    chain.Insert(chain.count(), item);
}

int positionOf(CFxs& chain, AudioProcessor* item)
{
    for (int i = 0; i < chain.count(); ++i)
        if (sameObject(chain.itemAt(i), item))
            return i;
    return -1;
}

// A "Parameter" element's index, value and the bindings that exist.
TiXmlElementScope& describeParameter(TiXmlElementScope& parameter, int i, float value, ICFxMidi& map)
{
    return parameter.Attr("index", i)
        .Attr("value", value)
        .AttrIfBound("midi_cc", map.midiForParamter(i))
        .AttrIfBound("automation", map.getFirstAutomationByIndex(i));
}

const char* payloadName(Kind kind)
{
    return kind == Kind::Amp ? "Ampdata" : "Distortiondata";
}
} // namespace

KeltoSigPathPresetHelper::KeltoSigPathPresetHelper(KeltoSoundFlowModel* m)
    : model(m), fxs(std::make_unique<CFxs>())
{
    fxs->ownsItems = true;
}

KeltoSigPathPresetHelper::~KeltoSigPathPresetHelper() = default;

bool KeltoSigPathPresetHelper::isSelected(AudioProcessor* item) const
{
    return sameObject(model->selected(), item);
}

// ---- writing

TiXmlElement* KeltoSigPathPresetHelper::SerializeToXml()
{
    if (model == nullptr)
        return nullptr;
    TiXmlStack stack;
    TiXmlElementScope fxsScope(stack, "Fxs");
    CFxs* root = model->getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        // A splitter is a CFx too, so it has to be tested before the plain block case.
        if (auto* splitter = dynamic_cast<Splitter*>(item))
            pushSplitter(splitter, stack);
        else if (auto* mixer = dynamic_cast<Mixer*>(item))
            pushMixer(mixer, stack);
        else if (auto* block = dynamic_cast<CFx*>(item))
            PushFxToXMLStack(block, stack);
    }
    return fxsScope.element();
}

void KeltoSigPathPresetHelper::pushSplitter(Splitter* splitter, TiXmlStack& stack)
{
    TiXmlElementScope scope(stack, Splitter::NAME);
    scope.Flag("active", splitter->IsActive())
        .Flag("selected", isSelected(static_cast<CFx*>(splitter)))
        .Attr("descriptor", splitter->getName())
        .Flag("linked", splitter->getLinked());
    {
        // The inner block closes Parameters before the branches open, which keeps them side by
        // side; readSplitter looks for Fxs directly under the splitter.
        TiXmlElementScope parameters(stack, "Parameters");
        for (int i = 0; i < splitter->getDspSplitterNumParameters(); ++i)
        {
            TiXmlElementScope parameter(stack, "Parameter");
            describeParameter(parameter, i, splitter->getDspSplitterParam(i), *splitter);
        }
    }
    for (int j = 0; j < splitter->count(); ++j)
    {
        auto* chain = dynamic_cast<CFxs*>(splitter->itemAt(j));
        if (chain == nullptr)
            continue;
        TiXmlElementScope branch(stack, "Fxs");
        branch.Attr("index", j)
            .Attr("pan", splitter->getPan(j))
            .Attr("gain", splitter->getGain(j))
            .Attr("delay", splitter->getDelay(j))
            .Flag("enabled", splitter->getEnabled(j));
        for (int k = 0; k < chain->count(); ++k)
            if (auto* block = dynamic_cast<CFx*>(chain->itemAt(k)))
                PushFxToXMLStack(block, stack);
    }
}

void KeltoSigPathPresetHelper::pushMixer(Mixer* mixer, TiXmlStack& stack)
{
    TiXmlElementScope scope(stack, Mixer::NAME);
    scope.Flag("active", mixer->IsActive())
        .Flag("selected", isSelected(mixer))
        .Attr("descriptor", mixer->getName());
    // Row i of the table is parameter i: for i = 3 the names are midi_cc_gain2 and
    // automation_gain2, the level of path B.
    for (int i = 0; i < 6; ++i)
        scope.AttrIfBound(kMixerBindings[i].cc, mixer->midiForParamter(i))
            .AttrIfBound(kMixerBindings[i].slot, mixer->getFirstAutomationByIndex(i));
}

void KeltoSigPathPresetHelper::PushFxToXMLStack(CFx* fx, TiXmlStack& stack)
{
    auto* deco = dynamic_cast<CFxMidiDeco*>(fx);
    if (deco == nullptr)
        return;
    TiXmlElementScope scope(stack, "Fx");
    scope.Flag("active", deco->IsActive()).Flag("selected", isSelected(deco));
    if (deco->uniqueid.empty()) // given once, so the block keeps its identity across saves
        deco->uniqueid = ProductHelper::getUUID();
    scope.Attr("uniqueid", deco->uniqueid);
    const Kind kind = CustomModelBlocks::kindOf(deco);
    ICustomModelBlock* custom = CustomModelBlocks::modelOf(deco);
    // A custom model is written under its product name, with its own identifier in a second
    // attribute; readBlock looks an amplifier up by that ampId. Other blocks are found by their
    // descriptor name alone.
    if (kind == Kind::None)
        scope.Attr("descriptor", deco->getName());
    else
    {
        const bool amp = kind == Kind::Amp;
        scope.Attr("descriptor",
                   std::string(amp ? CustomModelBlocks::kAmpProduct : CustomModelBlocks::kPedalProduct));
        scope.Attr(amp ? "ampId" : "distortionId",
                   custom != nullptr ? CustomModelBlocks::idOf(deco, *custom) : deco->name());
    }
    // Power has no Parameter element, so its bindings sit on the block's element itself; setupFx
    // reads them there.
    scope.AttrIfBound("midi_cc", deco->midiForParamter(ICFxMidi::kPowerParam))
        .AttrIfBound("automation", deco->getFirstAutomationByIndex(ICFxMidi::kPowerParam));
    if (custom != nullptr)
    {
        TiXmlElementScope payload(stack, payloadName(kind));
        payload.Text(CustomModelPayload::write(deco, *custom, kind).c_str());
    }
    TiXmlElementScope parameters(stack, "Parameters");
    for (int i = 0; i < deco->getNumParameters(); ++i)
    {
        TiXmlElementScope parameter(stack, "Parameter");
        describeParameter(parameter, i, deco->getParameter(i), *deco)
            .Attr("type", std::max(0, deco->typeOfParameter(i)));
    }
}

// ---- reading

bool KeltoSigPathPresetHelper::fail(const char* message)
{
    if (message != nullptr)
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", message);
    fxs->Clear(); // nothing built for a refused preset outlives the load
    return false;
}

bool KeltoSigPathPresetHelper::LoadPreset(const TiXmlDocument& document)
{
    if (model == nullptr)
        return false;
    TiXmlDocument doc(document);
    fxs->Clear();
    TiXmlElement* root = doc.FirstChildElement("TambrelPreset");
    TiXmlElement* list = root != nullptr ? root->FirstChildElement("Fxs") : nullptr;
    TiXmlNode* first = list != nullptr ? list->FirstChild() : nullptr;
    if (first == nullptr || first->ToElement() == nullptr)
        return fail("No amp found in preset");
    LoadState state;
    if (!readRoot(first->ToElement(), state) || !checkDualPath(state))
        return fail(nullptr);
    if (!state.ampFound)
        return fail("No amp found in preset");
    // From here on nothing is refused. The blocks move into the model first, so the selected block
    // is in the path when it is announced.
    model->setupRoot(fxs.get());
    model->SetSelectedProcessor(state.toSelect, 2);
    return true;
}

// Splitter and mixer are recognised by their current or older names, and failure of either stops
// the load. A block that readBlock cannot make is left out and the reading goes on.
bool KeltoSigPathPresetHelper::readRoot(TiXmlElement* first, LoadState& state)
{
    for (TiXmlElement* e = first; e != nullptr; e = e->NextSiblingElement())
    {
        const std::string d = A::text(e, "descriptor");
        if (d == Splitter::NAME || d == Splitter::OldNAME)
        {
            if (!readSplitter(e, state))
                return false;
        }
        else if (d == Mixer::NAME || d == Mixer::OldNAME)
        {
            if (!readMixer(e, state))
                return false;
        }
        else if (CFxMidiDeco* deco = readBlock(e, state, state.ampFound))
            append(*fxs, deco);
    }
    return true;
}

bool KeltoSigPathPresetHelper::readMixer(TiXmlElement* e, LoadState& state)
{
    if (state.mixer != nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Invalid preset: more than one mixer");
        return false;
    }
    // state.splitter is null when the mixer is listed first; readSplitter then supplies the link.
    auto* mixer = new Mixer(state.splitter);
    mixer->Activate(false);
    setupMixer(mixer, e);
    append(*fxs, mixer);
    state.mixer = mixer;
    return true;
}

bool KeltoSigPathPresetHelper::readSplitter(TiXmlElement* e, LoadState& state)
{
    if (state.splitter != nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Invalid preset: more than one dual path");
        return false;
    }
    auto splitter = std::make_unique<Splitter>();
    if (state.mixer != nullptr)
        state.mixer->setSplitter(splitter.get());
    splitter->setLinked(A::boolean(e, "linked", false));
    readParameters(*splitter, *splitter, e, nullptr);
    TiXmlElement* branch = e->FirstChildElement("Fxs");
    if (branch == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Invalid preset: a dual path without paths");
        return false;
    }
    // Every element after the first Fxs is read as a branch, whatever its name, so Parameters has
    // to come before the branches, as pushSplitter writes it.
    for (; branch != nullptr; branch = branch->NextSiblingElement())
        if (!readBranch(*splitter, branch, state))
            return false;
    splitter->Activate(true);
    state.splitter = splitter.get();
    // The chain takes ownership. The group pointer picks one of the splitter's two AudioProcessor
    // bases, as a direct conversion would be ambiguous.
    ParallelAudioProcessorGroup* group = splitter.release();
    append(*fxs, group);
    // Each branch had to show an amplifier of its own, so the root chain needs no other.
    state.ampFound = true;
    return true;
}

// Builds one branch and places it in the splitter. No block element, a missing or negative index,
// a third branch or no amplifier refuses the whole preset; a block that cannot be made is merely
// left out.
bool KeltoSigPathPresetHelper::readBranch(Splitter& splitter, TiXmlElement* branch, LoadState& state)
{
    TiXmlElement* f = branch->FirstChildElement("Fx");
    if (f == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Empty sigpath, cannot load the preset");
        return false;
    }
    auto chain = std::make_unique<CFxs>();
    chain->ownsItems = true;
    bool ampSeen = false;
    for (; f != nullptr; f = f->NextSiblingElement())
        if (CFxMidiDeco* deco = readBlock(f, state, ampSeen))
            append(*chain, deco);
    const int index = setupChannelInSplitter(&splitter, branch);
    chain->Activate();
    if (index < 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "wrong channel number");
        return false;
    }
    if (splitter.count() >= 2)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] Invalid preset: a dual path with more than two paths");
        return false;
    }
    AudioProcessor* node = chain.release();
    // The index decides the order, not the place in the file: with index 1 listed first it goes to
    // min(1, 0) = 0, and index 0 then goes to min(0, 1) = 0 and pushes it to row 1.
    splitter.Insert(std::min(index, splitter.count()), node);
    if (!ampSeen)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "No amp in sigpath");
        return false;
    }
    return true;
}

// Makes one block, or returns null for the caller to skip; a returned block belongs to the caller,
// which appends it to an owning chain. ampSeen is raised but never lowered, so one flag gathers
// the result over a whole chain.
CFxMidiDeco* KeltoSigPathPresetHelper::readBlock(TiXmlElement* e, LoadState& state, bool& ampSeen)
{
    const std::string d = A::text(e, "descriptor");
    std::string lookup = d;
    if (d == CustomModelBlocks::kAmpProduct)
    {
        lookup = A::text(e, "ampId");
        ampSeen = true;
    }
    // Tests lookup and not d, because an ampId could name a splitter or mixer as well.
    if (KeltoSigPath::isDualPathName(lookup))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s cannot stand in a path as a block, skipped",
                             lookup.c_str());
        return nullptr;
    }
    IFxDescriptor* descriptor = model->getDescriptorManager()->getFxProvider(lookup);
    // An unknown amplifier id falls back to the first custom amplifier, over which setupFx then
    // lays the saved payload.
    if (descriptor == nullptr && d == CustomModelBlocks::kAmpProduct)
        descriptor = model->getFirstAmpDescriptor();
    if (descriptor == nullptr && d == CustomModelBlocks::kPedalProduct)
        descriptor = model->getFirstDistDescriptor();
    CFxMidiDeco* deco = descriptor != nullptr ? CreateFxIfNeed(descriptor, e) : nullptr;
    if (deco == nullptr)
        return nullptr;
    // If several blocks are marked, the last one read is selected.
    if (A::boolean(e, "selected", false))
        state.toSelect = deco;
    ampSeen = ampSeen || deco->isFxAmp();
    return deco;
}

bool KeltoSigPathPresetHelper::checkDualPath(LoadState& state)
{
    if (state.splitter == nullptr && state.mixer == nullptr)
        return true;
    const char* problem = state.splitter == nullptr ? "[ERROR] Invalid preset: a mixer without a splitter"
                          : state.mixer == nullptr  ? "[ERROR] Invalid preset: a dual path without a mixer"
                                                    : nullptr;
    if (problem != nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", problem);
        return false;
    }
    // The mixer always stands right behind its splitter, wherever the preset listed it.
    AudioProcessor* mixer = fxs->take(positionOf(*fxs, state.mixer));
    // Searched after the mixer is out, since that shifts the rows: from mixer, amplifier, splitter
    // the mixer leaves row 0, the splitter is then at row 1 and the mixer goes to row 2. Both were
    // appended by the readers, so neither search gives -1.
    fxs->Insert(positionOf(*fxs, static_cast<CFx*>(state.splitter)) + 1, mixer);
    return true;
}

// Wraps a pool block in the decorator that holds its bindings, then applies the element. Null when
// the pool cannot make it; otherwise the caller takes ownership.
CFxMidiDeco* KeltoSigPathPresetHelper::CreateFxIfNeed(IFxDescriptor* const& descriptor,
                                                      TiXmlElement* const& element)
{
    std::shared_ptr<CFx> block = FxPool::sharedInstance().CreateFxOrLog(descriptor, false);
    if (!block)
        return nullptr;
    auto deco = std::make_unique<CFxMidiDeco>(block); // released should the setup throw
    setupFx(deco.get(), element);
    return deco.release();
}

// The two bindings are independent: a missing or refused controller does not stop the slot from
// being read. The caller names the attributes, so blocks use midi_cc and the mixer names such as
// midi_cc_gain1.
void KeltoSigPathPresetHelper::readBinding(ICFxMidi& map, const std::string& block, TiXmlElement* e,
                                           int param, const char* cc, const char* slot)
{
    // -1, the mappings' "none", is also what an unreadable number gives (logged by then).
    const int controller = A::integer(e, cc, -1);
    if (controller != -1 && PresetValueCheck::controller(*e, block, param, controller))
        map.setMidiForParam(controller, param);
    const int automation = A::integer(e, slot, -1);
    if (automation != -1 &&
        PresetValueCheck::automationSlot(*e, block, param, automation, ICFxMidi::kAutomationSlots))
        map.setAutomationForParam(automation, param);
}

// value is written even when it is refused, so it may be used only on true; the fallback goes
// through the same check.
bool KeltoSigPathPresetHelper::readValue(TiXmlElement* e, const char* name, double fallback, const char* what,
                                         int index, float& value)
{
    value = static_cast<float>(A::real(e, name, fallback));
    return ParameterRefusal::admit(what, index, value);
}

// block and map are two sides of one object, passed apart because values go to the one and
// bindings to the other. typed is null where no parameter types are kept, as for a splitter.
void KeltoSigPathPresetHelper::readParameters(CFx& block, ICFxMidi& map, TiXmlElement* e, CFxMidiDeco* typed)
{
    TiXmlElement* parameters = e->FirstChildElement("Parameters");
    if (parameters == nullptr)
        return;
    const std::string name = block.name();
    const int count = block.getNumParameters();
    for (TiXmlElement* p = parameters->FirstChildElement("Parameter"); p != nullptr;
         p = p->NextSiblingElement())
    {
        const int index = A::integer(p, "index", 0);
        // The index is checked before it reaches setParameter, the bindings or paramTypes; a bad
        // one skips the whole entry. A missing index counts as 0.
        if (!PresetValueCheck::parameterIndex(*p, name, index, count))
            continue;
        if (float value = 0.0f; readValue(p, "value", 0.0, "preset", index, value))
            block.setParameter(index, value);
        readBinding(map, name, p, index, "midi_cc", "automation");
        const int type = A::integer(p, "type", 0); // missing or unreadable: 0
        if (typed != nullptr && type >= 0)
            typed->paramTypes[index] = type;
    }
}

void KeltoSigPathPresetHelper::setupFx(CFx* fx, TiXmlElement* e)
{
    auto* deco = dynamic_cast<CFxMidiDeco*>(fx);
    if (deco == nullptr)
        return;
    // Reset comes before anything stored is applied, so it cannot undo the preset's settings.
    deco->Reset();
    readBinding(*deco, deco->name(), e, ICFxMidi::kPowerParam, "midi_cc", "automation");
    if (A::has(e, "uniqueid"))
        deco->uniqueid = A::text(e, "uniqueid");
    const Kind kind = CustomModelBlocks::kindOf(deco);
    if (ICustomModelBlock* custom = CustomModelBlocks::modelOf(deco))
    {
        TiXmlElement* data = e->FirstChildElement(payloadName(kind));
        if (data != nullptr && data->GetText() != nullptr)
            CustomModelPayload::apply(data->GetText(), *custom, kind);
    }
    // Read after the payload, so the stored parameter values are set on the loaded model.
    readParameters(*deco, *deco, e, deco);
    if (A::boolean(e, "active", false))
        deco->Activate(false);
    else
        deco->Deactivate();
}

// Applies a branch's settings under its stored index and returns that index; a negative result
// means that nothing was set and the caller must refuse the branch. Missing attributes give pan
// 0.5, gain 1, delay 0 and enabled; a refused number leaves the splitter's setting as it was.
int KeltoSigPathPresetHelper::setupChannelInSplitter(Splitter* splitter, TiXmlElement* branch)
{
    const int index = A::integer(branch, "index", -1);
    if (index < 0)
        return index;
    if (float pan = 0.0f; readValue(branch, "pan", 0.5, "preset pan of path", index, pan))
        splitter->setPan(index, pan);
    if (float gain = 0.0f; readValue(branch, "gain", 1.0, "preset level of path", index, gain))
        splitter->setGain(index, gain);
    if (float delay = 0.0f; readValue(branch, "delay", 0.0, "preset delay of path", index, delay))
        splitter->setDelay(index, delay);
    splitter->setEnabled(index, A::boolean(branch, "enabled", true));
    return index;
}

void KeltoSigPathPresetHelper::setupMixer(Mixer* mixer, TiXmlElement* e)
{
    for (int i = 0; i < 6; ++i)
        readBinding(*mixer, mixer->name(), e, i, kMixerBindings[i].cc, kMixerBindings[i].slot);
}
