#pragma once

#include "engine/block/CFx.h"
#include "engine/block/FixedDescriptor.h"
#include "engine/block/ICFxMidi.h"
#include "engine/graph/ChannelBufferSet.h"
#include "engine/graph/SplitAndMixAudioProcessorGroup.h"

#include <memory>

namespace DSPLib
{
class MultiChannelFx;
}

// The dual path: splits its input with "KELTO.Splitter" into path A (child 0) and path B
// (child 1), runs the two branch chains and mixes them with "KELTO.Mixer". Level, pan and delay
// live in the DSP mixer's parameters. One or two channels. The splitter owns its branch chains.
//
// Locks: Process holds the group lock (the branch list) for the whole block and the block lock
// around each DSP call; settings take the block lock.
class Splitter : public cv::audioprocessor::SplitAndMixAudioProcessorGroup, public CFx, public ICFxMidi
{
public:
    static constexpr const char* NAME = "KELTO.Splitter";
    static constexpr const wchar_t* WNAME = L"KELTO.Splitter";
    static constexpr const char* OldNAME = "Splitter";
    static constexpr const wchar_t* WOldNAME = L"Splitter";

    // Makes no blocks: the splitter is built directly.
    class SplitterDescriptor : public FixedDescriptor
    {
    public:
        static SplitterDescriptor& Shared();

    private:
        SplitterDescriptor() : FixedDescriptor(WNAME) {}
    };

    Splitter();
    ~Splitter() override;

    bool IsActive() override;
    bool Process(ProcessParam* pp) noexcept override;
    bool isSplitter() override { return true; }
    std::string name() override { return NAME; }
    std::wstring getName() override { return WNAME; }
    void onSystemParamChanged(const SystemParam& sp) override;
    bool GroupProcess(ProcessParam* pp) noexcept override;

    float getPan(int ch) override;
    float getGain(int ch) override;
    void setPan(int ch, float x) override;
    void setGain(int ch, float x) override;
    void setLinked(bool b) override;

    using CFx::Activate; // the block's flag and event only
    void Activate(bool) override;
    virtual void setDelay(int ch, float x);
    virtual float getDelay(int ch);
    virtual int getDspSplitterNumParameters();
    virtual void setDspSplitterParam(int i, float x);
    virtual float getDspSplitterParam(int i);
    std::wstring getParameterText(int i) override;
    int getNumParameters() override;
    float getParameter(int i) override;
    void setParameter(int i, float x) override;
    void process_midi(int cc, int value) override;
    bool process_automation(int slot, float x) override;
    int getConfigurableParamsCount() override { return 4; }

    std::wstring getMixerParameterText(int i);
    // Parameters 0 and 1 as 0, 0.5 or 1 (the three-way selectors); others as stored.
    float getMidiParameter(int i);

protected:
    void prepareBuffers(const SystemParam& sp) override;

private:
    static bool validSetting(int ch, float x) noexcept { return validBranch(ch) && x >= 0.0f && x <= 1.0f; }
    static float selector(float x) noexcept;
    float mixerParam(int index);
    void setMixerParam(int index, float x);
    bool runDsp(DSPLib::MultiChannelFx& dsp, int channels, int frames, float** in, float** out) noexcept;
    void runBranch(int k, int channels, AutoBuffer* split, AutoBuffer* outs) noexcept;

    std::unique_ptr<DSPLib::MultiChannelFx> dspSplitter;
    std::unique_ptr<DSPLib::MultiChannelFx> dspMixer;
    cv::audioprocessor::ChannelBufferSet splitSet;  // path A in 0/1, path B in 2/3
    cv::audioprocessor::ChannelBufferSet branchSet; // what the branches made, same layout
    int dspRate = 0;                                // Hz the two DSP effects were last set to
};
