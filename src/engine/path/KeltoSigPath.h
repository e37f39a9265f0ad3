#pragma once

#include "engine/block/CFxs.h"
#include "engine/graph/Observable.h"
#include "engine/graph/ParallelAudioProcessorGroup.h"
#include "engine/path/ISigPathObserver.h"
#include "engine/path/SPIndex.h"

#include <functional>

class CFx;
class Splitter;

// The user's signal path: the root chain with at most one dual path (a splitter whose two
// children are branch chains, and its mixer right after it), addressed by SPIndex.
//
// Threads: edits and walks run on the message or worker thread, never overlapping (the
// facade's path lock); the audio thread only processes. Every edit takes the lock of the chain
// it changes; an edit of two chains takes the root's lock first and then the branches' in
// section order, so the audio thread sees the path before or after the edit, never between.
// Blocks leave the path after the locks are released. Bad sections and rows change nothing.
class KeltoSigPath : public cv::audioprocessor::Observable<ISigPathObserver>
{
public:
    using AudioProcessor = cv::audioprocessor::AudioProcessor;
    using AudioProcessorGroup = cv::audioprocessor::AudioProcessorGroup;
    using ParallelAudioProcessorGroup = cv::audioprocessor::ParallelAudioProcessorGroup;
    using ProcessorVisitor =
        std::function<void(const SPIndex&, int row, AudioProcessorGroup* const& chain, bool& stop)>;
    using ReverseVisitor = std::function<void(int row, AudioProcessorGroup* const& chain, bool& stop)>;
    using FxVisitor = std::function<void(CFx* const&, bool& stop)>;
    using SplitterVisitor = std::function<void(int index, Splitter* const&, bool& stop)>;

    KeltoSigPath();
    ~KeltoSigPath() override;

    CFxs* getRoot() const noexcept { return root; }
    // The names of the dual path's own two items ("KELTO.Splitter", "Splitter", "KELTO.Mixer",
    // "Mixer"): their registry effects route four channels and never run as a plain block.
    static bool isDualPathName(const std::string& id);

    // Addressing.
    AudioProcessorGroup* GetSigpathOfSection(const int& section);
    AudioProcessorGroup* SigPathOfItemAtPath(SPIndex index);
    ParallelAudioProcessorGroup* SplitterAtIndex(int i);
    ParallelAudioProcessorGroup* MixerAtIndex(int i);
    int NumOfSigPathInMixer(int i);
    int NumOfSigPathInMixer(ParallelAudioProcessorGroup* const& p);
    int NumOfMixer();
    SPIndex PathOfProcessor(AudioProcessor* p);
    SPIndex PathOfSelectedProcessor();

    // Editing. A block that is not placed stays the caller's (false).
    bool InsertProcessorAtPath(SPIndex index, AudioProcessor* p);
    // keep: the block is taken out but not destroyed. Taking out a splitter or its mixer takes
    // the pair out (the mixer is destroyed in any case).
    void RemoveProcessorAtPath(SPIndex index, bool keep);
    void ReplaceProcessorAtPath(SPIndex index, AudioProcessor* p, bool);
    // True only for a splitter moved with its mixer and for an exchange between the branches.
    bool Exchange(SPIndex a, SPIndex b);
    // Also makes the splitter's mixer. Refused (false) when the root holds a splitter already;
    // the splitter then stays the caller's.
    bool InsertSplitter(int index, ParallelAudioProcessorGroup* const& splitter);
    void RemoveSplitter(int index, bool);
    void clearFxs();
    void clearFxs(bool keepSplitters);
    // Replaces the whole path by the items of group, which are moved over.
    void setupRoot(AudioProcessorGroup* group);

    // Selection.
    void SetSelectedProcessor(AudioProcessor* p, int reason);
    void SelectProcessor(const SPIndex& index, int reason);
    AudioProcessor* selected() const noexcept { return selectedProcessor; }

    // Walks; setting stop ends the walk.
    void ForEachProcessor(const ProcessorVisitor& visit);
    void ForEachProcessorReverse(const ReverseVisitor& visit);
    void ForEachFx(const FxVisitor& visit);
    void ForEachSplitter(const SplitterVisitor& visit);

protected:
    CFxs* root;
    AudioProcessor* selectedProcessor = nullptr;

private:
    AudioProcessorGroup* nthRootGroup(int n, bool splittersOnly);
    static AudioProcessorGroup* childGroup(AudioProcessor* group, int j);
    int splitterPosition();
    // Rows in the root chain, -1 when absent.
    int rowOf(AudioProcessor* item);
    int mixerRowOf(AudioProcessor* splitter);
    void notifySelection(int reason);
    void forgetSelectionWithin(AudioProcessor* leaving);
    void removePair(int index, bool keep);
    bool exchangeInRoot(int ra, int rb);
    bool exchangeAcross(SPIndex a, SPIndex b);
    void swapAcross(AudioProcessorGroup* x, int rx, AudioProcessorGroup* y, int ry);
};
