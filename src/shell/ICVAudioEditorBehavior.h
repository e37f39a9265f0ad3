#pragma once

#include "shell/IBehavior.h"
#include "shell/MidiBehaviorTargets.h"

#include <memory>

class CVMessage;
class KeltoSigPathModel;

namespace cv::vexa
{
class IAudioProcessorManager;
}

// A behaviour acting on its processor's models and reporting to its editor.
class ICVAudioEditorBehavior : public IBehavior
{
public:
    explicit ICVAudioEditorBehavior(MidiBehaviorTargets& given) : targets(given) {}

protected:
    // A foot switch sends 127 when pressed and 0 when released: only the press triggers.
    // Program changes (no value) always do.
    static bool isRelease(const void* argument) noexcept;

    KeltoSigPathModel* model() const;
    cv::vexa::IAudioProcessorManager* engine() const;
    bool hasEditor() const;
    // Hands the message to the editor's queue; nothing without an editor.
    void post(std::shared_ptr<CVMessage> message) const;
    // The splitter in split-by-signal mode with the given output selection (0 path 1, 0.001
    // both, 0.002 path 2).
    void selectDualPathOutput(float selection) const;

    MidiBehaviorTargets& targets;
};
