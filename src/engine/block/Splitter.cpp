/*
 * Splits a block of audio into two stereo or mono paths, runs a branch chain on each and mixes the
 * results back to the input's width. Process passes the audio through the DSP splitter into one
 * set of four buffers, through runBranch into a second set, and through the DSP mixer to the
 * output. The block's own parameters are those of the DSP splitter; level, pan and delay go to the
 * DSP mixer through separate setters, which Mixer calls. Audio and settings meet at the block
 * lock, taken for one DSP call or one parameter access at a time.
 */
#include "engine/block/Splitter.h"

#include "dsp/MultiChannelFx.h"
#include "engine/block/ParameterRefusal.h"
#include "model/ScopeLock.h"

#include <cstring>

namespace
{
// Positions of each path's settings among the DSP mixer's parameters, indexed by path; Mixer
// numbers its first six parameters the same way.
constexpr int kLevel[2] = {0, 3};
constexpr int kPan[2] = {1, 4};
constexpr int kDelay[2] = {2, 5};
constexpr int kPathChannels = 4; // path A left/right, path B left/right

std::unique_ptr<DSPLib::MultiChannelFx> makeDsp(const char* id)
{
    auto dsp = std::make_unique<DSPLib::MultiChannelFx>(id);
    dsp->setChannels(2);
    dsp->powerOn(true);
    return dsp;
}
} // namespace

Splitter::SplitterDescriptor& Splitter::SplitterDescriptor::Shared()
{
    static SplitterDescriptor shared;
    return shared;
}

