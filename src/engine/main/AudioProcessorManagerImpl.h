#pragma once

#include "engine/facade/KeltoSigPathImpl.h"
#include "engine/graph/ChannelBufferSet.h"
#include "engine/graph/SerialAudioProcessorGroup.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/main/LevelControlImpl.h"
#include "engine/main/TunerModel.h"
#include "engine/module/BlockImpl.h"
#include "engine/module/SigPathImpl.h"

#include <atomic>
#include <memory>

namespace cv::vexa
{
// Threads: Process on the audio thread holds the main chain's group lock (and those below it)
// for the block; setBpmFromDaw pushes a new tempo from the audio thread through the same group
// and block locks. The switches (active, mute, bypass and their fades, the tempo) are atomics
// that the next block reads. setSystemParam runs while the device starts or changes layout.
class AudioProcessorManagerImpl : public IAudioProcessorManager
{
public:
    explicit AudioProcessorManagerImpl(float sampleRate);
    ~AudioProcessorManagerImpl() override;

    bool IsActive() override { return active; }
    void Activate() override { active = true; }
    void Deactivate() override { active = false; }
    IBlock* roomControl() override { return roomControlBlock.get(); }
    IBlock* noiseGate() override { return noiseGateBlock.get(); }
    IBlock* humReduction() override { return humReductionBlock.get(); }
    ISigPath* sigPath() override { return &sigPathChain; }
    IKeltoSigPath* keltoSigPath() override { return &facade; }
    ILevelControl* input() override { return &inputLevel; }
    ILevelControl* output() override { return &outputLevel; }
    void setSystemParam(const SystemParam& sp) override;
    bool setBpm(double bpm) override;
    bool setBpmFromDaw(double bpm) override;
    double getBpm() override { return tempo; }
    double getDawBpm() override { return dawBpm; }
    bool Process(ProcessParam* param) noexcept override;
    void muteOutput(bool m) override;
    void bypassOutput(bool b) override;
    void tunerOn() override;
    void tunerOff() override;
    bool isTunerOn() override { return tuner.IsActive(); }
    void tunerToggleMuteOutput() override { tuner.setOutputMuted(!tuner.isOutputMuted()); }
    bool tunerGetMuteStatus() override { return tuner.isOutputMuted(); }
    float tunerGetA4Freq() override { return tuner.getA4Freq(); }
    void tunerSetA4Freq(float hz) override { tuner.setA4Freq(hz); }
    int getChannelNum() override { return channels; }
    int getEnableMonoStereoStatus() override { return monoStereoMode; }
    void setEnableMonoStereoStatus(int status) override { monoStereoMode = status; }
    float tunerGetCent() override;
    std::string tunerGetKey() override;

    KeltoSigPathImpl& getFacade() noexcept { return facade; }
    TunerModel& getTuner() noexcept { return tuner; }

private:
    SystemParam storedSettings(double bpm) const;
    void pushToChain(const SystemParam& sp);
    void setupAudioProcessing();
    static void clearOutputs(ProcessParam* param, int channels) noexcept;
    void applyFades(ProcessParam* param, int channels, float mute, float bypass,
                    const AutoBuffer* dry) noexcept;
    // A change of state asks for a fade in the next block; no change cancels a pending one.
    static void requestFade(std::atomic<bool>& state, std::atomic<float>& fade, bool wanted);

    std::atomic<bool> active{true};
    SigPathImpl sigPathChain; // bound to the current custom amplifier; never processed here
    LevelControlImpl inputLevel;
    LevelControlImpl outputLevel;
    std::unique_ptr<BlockImpl> noiseGateBlock;
    std::unique_ptr<BlockImpl> roomControlBlock;
    std::unique_ptr<BlockImpl> humReductionBlock;
    KeltoSigPathImpl facade;
    cv::audioprocessor::SerialAudioProcessorGroup mainChain; // refers to the members above
    TunerModel tuner;
    std::atomic<bool> muted{false};
    std::atomic<float> muteFade{0.0f}; // -1 fade out, +1 fade in, 0 none
    std::atomic<bool> bypassed{false};
    std::atomic<float> bypassFade{0.0f};
    std::atomic<int> monoStereoMode{0};
    std::atomic<int> sampleRate{0};
    std::atomic<int> channels{0};
    std::atomic<int> bufferSize{0};
    std::atomic<double> tempo{0.0};
    std::atomic<double> dawBpm{0.0};
    cv::audioprocessor::ChannelBufferSet dry; // the input during a bypass crossfade
    const float trim;                         // -12 dB
};
} // namespace cv::vexa
