#pragma once

#include "engine/graph/AudioProcessor.h"

#include <string>

namespace cv::vexa
{
class IBlock;
class IKeltoSigPath;
class ILevelControl;
class ISigPath;

// The engine: the fixed main chain (input level, noise gate, signal path with the global
// equaliser, output level), the tuner, the -12 dB output trim and the one-block mute and
// bypass fades. Process runs on the audio thread; the rest on the message thread, except
// setBpmFromDaw (audio thread) and the MIDI worker's tuner switching.
class IAudioProcessorManager
{
public:
    using SystemParam = cv::audioprocessor::AudioProcessor::SystemParam;
    using ProcessParam = cv::audioprocessor::AudioProcessor::ProcessParam;

    // A new engine at that rate (Hz); the caller owns it.
    static IAudioProcessorManager* create(float sampleRate);
    static IAudioProcessorManager* create();

    virtual ~IAudioProcessorManager() = default;
    virtual bool IsActive() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual IBlock* roomControl() = 0;
    virtual IBlock* noiseGate() = 0;
    virtual IBlock* humReduction() = 0;
    virtual ISigPath* sigPath() = 0;
    virtual IKeltoSigPath* keltoSigPath() = 0;
    virtual ILevelControl* input() = 0;
    virtual ILevelControl* output() = 0;
    // Ignored when rate, channels, tempo and block size are all unchanged. The block size is the
    // largest block to come: every buffer of the chain is sized for it here, off the audio thread.
    virtual void setSystemParam(const SystemParam& sp) = 0;
    // False when unchanged; the chain receives max(bpm, 40) (40 for NaN) as a tempo only.
    virtual bool setBpm(double bpm) = 0;
    virtual bool setBpmFromDaw(double bpm) = 0;
    virtual double getBpm() = 0;
    virtual double getDawBpm() = 0;
    // Audio thread; the outputs hold the input on entry. At most 8 channels of equal length.
    virtual bool Process(ProcessParam* param) noexcept = 0;
    virtual void muteOutput(bool muted) = 0;
    virtual void bypassOutput(bool bypassed) = 0;
    virtual void tunerOn() = 0;
    virtual void tunerOff() = 0;
    virtual bool isTunerOn() = 0;
    virtual void tunerToggleMuteOutput() = 0;
    virtual bool tunerGetMuteStatus() = 0;
    virtual float tunerGetA4Freq() = 0;
    virtual void tunerSetA4Freq(float hz) = 0;
    virtual int getChannelNum() = 0;
    virtual int getEnableMonoStereoStatus() = 0;
    virtual void setEnableMonoStereoStatus(int status) = 0;
    virtual float tunerGetCent() = 0;
    virtual std::string tunerGetKey() = 0;
};
} // namespace cv::vexa
