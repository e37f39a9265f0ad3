#pragma once

#include "engine/graph/AudioProcessor.h"
#include "engine/graph/SerialAudioProcessorGroup.h"
#include "engine/path/KeltoSigPath.h"

#include <functional>
#include <memory>
#include <string>

class CFx;
class FxDescriptorManager;
class ICFxMidi;
class VexaAmpDescriptor;
class VexaDistDescriptor;

// The whole signal path as one node: the root chain followed by the global equaliser
// "KELTO.EQ4". Builds the descriptors of everything that can be placed, and walks the path for
// MIDI control and host automation.
//
// Threads: Process on the audio thread (flow's lock, then the root's); the walks on the worker
// (ProcessMidi, processAutomationIfNeed) and message threads, kept apart from edits by the
// facade's path lock. A power change is reported as the block's state, 1 or 0.
class KeltoSoundFlowModel : public KeltoSigPath, public cv::audioprocessor::AudioProcessor
{
public:
    using AudioProcessor = cv::audioprocessor::AudioProcessor;
    using AudioProcessorGroup = cv::audioprocessor::AudioProcessorGroup;
    using Notify = std::function<void(const SPIndex&, int param, float value)>;

    KeltoSoundFlowModel();
    // Takes ownership of manager (a new one when null).
    explicit KeltoSoundFlowModel(FxDescriptorManager* manager);
    ~KeltoSoundFlowModel() override;

    bool Process(ProcessParam* param) noexcept override;
    std::string name() override { return "KeltoSoundFlowModel"; }
    void onSystemParamChanged(const SystemParam& sp) override;

    void initFxDescriptors(FxDescriptorManager* manager);
    FxDescriptorManager* getDescriptorManager() const noexcept { return descriptorManager.get(); }
    VexaAmpDescriptor* getFirstAmpDescriptor() const noexcept { return firstAmpDescriptor; }
    VexaDistDescriptor* getFirstDistDescriptor() const noexcept { return firstDistDescriptor; }

    void ActivateEQ();
    void DeactivateEQ();
    bool isEQActivated();
    void setEQParameter(int i, float v);
    float getEQParameter(int i);
    int getEQNumParameters();
    CFx* getEQ() const noexcept { return eq.get(); }

    void ProcessMidi(int cc, int value, const Notify& notify);
    void processAutomationIfNeed(int slot, float value, const Notify& notify, bool& powerChanged);
    float getFirstAutomationValue(int slot);
    std::wstring getParameterNameIfFoundAutomation(int slot);
    int getAutomationIfFound(int section, int row, int param);
    bool isAutomationSet(int slot);
    bool checkAndSetAutomation(int slot, int section, int row, int param);
    void clearAutomation(int slot);
    ICFxMidi* FindFxDecoWithMidi(int cc);
    void RemoveMidiCommand(int cc);

private:
    using MappingVisitor =
        std::function<void(const SPIndex&, AudioProcessor* item, ICFxMidi* map, bool& stop)>;
    void forEachMapping(const MappingVisitor& visit);
    // The first block (walk order) with the slot bound, or null.
    AudioProcessor* blockWithAutomation(int slot, ICFxMidi** map);
    ICFxMidi* mappingAt(int section, int row);
    // The value the page sees for param of a block: power as its state, 1 or 0.
    static float reportedValue(AudioProcessor* item, int param);

    std::unique_ptr<FxDescriptorManager> descriptorManager;
    std::shared_ptr<CFx> eq;
    cv::audioprocessor::SerialAudioProcessorGroup flow;
    VexaAmpDescriptor* firstAmpDescriptor = nullptr;
    VexaDistDescriptor* firstDistDescriptor = nullptr;
};
