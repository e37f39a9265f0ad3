#pragma once

#include <functional>

class CFx;
class CFxMidiDeco;
class CFxs;
class IVexaAmpBlock;
class IVexaDistBlock;
class KeltoSoundFlowModel;
class Mixer;
class Splitter;
namespace cv::audioprocessor
{
class AudioProcessor;
}

// Finds blocks of the dual-path signal path by address (section 0 the root chain, 1 and 2 the
// splitter's path A and path B; row the position) and by kind. Runs under the facade's path
// lock; reads the chains without their locks.
//
// An effect block is a decorated block; the splitter and the mixer are blocks but not effect
// blocks. An amplifier block is a custom amplifier or an effect block flagged as an amplifier.
class SigPathLookup
{
public:
    using AudioProcessor = cv::audioprocessor::AudioProcessor;
    using AmpVisitor = std::function<void(CFxMidiDeco* block, IVexaAmpBlock& amp, int section)>;

    explicit SigPathLookup(KeltoSoundFlowModel& flowModel) : model(flowModel) {}

    // In the root chain any block, in the branches effect blocks only; null otherwise. Logs
    // "bad path index %d %d" for a section other than 0 to 2 and "No dual path" when a branch
    // address meets no splitter.
    CFx* getFxFromSigPath(int s, int r) const;
    CFxMidiDeco* effectAt(int s, int r) const;
    // The inner custom amplifier (pedal) of the effect block at an address, or null.
    IVexaAmpBlock* getAmpOnSigPath(int s, int r) const;
    IVexaDistBlock* getDistOnSigPath(int s, int r) const;

    Splitter* firstSplitter(int* row = nullptr) const;
    Mixer* firstMixer() const;
    // Item j of the splitter as a chain, or null.
    static CFxs* branch(Splitter* splitter, int j);
    bool isSelected(AudioProcessor* item) const;

    static CFxMidiDeco* effectBlock(AudioProcessor* item);
    static bool isAmplifierBlock(AudioProcessor* item);
    // Every custom amplifier in path order: the root chain (section 0) with the splitter's
    // chains (sections 1 and 2) where the splitter stands.
    void forEachCustomAmp(const AmpVisitor& visit) const;
    // Amp 1: the last custom amplifier of the root chain and path A; amp 2: the last of path B.
    void ampPair(CFxMidiDeco*& amp1, CFxMidiDeco*& amp2) const;

    KeltoSoundFlowModel& model;
};