Splitter::Splitter()
    : CFx(SplitterDescriptor::Shared(), nullptr), dspSplitter(makeDsp("KELTO.Splitter")),
      dspMixer(makeDsp("KELTO.Mixer"))
{
    ownsItems = true;
    // Parameters 0 and 1 are three-way selectors, so these values put the first on its lowest
    // position and the second on its middle one (0.001).
    const float splitterDefaults[4] = {0.0f, 0.001f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        dspSplitter->setParameter(i, splitterDefaults[i]);
    // Level, pan and delay of path A, then the same for path B.
    const float mixerDefaults[6] = {1.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 6; ++i)
        dspMixer->setParameter(i, mixerDefaults[i]);
}

Splitter::~Splitter()
{
    for (AudioProcessor* branch : items)
        delete branch;
    // The base class destructors run after this one and must not find the deleted branches in the
    // list.
    items.clear();
}

bool Splitter::IsActive()
{
    return CFx::IsActive();
}

void Splitter::Activate(bool)
{
    CFx::Activate(false);
    AudioProcessorGroup::Activate(); // the group's own node flag and event
}

void Splitter::prepareBuffers(const SystemParam& sp)
{
    // Four channels are reserved whatever the width, because path B starts at index 2 even in
    // mono.
    splitSet.reserve(kPathChannels, sp.bufferSize);
    branchSet.reserve(kPathChannels, sp.bufferSize);
}

void Splitter::onSystemParamChanged(const SystemParam& sp)
{
    SplitAndMixAudioProcessorGroup::onSystemParamChanged(sp);
    ScopeLock hold(CFx::lock);
    for (DSPLib::MultiChannelFx* dsp : {dspSplitter.get(), dspMixer.get()})
    {
        if (sp.channels >= 1 && sp.channels <= 2)
            dsp->setChannels(sp.channels);
        dsp->setBpm(static_cast<float>(sp.bpm));
        if (sp.sampleRate > 0 && sp.sampleRate != dspRate)
            dsp->setSampleRate(static_cast<float>(sp.sampleRate));
    }
    // Stored only after the loop, so that both effects are compared with the old rate. Set inside
    // the loop, a change from 44100 to 48000 would reach the DSP splitter and be skipped for the
    // DSP mixer.
    if (sp.sampleRate > 0)
        dspRate = sp.sampleRate;
}

bool Splitter::GroupProcess(ProcessParam* pp) noexcept
{
    return SplitAndMixAudioProcessorGroup::GroupProcess(pp);
}

bool Splitter::runDsp(DSPLib::MultiChannelFx& dsp, int channels, int frames, float** in, float** out) noexcept
{
    ScopeLock hold(CFx::lock);
    // A width the effect is not set to is refused before anything is written to the outputs.
    if (dsp.channels() != channels)
        return false;
    IFxCommon::ProcessParam p;
    p.iChannels = channels;
    p.iFrames = frames;
    p.in = in;
    p.out = out;
    p.sideChain = in;
    dsp.process(p);
    return true;
}

void Splitter::runBranch(int k, int channels, AutoBuffer* split, AutoBuffer* outs) noexcept
{
    // Path k uses buffers 2k and 2k + 1, so path B has 2 and 3; in mono only the first of each
    // pair is used.
    AutoBuffer* in = split + 2 * k;
    AutoBuffer* out = outs + 2 * k;
    if (!enabled[k])
    {
        // The buffers are reused from block to block, so a disabled branch has to be silenced or
        // its earlier audio would be mixed in again.
        for (int c = 0; c < channels; ++c)
            if (out[c].length > 0)
                std::memset(out[c].data, 0, static_cast<size_t>(out[c].length) * sizeof(float));
        return;
    }
    ProcessParam branch;
    branch.channels = channels;
    branch.inputs = in;
    branch.outputs = out;
    AudioProcessor* chain = itemAt(k);
    if (chain != nullptr && chain->Process(&branch))
        return;
    // An empty or inactive branch passes its part of the split on to the mix.
    for (int c = 0; c < channels; ++c)
        cv::audioprocessor::ChannelBufferSet::copy(in[c], out[c]);
}

bool Splitter::Process(ProcessParam* pp) noexcept
{
    const int channels = pp->channels;
    if (channels < 1 || channels > 2)
        return false;
    // The group lock is taken first and the block lock inside it, in runDsp. Code that holds the
    // block lock must therefore not go on to take the group lock, or the two threads could wait
    // for each other.
    ScopeLock hold(AudioProcessorGroup::lock);
    // The first channel's length stands for all channels of the block.
    const int frames = pp->inputs[0].length;
    AutoBuffer* split = splitSet.fit(kPathChannels, frames);
    AutoBuffer* outs = branchSet.fit(kPathChannels, frames);
    float* in[2] = {pp->inputs[0].data, channels > 1 ? pp->inputs[1].data : nullptr};
    float* out[2] = {pp->outputs[0].data, channels > 1 ? pp->outputs[1].data : nullptr};
    float* splitData[kPathChannels];
    float* branchData[kPathChannels];
    for (int c = 0; c < kPathChannels; ++c)
    {
        splitData[c] = split[c].data;
        branchData[c] = outs[c].data;
    }
    if (!runDsp(*dspSplitter, channels, frames, in, splitData))
        return false; // not set up for this width: the chain goes on with the input
    for (int k = 1; k >= 0; --k)
        runBranch(k, channels, split, outs);
    runDsp(*dspMixer, channels, frames, branchData, out);
    return true;
}

float Splitter::mixerParam(int index)
{
    ScopeLock hold(CFx::lock);
    return dspMixer->getParameter(index);
}

void Splitter::setMixerParam(int index, float x)
{
    ScopeLock hold(CFx::lock);
    dspMixer->setParameter(index, x);
}

float Splitter::getPan(int ch)
{
    return validBranch(ch) ? mixerParam(kPan[ch]) : 0.0f;
}

float Splitter::getGain(int ch)
{
    return validBranch(ch) ? mixerParam(kLevel[ch]) : 0.0f;
}

float Splitter::getDelay(int ch)
{
    return validBranch(ch) ? mixerParam(kDelay[ch]) : 0.0f;
}

void Splitter::setPan(int ch, float x)
{
    // Values outside 0 to 1 are dropped, not clamped, and a NaN fails the comparisons too.
    if (validSetting(ch, x))
        setMixerParam(kPan[ch], x);
}

void Splitter::setDelay(int ch, float x)
{
    if (validSetting(ch, x))
        setMixerParam(kDelay[ch], x);
}

void Splitter::setGain(int ch, float x)
{
    if (!validSetting(ch, x))
        return;
    setMixerParam(kLevel[ch], x);
    // Linking ties the levels only; pan and delay stay separate for each path.
    if (linked)
        setMixerParam(kLevel[1 - ch], x);
}

void Splitter::setLinked(bool b)
{
    linked = b;
    // Switching the link on copies path A's level to path B at once; switching it off leaves both
    // levels where they are.
    if (b)
        setMixerParam(kLevel[1], mixerParam(kLevel[0]));
}

int Splitter::getDspSplitterNumParameters()
{
    ScopeLock hold(CFx::lock);
    return dspSplitter ? dspSplitter->getNumParameters() : 0;
}

void Splitter::setDspSplitterParam(int i, float x)
{
    // The count is read before the lock below is taken, because getDspSplitterNumParameters takes
    // the same lock itself.
    if (i < 0 || i >= getDspSplitterNumParameters())
        return;
    ScopeLock hold(CFx::lock);
    dspSplitter->setParameter(i, x);
}

float Splitter::getDspSplitterParam(int i)
{
    if (i < 0 || i >= getDspSplitterNumParameters())
        return 0.0f;
    ScopeLock hold(CFx::lock);
    return dspSplitter->getParameter(i);
}

int Splitter::getNumParameters()
{
    return getDspSplitterNumParameters();
}

float Splitter::getParameter(int i)
{
    return getDspSplitterParam(i);
}

void Splitter::setParameter(int i, float x)
{
    setDspSplitterParam(i, x);
}

std::wstring Splitter::getParameterText(int i)
{
    if (i < 0 || i >= getDspSplitterNumParameters())
        return {};
    ScopeLock hold(CFx::lock);
    return dspSplitter->getParameterText(i);
}

std::wstring Splitter::getMixerParameterText(int i)
{
    ScopeLock hold(CFx::lock);
    if (i < 0 || i >= dspMixer->getNumParameters())
        return {};
    return dspMixer->getParameterText(i);
}

float Splitter::getMidiParameter(int i)
{
    const float v = getParameter(i);
    if (i != 0 && i != 1)
        return v;
    // The limits lie halfway between the stored positions 0, 0.001 and 0.002. A stored 0.001 reads
    // as 0.5, which selector turns back into 0.001.
    return v < 0.0005f ? 0.0f : (v < 0.0015f ? 0.5f : 1.0f);
}

float Splitter::selector(float x) noexcept
{
    const double v = x;
    // Cuts the range into thirds. For MIDI values, 0 to 41 give 0, 42 to 85 give 0.001 and 86 to
    // 127 give 0.002, as 42 / 127 is about 0.331 and 86 / 127 about 0.677.
    return v < 0.33 ? 0.0f : (v < 0.67 ? 0.001f : 0.002f);
}

void Splitter::process_midi(int cc, int value)
{
    const float x = midiValue(value);
    // One controller may move several parameters; only the two selectors are snapped to a
    // position, the others take the value as it is.
    for (int p : parameterIndexesOfMidi(cc))
        setParameter(p, p == 0 || p == 1 ? selector(x) : x);
}

bool Splitter::process_automation(int slot, float x)
{
    const int p = getParamIndexByAutomation(slot);
    // A NaN would pass the selector's thresholds as the last choice.
    if (p == -1 || !ParameterRefusal::admit("automation", p, x))
        return false;
    setParameter(p, p == 0 || p == 1 ? selector(x) : x);
    return true;
}
