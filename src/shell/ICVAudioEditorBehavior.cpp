/*
 * Gives MIDI behaviours access to their processor's model, engine and editor, looked up through
 * the shared targets on every call. Without a processor the lookups give null, and posting or
 * selecting an output then does nothing if its target is absent.
 */
#include "shell/ICVAudioEditorBehavior.h"

#include "shell/CVAudioProcessor.h"
#include "shell/CVMessage.h"
#include "state/KeltoSigPathModel.h"

bool ICVAudioEditorBehavior::isRelease(const void* argument) noexcept
{
    constexpr int pressed = 64;
    // 63 counts as a release and 64 as a press; null is tested first, so it is never dereferenced.
    return argument != nullptr && *static_cast<const int*>(argument) < pressed;
}

KeltoSigPathModel* ICVAudioEditorBehavior::model() const
{
    return targets.cvAudioProcessor_ != nullptr ? targets.cvAudioProcessor_->keltoSigPathModel() : nullptr;
}

cv::vexa::IAudioProcessorManager* ICVAudioEditorBehavior::engine() const
{
    return targets.cvAudioProcessor_ != nullptr ? &targets.cvAudioProcessor_->audioEngine() : nullptr;
}

bool ICVAudioEditorBehavior::hasEditor() const
{
    return targets.cvAudioEditor_.load(std::memory_order_acquire) != nullptr;
}

void ICVAudioEditorBehavior::post(std::shared_ptr<CVMessage> message) const
{
    // A single load serves both the check and the call, so the pointer cannot become null in
    // between.
    if (IProcessorEditor* editor = targets.cvAudioEditor_.load(std::memory_order_acquire))
        editor->insertMessage(std::move(message));
}

void ICVAudioEditorBehavior::selectDualPathOutput(float selection) const
{
    if (KeltoSigPathModel* path = model())
    {
        path->SetSplitterParams(0, 0.0f);
        path->SetSplitterParams(1, selection);
    }
}
