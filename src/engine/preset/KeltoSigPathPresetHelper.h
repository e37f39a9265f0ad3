#pragma once

#include "engine/preset/SigPathPresetHelper.h"
#include "engine/preset/TiXmlStack.h"

#include <memory>
#include <string>

class CFx;
class CFxMidiDeco;
class CFxs;
class ICFxMidi;
class IFxDescriptor;
class KeltoSoundFlowModel;
class Mixer;
class Splitter;
namespace cv::audioprocessor
{
class AudioProcessor;
}

// The preset document of the dual-path signal path of a sound-flow model.
//
// Writing reads the path as it is; a block without a unique id is given one, which it keeps.
// Reading builds the whole new path in the helper's own root group, away from the running
// path, checks it, and only then replaces the path's contents in one step and selects the
// preset's block. A preset that is refused leaves the path, its selection and its blocks as
// they were, and everything built for it is released.
class KeltoSigPathPresetHelper : public SigPathPresetHelper
{
public:
    explicit KeltoSigPathPresetHelper(KeltoSoundFlowModel* model);
    ~KeltoSigPathPresetHelper() override;

    TiXmlElement* SerializeToXml() override;
    using SigPathPresetHelper::LoadPreset;
    bool LoadPreset(const TiXmlDocument& doc) override;

    // One "Fx" element under the back of the stack; fx must be a decorated block.
    void PushFxToXMLStack(CFx* fx, TiXmlStack& stack);
    // A decorated block of the descriptor set up from the element (owned by the caller), or null
    // when none can be made.
    CFxMidiDeco* CreateFxIfNeed(IFxDescriptor* const& descriptor, TiXmlElement* const& element);
    void setupFx(CFx* fx, TiXmlElement* element);
    int setupChannelInSplitter(Splitter* splitter, TiXmlElement* branch);
    void setupMixer(Mixer* mixer, TiXmlElement* element);

private:
    using AudioProcessor = cv::audioprocessor::AudioProcessor;

    // What one load has built so far.
    struct LoadState
    {
        AudioProcessor* toSelect = nullptr;
        bool ampFound = false;
        Splitter* splitter = nullptr;
        Mixer* mixer = nullptr;
    };

    bool isSelected(AudioProcessor* item) const;
    void pushSplitter(Splitter* splitter, TiXmlStack& stack);
    void pushMixer(Mixer* mixer, TiXmlStack& stack);

    bool readRoot(TiXmlElement* first, LoadState& state);
    bool readSplitter(TiXmlElement* e, LoadState& state);
    bool readBranch(Splitter& splitter, TiXmlElement* branch, LoadState& state);
    // A decorated block for a block element, or null when the element is skipped; ampSeen is
    // set for a custom amplifier element and for a block flagged as an amplifier.
    CFxMidiDeco* readBlock(TiXmlElement* e, LoadState& state, bool& ampSeen);
    bool readMixer(TiXmlElement* e, LoadState& state);
    // The dual path as read has at most one splitter, its mixer right behind it, two paths at
    // most; false (logged) otherwise.
    bool checkDualPath(LoadState& state);
    bool fail(const char* message);
    // The controller and automation slot that e binds to `param` of `block`, each when present
    // and in range.
    static void readBinding(ICFxMidi& map, const std::string& block, TiXmlElement* e, int param,
                            const char* cc, const char* slot);
    // Attribute `name` of e as a float (the fallback when missing or unreadable); false, logged
    // as `what` of `index`, for one that is no finite float ("nan", "inf", 1e39), which the
    // reader then skips.
    static bool readValue(TiXmlElement* e, const char* name, double fallback, const char* what, int index,
                          float& value);
    // The "Parameter" elements of e's "Parameters": each index within the block's parameters,
    // its value, its bindings and, for a decorated block (typed), its type.
    static void readParameters(CFx& block, ICFxMidi& map, TiXmlElement* e, CFxMidiDeco* typed);

    KeltoSoundFlowModel* model; // not owned
    std::unique_ptr<CFxs> fxs;  // the new root chain while it is read
};
