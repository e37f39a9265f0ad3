/*
 * Forwards block operations to `inner` and turns MIDI controllers and automation slots into
 * parameter or power changes on it. The base CFx is built without descriptor or effect, so an
 * operation left to the base would act on an empty block; a new virtual method in CFx needs an
 * override here too. Forwarding does not test `inner`, so it must be set before use.
 */
#include "engine/block/CFxMidiDeco.h"

#include "engine/block/ParameterRefusal.h"
#include "engine/services/EngineServices.h"

#include <algorithm>

// The amp flag comes from finding the block's name in the preset services' list; a null block
// leaves it false.
CFxMidiDeco::CFxMidiDeco(std::shared_ptr<CFx> block) : CFx(nullptr, nullptr), inner(std::move(block))
{
    if (!inner)
        return;
    const std::vector<std::string> amps = EngineServices::presetServices().getFxAmp();
    fxAmp = std::find(amps.begin(), amps.end(), inner->name()) != amps.end();
}

// The shared pointer takes ownership of the raw block, so no other owner may hold or delete it.
CFxMidiDeco::CFxMidiDeco(CFx* block, bool isFxAmp) : CFx(nullptr, nullptr), inner(block), fxAmp(isFxAmp) {}

void CFxMidiDeco::Activate()
{
    // Goes to the overload with the argument, because the one without it would leave the effect's
    // power unchanged.
    inner->Activate(false);
}

void CFxMidiDeco::Activate(bool)
{
    inner->Activate(false);
}

void CFxMidiDeco::Deactivate()
{
    inner->Deactivate();
}

bool CFxMidiDeco::IsActive()
{
    return inner->IsActive();
}

bool CFxMidiDeco::Process(ProcessParam* pp) noexcept
{
    return inner->Process(pp);
}

std::string CFxMidiDeco::name()
{
    return inner->name();
}

bool CFxMidiDeco::operator==(AudioProcessor& other)
{
    // This test must come first: a decorator is itself a CFx, and the second test would compare
    // its own address instead of the wrapped block's.
    if (auto* deco = dynamic_cast<CFxMidiDeco*>(&other))
        return deco->inner == inner;
    if (auto* block = dynamic_cast<CFx*>(&other))
        return block == inner.get();
    return false;
}

bool CFxMidiDeco::operator==(std::shared_ptr<const CFx> p)
{
    return p.get() == inner.get();
}

void CFxMidiDeco::onSystemParamChanged(const SystemParam& sp)
{
    // The wrapped block keeps its own copy, updated before its handler runs.
    inner->systemParam = sp;
    inner->onSystemParamChanged(inner->systemParam);
}

const IFxDescriptor* CFxMidiDeco::descriptor()
{
    return inner->descriptor();
}

void CFxMidiDeco::Reset()
{
    inner->Reset();
}

void CFxMidiDeco::setSampleRate(double rate)
{
    inner->setSampleRate(rate);
}

int CFxMidiDeco::channels()
{
    return inner->channels();
}

void CFxMidiDeco::setChannels(int n)
{
    inner->setChannels(n);
}

std::wstring CFxMidiDeco::getName()
{
    return inner->getName();
}

int CFxMidiDeco::getNumParameters()
{
    return inner->getNumParameters();
}

std::wstring CFxMidiDeco::getParameterName(int i)
{
    return inner->getParameterName(i);
}

float CFxMidiDeco::getParameter(int i)
{
    return inner->getParameter(i);
}

std::wstring CFxMidiDeco::getParameterText(int i)
{
    return inner->getParameterText(i);
}

int CFxMidiDeco::realtimeDataSize(int id)
{
    return inner->realtimeDataSize(id);
}

bool CFxMidiDeco::getRealtimeData(int id, void* buffer, int size)
{
    return inner->getRealtimeData(id, buffer, size);
}

void CFxMidiDeco::setParameter(int i, float x)
{
    inner->setParameter(i, x);
}

void CFxMidiDeco::process(const IFxCommon::ProcessParam& p) noexcept
{
    inner->process(p);
}

void CFxMidiDeco::RemoveObserver(IFxObserver* o)
{
    inner->RemoveObserver(o);
}

void CFxMidiDeco::AddObserver(IFxObserver* o)
{
    inner->AddObserver(o);
}

int CFxMidiDeco::getConfigurableParamsCount()
{
    return inner->getNumParameters();
}

int CFxMidiDeco::typeOfParameter(int param)
{
    if (param == kPowerParam)
        return 1;
    // find, unlike operator[], adds no entry for an unknown parameter.
    auto found = paramTypes.find(param);
    return found != paramTypes.end() ? found->second : -1;
}

void CFxMidiDeco::togglePower()
{
    if (inner->IsActive())
        inner->Deactivate();
    else
        inner->Activate(false);
}

// One controller may drive several parameters, all with the same converted value. Power ignores
// the value: each message flips it, so 127 followed by 0 ends where it began.
void CFxMidiDeco::process_midi(int cc, int value)
{
    const std::vector<int> params = parameterIndexesOfMidi(cc);
    const float x = midiValue(value);
    for (int p : params)
        if (p == kPowerParam)
            togglePower();
        else
            inner->setParameter(p, x);
}

bool CFxMidiDeco::process_automation(int slot, float x)
{
    const int p = getParamIndexByAutomation(slot);
    // An unmapped slot gives -1. Power skips the admission test, having no parameter of the effect
    // behind it.
    if (p == -1 || (p != kPowerParam && !ParameterRefusal::admit("automation", p, x)))
        return false;
    // Power follows the level instead of flipping: 0.49 switches off, 0.5 on, and repeating a
    // value changes nothing.
    if (p != kPowerParam)
        inner->setParameter(p, x);
    else if (x < 0.5f)
        inner->Deactivate();
    else
        inner->Activate(false);
    return true;
}
