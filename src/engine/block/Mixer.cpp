/*
 * Presents the splitter's mix settings as the parameters of a separate block. It stores no values
 * itself: each read or write goes to the bound splitter, and without one, writes do nothing and
 * reads give zero or empty text. MIDI and automation look up their bound parameters and then go
 * through setParameter as well.
 */
#include "engine/block/Mixer.h"

#include "engine/block/ParameterRefusal.h"
#include "engine/block/Splitter.h"

Mixer::MixerDescriptor& Mixer::MixerDescriptor::Shared()
{
    static MixerDescriptor shared;
    return shared;
}

Mixer::Mixer(Splitter* s) : CFx(MixerDescriptor::Shared(), nullptr), splitter(s) {}

void Mixer::setParameter(int i, float x)
{
    if (splitter == nullptr || i < 0 || i >= kNumParameters)
        return;
    // Parameters come in threes per path: 4 gives path 1 and falls into the pan case, so it sets
    // the pan of path B.
    const int ch = i < 3 ? 0 : 1;
    switch (i)
    {
    case 0:
    case 3:
        splitter->setGain(ch, x);
        break;
    case 1:
    case 4:
        splitter->setPan(ch, x);
        break;
    case 2:
    case 5:
        splitter->setDelay(ch, x);
        break;
    // Only 6 gets here after the range check. From MIDI, 64 links (64 / 127 is about 0.504) and 63
    // does not (about 0.496).
    default:
        splitter->setLinked(x > 0.5f);
    }
}

float Mixer::getParameter(int i)
{
    if (splitter == nullptr || i < 0 || i >= kNumParameters)
        return 0.0f;
    const int ch = i < 3 ? 0 : 1;
    switch (i)
    {
    case 0:
    case 3:
        return splitter->getGain(ch);
    case 1:
    case 4:
        return splitter->getPan(ch);
    case 2:
    case 5:
        return splitter->getDelay(ch);
    default:
        return splitter->getLinked() ? 1.0f : 0.0f;
    }
}

std::wstring Mixer::getParameterText(int i)
{
    // The upper bound leaves out the link switch, which has no text.
    if (splitter == nullptr || i < 0 || i >= kNumParameters - 1)
        return {};
    return splitter->getMixerParameterText(i);
}

void Mixer::process_midi(int cc, int value)
{
    const float x = midiValue(value);
    for (int p : parameterIndexesOfMidi(cc))
        setParameter(p, x);
}

bool Mixer::process_automation(int slot, float x)
{
    const int p = getParamIndexByAutomation(slot);
    if (p == -1 || !ParameterRefusal::admit("automation", p, x))
        return false;
    setParameter(p, x);
    return true;
}
